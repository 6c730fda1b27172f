// Scenes for the user guide: the main window as a new user's would look, with folders under
// /home/ann that the picture shows but the scene does not need on disk.
#include "Scene.h"

#include "app/ConsoleActionUi.h"
#include "app/ConsoleSessionUi.h"
#include "app/MainApp.h"
#include "gui/base/SortListCtrl.h"
#include "gui/main/MainDlg.h"
#include "session/Session.h"

#include <QBrush>

#include <iostream>
#include <memory>

namespace corvane::screenshots {
namespace {

struct CGuideMainScene {
    std::unique_ptr<CMainApp> App;
    ConsoleActionUi RunUi{std::cerr};
    ConsoleSessionUi Prompts{std::cerr};
};

CBackup GuideEntry(const char* source, const char* include, const char* exclude,
                   const char* excludeFolders) {
    CBackup entry;
    entry.SourceFolder = source;
    entry.DestinationFolder = "/media/ann/USB";
    entry.IncludeFiles = include;
    entry.ExcludeFiles = exclude;
    entry.ExcludeFolders = excludeFolders;
    return entry;
}

// The set "Home" with three scanned entries, the first selected; a second set with a schedule.
QWidget* GuideMainWindow(CSceneContext& scene) {
    static std::unique_ptr<CGuideMainScene> current;
    current.reset();
    current = std::make_unique<CGuideMainScene>();
    current->App = std::make_unique<CMainApp>(scene.Services);
    current->App->Settings.AutomaticScan = false;
    CSession& session = current->App->Session;
    session.Reset(current->Prompts);
    CSet& home = session.SetAt(0);
    home.Name = "Home";
    home.AddBackup(GuideEntry("/home/ann/Documents", "*.*", "*.tmp; *~", "cache"));
    home.AddBackup(GuideEntry("/home/ann/Mail", "*.mbox; *.eml", "", ""));
    home.BackupAt(1).Recursive = 0;
    home.AddBackup(GuideEntry("/home/ann/Pictures", "*.*", "", ".thumbnails"));

    struct CCounts {
        int Folders, Files;
        std::uint64_t Bytes;
    };
    const CCounts counts[] = {
        {42, 1377, 488'112'640ull}, {0, 23, 1'204'224ull}, {311, 9024, 6'871'300'096ull}};
    for (int i = 0; i < 3; ++i) {
        // The window's timer shows these numbers as a finished scan would.
        current->App->Scans.Present(home.BackupAt(i).Id,
                                    {counts[i].Files, counts[i].Folders, counts[i].Bytes,
                                     counts[i].Bytes + counts[i].Files * 2048ull},
                                    false);
    }
    // Last: adding a set may move the sets, and with them `home`.
    CSet photos;
    photos.Name = "Photos (weekly)";
    photos.Scheduler.Active = 1;
    session.AddSet(photos);
    auto* window = new gui::CMainDlg(
        {*current->App, scene.Window, ActionUi(current->RunUi), current->Prompts});
    auto* list = window->ControlAs<gui::CSortListCtrl>("folderList");
    // The folders exist on the reader's computer, not on the one that draws the picture.
    for (int row = 0; row < list->RowCount(); ++row) {
        list->SetTagFlags(row, 0);
        for (int column = 0; column < list->columnCount(); ++column)
            list->Row(row)->setBackground(column, QBrush());
    }
    list->setCurrentItem(list->Row(0));
    return window;
}

const CSceneRegistration kGuideMainWindow("guide-main-window", GuideMainWindow, 400);

} // namespace
} // namespace corvane::screenshots
