// A test fixture for the main window: the program's application object on test services in a
// temporary folder (also the test's HOME), its window context, scripted run and session
// prompts, no last session, and no automatic scans. Derived fixtures open `Window` themselves.
#pragma once

#include "app/MainApp.h"
#include "gui/base/WindowContext.h"
#include "gui/main/MainDlg.h"
#include "session/Session.h"
#include "settings/Settings.h"
#include "support/ScriptedActionUi.h"
#include "support/ScriptedSessionUi.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <memory>

namespace corvane::test {

struct MainWindowFixture : TempDirTest {
    // `clock` and `files` (null for the system's) must outlive the fixture.
    explicit MainWindowFixture(CClock* clock = nullptr, FileSystem* files = nullptr)
        : Services(TestServices(clock, nullptr, files)) {}

    ScopedEnvironment Environment;
    CServices Services;
    std::unique_ptr<CMainApp> App;
    gui::CDialogValues Values;
    std::unique_ptr<gui::CWindowContext> Context;
    ScriptedActionUi RunUi;
    ScriptedSessionUi Prompts;
    std::unique_ptr<gui::CMainDlg> Window;

    void SetUp() override {
        TempDirTest::SetUp();
        Environment.Set("CORVANE_TEST_ROOT", Dir.string().c_str());
        App = std::make_unique<CMainApp>(Services);
        App->Settings.AutomaticScan = false;
        Context = std::make_unique<gui::CWindowContext>(
            gui::CWindowContext{Services.Registry, App->Settings, Values});
        App->Session.Reset(Prompts);
        WriteLastSession("");
    }
    void TearDown() override {
        Window.reset();
        App.reset();
        TempDirTest::TearDown();
    }

    gui::CMainWindowDeps Deps(gui::CSystemTray* tray = nullptr,
                              DesktopNotifier* notifier = nullptr) {
        return {*App, *Context, ActionUi(RunUi), Prompts, tray, notifier};
    }
};

} // namespace corvane::test
