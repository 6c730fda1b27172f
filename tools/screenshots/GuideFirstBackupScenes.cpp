// Scenes of the guide's first-backup walk-through: one entry, ~/Documents backed up to a USB
// drive for the first time, with the same folders and numbers in every picture as in the
// guide's main-window picture and text.
#include "SampleRun.h"
#include "Scene.h"

#include "engine/PerformAction.h"
#include "engine/RunRecords.h"
#include "gui/entry/AddFolderDlg.h"
#include "gui/run/FileInfoDlg.h"
#include "gui/run/ProgressDlg.h"
#include "gui/summary/ActionSummaryDlg.h"
#include "session/Session.h"

#include <atomic>
#include <memory>
#include <string>

namespace corvane::screenshots {
namespace {

constexpr const char* kSource = "/home/ann/Documents";
constexpr const char* kBackup = "/media/ann/USB";
constexpr std::int32_t kFiles = 1'377;
constexpr std::int32_t kFolders = 42;
constexpr std::uint64_t kBytes = 488'112'640; // 465.5 MB

CSet FirstSet() {
    CSet set;
    set.Name = "Default Set";
    // Add Folder offers the set's last backup folder.
    set.LastDestinationFolder = kBackup;
    return set;
}

QWidget* FirstAddFolder(CSceneContext& scene) {
    static CSession session;
    session.Sets.clear();
    session.AddSet(FirstSet());
    auto* dialog = new gui::CAddFolderDlg(scene.Window, session, scene.Services.Files);
    dialog->SetSourceFolder(kSource);
    return dialog;
}

// Both sides listed: the source's numbers, an empty backup drive.
QWidget* FirstFileInformation(CSceneContext& scene) {
    CSampleRun& first = FreshSampleRun();
    first.Job =
        std::make_unique<CFileInfoJob>(FirstSet(), first.CancelRequested, 0, scene.Services.Files);
    CFileInfoJob& job = *first.Job;
    job.SourceFileCount = kFiles;
    job.SourceFolderCount = kFolders;
    job.SourceBytes = kBytes;
    job.SourceRunning = 0;
    job.BackupRunning = 0;
    return new gui::CFileInfoDlg(scene.Window, job, /*autoContinue=*/false);
}

QWidget* FirstProgress(CSceneContext& scene) {
    CSampleRun& first = FreshSampleRun();
    first.Run = std::make_unique<CActionRun>(first.CancelRequested, scene.Settings, nullptr, false,
                                             scene.Services);
    CActionRun& run = *first.Run;
    CFileInfo folder;
    folder.Attributes = FileAttributeDirectory;
    for (int i = 0; i < 17; ++i)
        run.FoldersProcessed.Append(folder);
    CFileInfo file;
    file.Attributes = FileAttributeNormal;
    for (int i = 0; i < 612; ++i)
        run.FilesProcessed.Append(file);
    run.SetCurrentFolder(std::string(kSource) + "/Letters/");
    run.SetCurrentFile(std::string(kSource) + "/Letters/bank.odt", 48'213);
    run.CurrentFileDone = 24'576;
    run.BytesTotal = kBytes;
    run.Elapsed = 74;
    const CFileInfoCounts counts{kFiles, kFolders, 0, 0};
    auto* window = new gui::CProgressDlg(scene.Window, run, counts, /*deletionWait=*/false);
    // Two looks ten seconds apart give the rate, about 2.9 MB a second.
    auto now = std::make_shared<std::int64_t>(0);
    window->SetClock([now] { return *now; });
    run.BytesDone = 188'000'000;
    window->Tick();
    *now = 10'000;
    run.BytesDone = 216'944'000;
    window->Tick();
    EndOnClose(window, [&run] { run.Running = 0; });
    return window;
}

// Everything was added; nothing updated or deleted on a first run.
QWidget* FirstSummary(CSceneContext& scene) {
    CActionSummary summary;
    summary.Set = FirstSet();
    summary.Elapsed = 2 * 60 + 51;
    const std::string target = std::string(kBackup) + "/Documents/";
    CFileInfo folder;
    folder.Attributes = FileAttributeDirectory;
    for (int i = 0; i < kFolders; ++i) {
        folder.Path = target + "folder" + std::to_string(i);
        summary.FoldersAdded.Append(folder);
        summary.FoldersProcessed.Append(folder);
    }
    CFileInfo file;
    file.Attributes = FileAttributeNormal;
    for (int i = 0; i < kFiles; ++i) {
        file.Path = target + "file" + std::to_string(i);
        // Sizes that add up to the source's total.
        file.Size = kBytes / kFiles + (i < static_cast<int>(kBytes % kFiles) ? 1 : 0);
        summary.FilesAdded.Append(file);
        summary.FilesProcessed.Append(file);
    }
    return new gui::CActionSummaryDlg(scene.Window, summary, nullptr);
}

const CSceneRegistration kFirstAddFolder("guide-first-add-folder", FirstAddFolder);
const CSceneRegistration kFirstFileInformation("guide-first-file-information", FirstFileInformation,
                                               400);
const CSceneRegistration kFirstProgress("guide-first-progress", FirstProgress);
const CSceneRegistration kFirstSummary("guide-first-summary", FirstSummary);

} // namespace
} // namespace corvane::screenshots
