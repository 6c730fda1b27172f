// The Preview window of a set on sample trees: files to add, update and delete, and an entry
// the run would leave out.
#include "SampleFiles.h"
#include "Scene.h"

#include "engine/Preview.h"
#include "gui/preview/PreviewDlg.h"
#include "session/Set.h"
#include "settings/Settings.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace corvane::screenshots {
namespace {

QWidget* Preview(CSceneContext& scene) {
    const std::filesystem::path home = scene.SampleFolder;
    const std::filesystem::path documents = home / "Documents";
    const std::filesystem::path backup = scene.SampleFolder / "Backup" / "Documents";
    MakeFile(documents / "notes.txt", 3'112, kSampleTime);
    MakeFile(backup / "notes.txt", 2'048, kSampleTime - 86'400);
    MakeFile(documents / "thesis/chapter-4.odt", 1'804'277, kSampleTime - 3'600);
    MakeFile(documents / "thesis/figures/plot-2.png", 220'415, kSampleTime - 7'200);
    MakeFile(documents / "budget.ods", 48'733, kSampleTime - 600);
    MakeFile(backup / "budget.ods", 48'733, kSampleTime - 600);
    MakeFile(backup / "old-draft.odt", 912'640, kSampleTime - 40 * 86'400);
    MakeFile(home / "Music/album/track-01.flac", 31'000'000, kSampleTime - 90 * 86'400);

    SetFolderTimes(scene.SampleFolder, kSampleTime);

    CSet set;
    set.Name = "Home";
    set.ActiveAction = ActionKind::Backup;
    CBackup entry;
    entry.SourceFolder = documents.string();
    entry.DestinationFolder = (scene.SampleFolder / "Backup").string();
    entry.IncludeFiles = "*.*";
    entry.Recursive = 1;
    set.AddBackup(entry);
    // Its backup would land inside the folder it copies: the run leaves it out.
    entry.SourceFolder = (home / "Music").string();
    entry.DestinationFolder = (home / "Music/backup").string();
    set.AddBackup(entry);

    CSettings settings = scene.Settings;
    settings.BackupDelete = true;
    settings.BackupTrash = false;
    std::atomic<int> cancel{0};
    return new gui::CPreviewDlg(scene.Window, MakePreview(set, settings, scene.Services, cancel));
}

const CSceneRegistration kPreview("preview", Preview);

} // namespace
} // namespace corvane::screenshots
