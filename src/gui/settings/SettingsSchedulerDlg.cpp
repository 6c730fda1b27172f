#include "gui/settings/SettingsSchedulerDlg.h"

#include "gui/base/MyDialog.h"
#include "gui/main/WindowMessage.h"
#include "gui/settings/SettingsIds.h"
#include "scheduler/MailDelivery.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::gui {

CSettingsSchedulerDlg::CSettingsSchedulerDlg(const CSettings& settings, QWidget* parent)
    : CSettingsPage(parent),
      Active(MakeCheckBox("Activate scheduler", kSchedulerActive, settings.SchedulerActive)),
      Server(MakeTextEdit(kSchedulerServer, settings.GetSMTPServer(), "Server")),
      Port(MakeNumberEdit(kSchedulerPort, settings.SMTPPort, "Port")),
      Check(new QPushButton(QStringLiteral("Check..."), this)),
      LoginRequired(
          MakeCheckBox("Login required", kSchedulerLoginRequired, settings.SMTPLoginRequired)),
      Login(MakeTextEdit(kSchedulerLogin, settings.GetSMTPLogin(), "Login")),
      Password(MakeTextEdit(kSchedulerPassword, settings.GetSMTPPassword(), "Password")),
      LoginLabel(MakeLabel("Login", Login, kSchedulerLoginLabel)),
      PasswordLabel(MakeLabel("Password", Password, kSchedulerPasswordLabel)) {
    CMyDialog::SetControlId(Check, kSchedulerCheck);
    // Enter while the button has the focus runs it; elsewhere Enter is the window's OK.
    Check->setAutoDefault(true);
    Port->setMaxLength(10);
    Password->setEchoMode(QLineEdit::Password);
    connect(LoginRequired, &QCheckBox::toggled, this, &CSettingsSchedulerDlg::ApplyEnabling);
    connect(Check, &QPushButton::clicked, this, &CSettingsSchedulerDlg::OnCheck);

    auto* smtp = new QGroupBox(QStringLiteral("SMTP Settings"), this);
    auto* grid = new QGridLayout(smtp);
    grid->addWidget(MakeLabel("Server", Server), 0, 0);
    grid->addWidget(Server, 0, 1, 1, 3);
    grid->addWidget(MakeLabel("Port", Port), 1, 0);
    grid->addWidget(Port, 1, 1);
    grid->addWidget(Check, 1, 3);
    grid->addWidget(LoginRequired, 2, 0, 1, 4);
    grid->addWidget(LoginLabel, 3, 0);
    grid->addWidget(Login, 3, 1, 1, 3);
    grid->addWidget(PasswordLabel, 4, 0);
    grid->addWidget(Password, 4, 1, 1, 3);
    grid->setColumnStretch(2, 1);
    Port->setMaximumWidth(Port->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 10);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Active);
    layout->addWidget(smtp);
    layout->addStretch(1);
    ApplyEnabling();
}

void CSettingsSchedulerDlg::ApplyEnabling() {
    const bool on = LoginRequired->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{Login, Password, LoginLabel, PasswordLabel})
        control->setEnabled(on);
}

bool CSettingsSchedulerDlg::Validate(QString& problem, QWidget*& control) const {
    return ValidateNumber(Port, problem, control);
}

void CSettingsSchedulerDlg::Store(CSettings& settings) const {
    settings.SchedulerActive = Active->isChecked();
    settings.SMTPServer = Server->text().toStdString();
    std::uint32_t port = 0;
    if (ReadNumber(Port, port))
        settings.SMTPPort = port;
    settings.SMTPLoginRequired = LoginRequired->isChecked();
    settings.SMTPLogin = Login->text().toStdString();
    settings.SMTPPassword = Password->text().toStdString();
}

void CSettingsSchedulerDlg::OnCheck() {
    if (CheckRunning)
        return;
    std::uint32_t port = 0;
    if (!ReadNumber(Port, port)) {
        Port->setFocus();
        OpenMessage(this, InvalidNumberText(Port->accessibleName()), QMessageBox::Warning,
                    QMessageBox::Ok);
        return;
    }
    CheckRunning = true;
    Check->setEnabled(false);
    setCursor(Qt::WaitCursor);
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
        const bool connected = check.Outcome == SmtpCheckOutcome::Connected;
        const QString message = QString::fromStdString(check.Message);
        post([this, connected, message] { ShowCheckResult(connected, message); });
    });
}

void CSettingsSchedulerDlg::ShowCheckResult(bool connected, const QString& message) {
    CheckRunning = false;
    Check->setEnabled(true);
    unsetCursor();
    OpenMessage(this, message, connected ? QMessageBox::Information : QMessageBox::Warning,
                QMessageBox::Ok);
}

} // namespace corvane::gui
