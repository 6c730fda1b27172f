/*
 * Builds the Scheduler settings page from a CSettings copy, writes the fields back to it in Store,
 * and lets Check test the SMTP values currently in the fields. Validate checks only the port;
 * Store and OnCheck read the port through the same range. OnCheck sets CheckRunning, disables the
 * button and shows a wait cursor, then runs the test on CheckWork's thread. The result is posted
 * back to ShowCheckResult, which undoes those three steps and shows the message. ApplyEnabling
 * ties the login, password and their labels to the Login required box.
 */
#include "gui/settings/SettingsSchedulerDlg.h"

#include "gui/base/FormHelpers.h"
#include "gui/base/Strings.h"
#include "gui/main/WindowMessage.h"
#include "scheduler/MailDelivery.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {
// The valid TCP port numbers. Validate, Store and OnCheck all read the port against this one
// range, so a port the page accepts is one the check can use.
constexpr CNumberRange kPortRange{1, 65535};
}

// Members are built in their declaration order, which puts Login and Password before the labels
// handed them. The PasswordPlace text depends on PasswordInVault: keyring or settings file.
CSettingsSchedulerDlg::CSettingsSchedulerDlg(const CSettings& settings, QWidget* parent)
    : CSettingsPage(parent),
      Active(MakeCheckBox(this, tr("Activate scheduler"), QStringLiteral("schedulerActive"),
                          settings.SchedulerActive)),
      SkipOnBattery(MakeCheckBox(this, tr("Do not run on &battery"),
                                 QStringLiteral("schedulerSkipOnBattery"), settings.SkipOnBattery)),
      SkipOnMetered(MakeCheckBox(this,
                                 tr("Do not run on a &metered connection (backup folders on "
                                    "network drives)"),
                                 QStringLiteral("schedulerSkipOnMetered"), settings.SkipOnMetered)),
      Server(MakeLineEdit(this, QStringLiteral("schedulerServer"),
                          QString::fromStdString(settings.GetSMTPServer()), tr("Server"))),
      Port(MakeNumberEdit(this, QStringLiteral("schedulerPort"), settings.SMTPPort, tr("Port"))),
      Check(MakeButton(this, tr("Check..."), QStringLiteral("schedulerCheck"))),
      LoginRequired(MakeCheckBox(this, tr("Login required"),
                                 QStringLiteral("schedulerLoginRequired"),
                                 settings.SMTPLoginRequired)),
      Login(MakeLineEdit(this, QStringLiteral("schedulerLogin"),
                         QString::fromStdString(settings.GetSMTPLogin()), tr("Login"))),
      Password(MakeLineEdit(this, QStringLiteral("schedulerPassword"),
                            QString::fromStdString(settings.GetSMTPPassword()), tr("Password"))),
      LoginLabel(MakeLabel(this, tr("Login"), Login, QStringLiteral("schedulerLoginLabel"))),
      PasswordLabel(
          MakeLabel(this, tr("Password"), Password, QStringLiteral("schedulerPasswordLabel"))),
      Sender(MakeLineEdit(this, QStringLiteral("schedulerSender"),
                          QString::fromStdString(settings.SMTPSender.Get()), tr("Sender address"))),
      PasswordPlace(MakeLabel(this,
                              Text(settings.PasswordInVault() ? TextId::PasswordInKeyring
                                                              : TextId::PasswordInSettingsFile),
                              nullptr, QStringLiteral("schedulerPasswordPlace"))) {
    PasswordPlace->setWordWrap(true);
    // Enter while the button has the focus runs it; elsewhere Enter is the window's OK.
    Check->setAutoDefault(true);
    // Five characters fit the largest port, 65535. The range check still rejects values such as 0
    // or 99999.
    Port->setMaxLength(5);
    Password->setEchoMode(QLineEdit::Password);
    // Empty takes the default, which the placeholder names.
    Sender->setPlaceholderText(tr("the login, or user@host"));
    // Toggling the box enables or disables the login controls at once.
    connect(LoginRequired, &QCheckBox::toggled, this, &CSettingsSchedulerDlg::ApplyEnabling);
    connect(Check, &QPushButton::clicked, this, &CSettingsSchedulerDlg::OnCheck);

    QFormLayout* form = MakeForm();
    AddFormRow(form, tr("Server"), Server);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(Port);
    portRow->addStretch(1);
    portRow->addWidget(Check);
    AddFormRow(form, tr("Port"), Port, portRow);
    form->addRow(LoginRequired);
    form->addRow(LoginLabel, Login);
    form->addRow(PasswordLabel, Password);
    form->addRow(QString(), PasswordPlace);
    AddFormRow(form, tr("Sender address"), Sender, QStringLiteral("schedulerSenderLabel"));
    // Capping the field at the width of ten "0" digits lets the stretch in portRow push Check to
    // the right instead of widening the field.
    Port->setMaximumWidth(Port->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 10);
    QGroupBox* smtp = MakeGroup(this, tr("SMTP Settings"), {}, form);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Active);
    layout->addWidget(SkipOnBattery);
    layout->addWidget(SkipOnMetered);
    layout->addWidget(smtp);
    layout->addStretch(1);
    // The boxes were checked from the settings before the connect above, so toggled never ran for
    // the loaded state; this call sets it.
    ApplyEnabling();
}

void CSettingsSchedulerDlg::ApplyEnabling() {
    const bool on = LoginRequired->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{Login, Password, LoginLabel, PasswordLabel})
        control->setEnabled(on);
}

// The port is the only field on this page that can be invalid.
bool CSettingsSchedulerDlg::Validate(QString& problem, QWidget*& control) const {
    return ValidateNumber(Port, problem, control, kPortRange);
}

void CSettingsSchedulerDlg::Store(CSettings& settings) const {
    settings.SchedulerActive = Active->isChecked();
    settings.SkipOnBattery = SkipOnBattery->isChecked();
    settings.SkipOnMetered = SkipOnMetered->isChecked();
    settings.SMTPServer = Server->text().toStdString();
    std::uint32_t port = 0;
    // An unreadable port leaves the stored port as it was.
    if (ReadNumber(Port, port, kPortRange))
        settings.SMTPPort = port;
    settings.SMTPLoginRequired = LoginRequired->isChecked();
    settings.SMTPLogin = Login->text().toStdString();
    settings.SMTPPassword = Password->text().toStdString();
    // Trimmed, so a sender of only blanks is stored empty and takes the default.
    settings.SMTPSender = Sender->text().trimmed().toStdString();
}

void CSettingsSchedulerDlg::OnCheck() {
    // Guards a second start while a check is running, even when OnCheck is called directly rather
    // than through the disabled button.
    if (CheckRunning)
        return;
    std::uint32_t port = 0;
    // A bad port starts no thread; focus goes to the field so the user can correct it.
    if (!ReadNumber(Port, port, kPortRange)) {
        Port->setFocus();
        OpenMessage(this, InvalidNumberText(Port->accessibleName(), kPortRange),
                    QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    // Each of these three steps is undone by ShowCheckResult when the answer arrives.
    CheckRunning = true;
    Check->setEnabled(false);
    setCursor(Qt::WaitCursor);
    // The field values are copied into plain strings, so the worker thread never reads a widget.
    const std::string server = Server->text().toStdString();
    const bool loginRequired = LoginRequired->isChecked();
    const std::string login = Login->text().toStdString();
    const std::string password = Password->text().toStdString();
    // A slow or silent server must not freeze the window; the answer is shown on the window's
    // thread, and dropped if the page has gone meanwhile (the check then ends on its own).
    CheckWork.Start([this, server, port, loginRequired, login,
                     password](std::stop_token stop, const CBackgroundWork::CPost& post) {
        // Stopped when the page goes, so an exit does not wait for a silent server.
        const CSmtpCheck check =
            CheckSmtpConnection(server, port, loginRequired, login, password, stop);
        // Only the Connected outcome counts as success. Any other outcome is shown as a warning
        // with the check's message.
        const bool connected = check.Outcome == SmtpCheckOutcome::Connected;
        const QString message = QString::fromStdString(check.Message);
        post([this, connected, message] { ShowCheckResult(connected, message); });
    });
}

void CSettingsSchedulerDlg::ShowCheckResult(bool connected, const QString& message) {
    // Runs on the window's thread through post. It clears the guard, re-enables the button and
    // restores the cursor before opening the message.
    CheckRunning = false;
    Check->setEnabled(true);
    unsetCursor();
    OpenMessage(this, message, connected ? QMessageBox::Information : QMessageBox::Warning,
                QMessageBox::Ok);
}

} // namespace corvane::gui
