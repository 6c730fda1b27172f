// Scenes of earlier versions: the Versions window of a file kept by three runs, the View
// Folders list offering it, and the Set Options window that turns versions on.
#include "SampleFiles.h"
#include "Scene.h"

#include "engine/Versions.h"
#include "gui/base/SortListCtrl.h"
#include "gui/main/SetOptionsDlg.h"
#include "gui/summary/ViewFoldersDlg.h"
#include "gui/versions/VersionsDlg.h"
#include "session/Set.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace corvane::screenshots {
namespace {

// A backup folder whose notes were replaced by three runs, a day apart.
std::string SampleBackup(CSceneContext& scene) {
    // The current copies of both files are dated kSampleTime, and the older copies go in a sibling
    // "Documents.versions" folder.
    const std::filesystem::path backup = scene.SampleFolder / "Backup" / "Documents";
    MakeFile(backup / "notes.txt", 2'048, kSampleTime);
    MakeFile(backup / "thesis/chapter-3.odt", 2'411'006, kSampleTime);
    const std::filesystem::path versions = scene.SampleFolder / "Backup" / "Documents.versions";
    for (int day = 1; day <= 3; ++day) {
        // Each run sits day*kDay before kSampleTime, moved two hours later. The copy inside it is
        // dated an hour before its run, so it is older than the run that kept it.
        const std::int64_t run = kSampleTime - day * kDay + 2 * 3600;
        // The sizes shrink by 300 bytes per day: 1748, 1448 and 1148 for days 1 to 3.
        MakeFile(versions / VersionRunName(run) / "notes.txt", 2'048 - day * 300, run - 3600);
    }
    return backup.string();
}

QWidget* Versions(CSceneContext& scene) {
    auto* dialog = new gui::CVersionsDlg(scene.Window, scene.Services.Files,
                                         CVersionPlace{SampleBackup(scene), "notes.txt"}, nullptr,
                                         [](QWidget*) { return QString(); });
    auto* list = dialog->ControlAs<gui::CSortListCtrl>("versionsList");
    // Selects the first row, so the picture shows a version picked rather than an empty selection.
    list->setCurrentItem(list->Row(0));
    return dialog;
}

QWidget* ViewFoldersWithVersions(CSceneContext& scene) {
    const std::string backup = SampleBackup(scene);
    CFileInfoList records;
    for (const char* name : {"notes.txt", "thesis/chapter-3.odt"}) {
        CFileInfo info;
        // A file that cannot be stated is left out of the list.
        if (Stat(scene.Services.Files, info, backup + "/" + name))
            records.Insert(info, InsertAppend);
    }
    auto* view = new gui::CViewFoldersDlg(scene.Window, "Updated Files", std::move(records));
    view->SetVersionLookup(scene.Services.Files, [backup](const std::string& path) {
        // Strips the backup folder and its slash, so that backup + "/notes.txt" gives "notes.txt";
        // each path must start with backup followed by one separator.
        return std::optional<CVersionPlace>(CVersionPlace{backup, path.substr(backup.size() + 1)});
    });
    return view;
}

QWidget* SetOptions(CSceneContext& scene) {
    CSet set;
    set.KeepVersions = 1;
    return new gui::CSetOptionsDlg(scene.Window, set);
}

// These names key the shared registry and become the PNG file names; a repeated name replaces the
// earlier scene.
const CSceneRegistration kVersions("versions", Versions);
const CSceneRegistration kViewFoldersVersions("view-folders-versions", ViewFoldersWithVersions);
const CSceneRegistration kSetOptions("set-options", SetOptions);

} // namespace
} // namespace corvane::screenshots
