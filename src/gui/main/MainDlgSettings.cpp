// The main window's "&Settings..." command and what follows the Settings window's OK: the
// settings saved, and the dialogs, this window, the tray icon and the schedules brought in line.
#include "gui/main/MainDlg.h"

#include "app/MainApp.h"
#include "gui/base/SortListCtrl.h"
#include "gui/main/CloseSteps.h"
#include "gui/main/FolderListPanel.h"
#include "gui/main/WindowMessage.h"
#include "gui/settings/SettingsDlg.h"
#include "scheduler/SchedulerLoop.h"
#include "settings/Settings.h"

namespace corvane::gui {

namespace {

// A failed save leaves the new values in force for this run only; the user must know.
constexpr const char* kSettingsNotSaved = "The settings could not be saved: %1.\nThey apply "
                                          "until Corvane ends.";

} // namespace

void CMainDlg::OnSettings() {
    // The tray's menu may ask again while the window is open.
    if (SettingsWindow) {
        SettingsWindow->raise();
        SettingsWindow->activateWindow();
        return;
    }
    auto* dialog = new CSettingsDlg(Deps.Context, Deps.App.Settings, this);
    SettingsWindow = dialog;
    connect(dialog, &QDialog::accepted, this, &CMainDlg::ApplySettings);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

void CMainDlg::ApplySettings() {
    CSettings& settings = Deps.App.Settings;
    const std::error_code saved = settings.Save(); // also writes or removes the autostart entry
    ApplyDialogSettings(settings, Deps.Context.Dialog);
    if (!settings.AlphaBlending)
        StopAlphaEffect();
    else if (!AlphaEffectActive())
        StartAlphaEffect(128, 255, 10);
    Panel->List().SetGridLines(settings.GridlinesList);
    Close->BringTrayInLine();
    ComputeActiveEventTimes(Deps.App.Session, Deps.App.Services.Clock.Now());
    if (saved)
        OpenMessage(
            this, QString::fromUtf8(kSettingsNotSaved).arg(QString::fromStdString(saved.message())),
            QMessageBox::Warning, QMessageBox::Ok);
}

} // namespace corvane::gui
