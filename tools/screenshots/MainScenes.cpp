// Scenes of the main window (an empty session, entries mid-scan, a missing folder) and of the
// windows it opens: the set manager with its naming window, and About.
#include "Scene.h"

#include "app/ConsoleActionUi.h"
#include "app/ConsoleSessionUi.h"
#include "app/MainApp.h"
#include "gui/main/MainDlg.h"

#include "gui/base/SortListCtrl.h"
#include "gui/main/AboutDlg.h"
#include "gui/main/ManageSetsDlg.h"
#include "gui/main/SetNameDlg.h"
#include "session/Session.h"

#include <fstream>
#include <iostream>
#include <memory>

namespace corvane::screenshots {
namespace {

// Three sets, the first with an active schedule; it outlives the windows that show it.
CSession& SampleSession() {
    static CSession session;
    session.Sets.clear();
    for (const char* name : {"Documents and Mail", "Photos", "Projects (weekly)"}) {
        CSet set;
        set.Name = name;
        session.AddSet(set);
    }
    session.SetAt(0).Scheduler.Active = 1;
    session.SetAt(2).Scheduler.Active = 1;
    return session;
}

QWidget* ManageSets(CSceneContext& scene) {
    auto* dialog = new gui::CManageSetsDlg(scene.Window, SampleSession());
    auto* list = dialog->ControlAs<gui::CSortListCtrl>("setList");
    list->setCurrentItem(list->Row(1));
    return dialog;
}

QWidget* DuplicateSet(CSceneContext& scene) {
    return new gui::CSetNameDlg(scene.Window, "Duplicate Backup Set", "Photos [Copy]", {});
}

QWidget* About(CSceneContext& scene) {
    return new gui::CAboutDlg(scene.Window);
}

// What a main window scene needs beside the window; one scene at a time.
struct CMainScene {
    std::unique_ptr<CMainApp> App;
    ConsoleActionUi RunUi{std::cerr};
    ConsoleSessionUi Prompts{std::cerr};
};

CMainScene& FreshMainScene(CSceneContext& scene) {
    static std::unique_ptr<CMainScene> current;
    current.reset();
    current = std::make_unique<CMainScene>();
    current->App = std::make_unique<CMainApp>(scene.Services);
    current->App->Settings.AutomaticScan = false;
    current->App->Session.Reset(current->Prompts);
    return *current;
}

gui::CMainDlg* MakeMainWindow(CSceneContext& scene, CMainScene& main) {
    return new gui::CMainDlg({*main.App, scene.Window, ActionUi(main.RunUi), main.Prompts});
}

void WriteSample(const std::filesystem::path& path, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << std::string(size, 'x');
}

CBackup SampleEntry(const std::filesystem::path& source, const std::filesystem::path& backup) {
    CBackup entry;
    entry.SourceFolder = source.string();
    entry.DestinationFolder = backup.string();
    entry.IncludeFiles = "*.*";
    entry.ExcludeFiles = "*.tmp; ~*";
    entry.ExcludeFolders = "cache";
    return entry;
}

QWidget* MainEmpty(CSceneContext& scene) {
    return MakeMainWindow(scene, FreshMainScene(scene));
}

// Three sets; the first has three entries whose scans have counted part of their trees.
QWidget* MainScanning(CSceneContext& scene) {
    CMainScene& main = FreshMainScene(scene);
    CSession& session = main.App->Session;
    const std::filesystem::path home = scene.SampleFolder / "home";
    const std::filesystem::path disk = scene.SampleFolder / "disk";
    for (const char* folder : {"Documents", "Mail", "Pictures"})
        WriteSample(home / folder / "readme.txt", 100);
    session.SetAt(0).Name = "Documents and Mail";
    session.SetAt(0).Scheduler.Active = 1;
    for (const char* folder : {"Documents", "Mail", "Pictures"})
        session.SetAt(0).AddBackup(SampleEntry(home / folder, disk));
    session.SetAt(0).BackupAt(1).Recursive = 0;
    for (const char* name : {"Photos", "Projects (weekly)"}) {
        CSet set;
        set.Name = name;
        session.AddSet(set);
    }
    struct CCounts {
        int Folders, Files;
        std::uint64_t Bytes;
        bool Running;
    };
    const CCounts counts[] = {{42, 1377, 488'112'640ull, true},
                              {0, 23, 1'204'224ull, false},
                              {311, 9024, 6'871'300'096ull, true}};
    for (int i = 0; i < 3; ++i) {
        // The window's timer shows these numbers as a running or a finished scan would.
        main.App->Scans.Present(session.SetAt(0).BackupAt(i).Id,
                                {counts[i].Files, counts[i].Folders, counts[i].Bytes,
                                 counts[i].Bytes + counts[i].Files * 2048ull},
                                counts[i].Running);
    }
    auto* window = MakeMainWindow(scene, main);
    auto* list = window->ControlAs<gui::CSortListCtrl>("folderList");
    list->setCurrentItem(list->Row(0));
    return window;
}

// A set with an entry whose source folder is gone; the other entry is selected, so the light
// red row shows as it is drawn.
QWidget* MainMissingFolder(CSceneContext& scene) {
    CMainScene& main = FreshMainScene(scene);
    CSet& set = main.App->Session.SetAt(0);
    const std::filesystem::path home = scene.SampleFolder / "home";
    WriteSample(home / "Documents" / "letter.txt", 100);
    set.AddBackup(SampleEntry(home / "Documents", "/media/backup"));
    set.AddBackup(SampleEntry(home / "Old Projects", "/media/backup"));
    auto* window = MakeMainWindow(scene, main);
    auto* list = window->ControlAs<gui::CSortListCtrl>("folderList");
    for (int row = 0; row < list->RowCount(); ++row)
        if (!(list->TagFlags(row) & gui::kMissingFolderFlag))
            list->setCurrentItem(list->Row(row));
    return window;
}

const CSceneRegistration kMainEmpty("main-empty", MainEmpty);
const CSceneRegistration kMainScanning("main-scanning", MainScanning, 400);
const CSceneRegistration kMainMissing("main-missing-folder", MainMissingFolder);
const CSceneRegistration kManageSets("manage-sets", ManageSets);
const CSceneRegistration kDuplicateSet("set-name", DuplicateSet);
const CSceneRegistration kAbout("about", About);

} // namespace
} // namespace corvane::screenshots
