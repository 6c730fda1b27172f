// The main window's Help commands that reach beyond the program: Check For Updates, the user
// guide, Online Support and Feedback.
#include "gui/main/MainDlg.h"

#include "gui/base/Strings.h"
#include "gui/main/WindowMessage.h"
#include "gui/online/CheckForUpdatesDlg.h"
#include "gui/online/FeedbackDlg.h"
#include "online/ServiceAddress.h"
#include "platform/InstallLayout.h"
#include "settings/Settings.h"

#include <QUrl>

namespace corvane::gui {

namespace {

// The caller hands over a heap dialog. It is window-modal, deletes itself once finished, and
// open() returns at once, so the command handler returns while the window is still showing.
void OpenOnlineWindow(QDialog* dialog) {
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

} // namespace

// Returns true when online; otherwise it shows a notice and returns false, and each online command
// returns early.
bool CMainDlg::CheckConnected() {
    if (Online.IsConnected())
        return true;
    OpenMessage(this, Text(TextId::NotConnected), QMessageBox::Information, QMessageBox::Ok);
    return false;
}

void CMainDlg::OnCheckForUpdates() {
    if (!CheckConnected())
        return;
    OpenOnlineWindow(
        new CCheckForUpdatesDlg(Deps.Context, Deps.Context.Settings.ServiceAddress, Online, this));
}

void CMainDlg::OnFeedback() {
    if (!CheckConnected())
        return;
    OpenOnlineWindow(new CFeedbackDlg(Deps.Context, Deps.Context.Settings.ServiceAddress, this));
}

void CMainDlg::OnSupport() {
    if (!CheckConnected())
        return;
    // Nothing is opened until the user answers. The address is read and the URL built only when
    // the answer is Ok.
    OpenMessage(this, Text(TextId::OpenBrowser), QMessageBox::Question,
                QMessageBox::Ok | QMessageBox::Cancel, [this](QMessageBox::StandardButton answer) {
                    if (answer != QMessageBox::Ok)
                        return;
                    const std::string url =
                        OnlineSupportUrl(Deps.Context.Settings.ServiceAddress.Get());
                    Online.Open(QUrl(QString::fromStdString(url)));
                });
}

// Tries the guide path from Online first. If that path is empty or it cannot be opened, a message
// shows the path, using the installed guide's path when Online gave none.
void CMainDlg::OnDocumentation() {
    const std::filesystem::path guide = Online.UserGuideIndex();
    if (!guide.empty() && Online.Open(QUrl::fromLocalFile(QString::fromStdString(guide))))
        return;
    const std::filesystem::path shown = guide.empty() ? InstalledUserGuideIndex() : guide;
    // Plain text, so characters in the path are shown as they are instead of being read as markup.
    OpenMessage(this, Text(TextId::GuideMissing).arg(QString::fromStdString(shown.string())),
                QMessageBox::NoIcon, QMessageBox::Ok)
        ->setTextFormat(Qt::PlainText);
}

} // namespace corvane::gui
