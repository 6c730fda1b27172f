// Scenes of the Settings window: one per page, with sample values that show each page's
// enabling (the log on, deleting on, the login required, hiding the icon on).
#include "Scene.h"

#include "gui/settings/SettingsDlg.h"
#include "settings/Settings.h"

namespace corvane::screenshots {
namespace {

QWidget* Window(CSceneContext& scene, int page) {
    CSettings& s = scene.Settings;
    s.LogActivate = true;
    s.LogFileName = "/home/ann/.local/state/corvane/corvane.log";
    s.BackupDelete = true;
    s.SMTPServer = "mail.example.org";
    s.SMTPPort = 587;
    s.SMTPLoginRequired = true;
    s.SMTPLogin = "ann";
    s.SMTPPassword = "sample";
    s.SchedulerActive = true;
    s.TrayHideIdle = true;
    s.MissedEvents = 1;
    auto* window = new gui::CSettingsDlg(scene.Window, s);
    window->SelectPage(page);
    return window;
}

const char* const kPages[] = {"general", "compare",   "logging", "actions", "backup",
                              "restore", "scheduler", "tray",    "display", "missed"};

CSceneRegistration Register(int page) {
    return CSceneRegistration(std::string("settings-") + kPages[page],
                              [page](CSceneContext& scene) { return Window(scene, page); });
}

const CSceneRegistration kScenes[] = {Register(0), Register(1), Register(2), Register(3),
                                      Register(4), Register(5), Register(6), Register(7),
                                      Register(8), Register(9)};

} // namespace
} // namespace corvane::screenshots
