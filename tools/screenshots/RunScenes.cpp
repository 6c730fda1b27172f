// Scenes of an action run's windows: File Information while the backup side is still listed,
// the progress window half-way, the waiting window of a removal, an error prompt and the
// command-line help.
#include "SampleRun.h"
#include "Scene.h"

#include "app/CommandLine.h"
#include "engine/RunRecords.h"
#include "gui/base/Strings.h"
#include "gui/run/CommandLineHelpDlg.h"
#include "gui/run/FileInfoDlg.h"
#include "gui/run/MassDeletionDlg.h"
#include "gui/run/ProgressDlg.h"
#include "gui/run/QtActionUi.h"
#include "gui/run/WaitDlg.h"
#include "settings/Settings.h"

#include <QEvent>
#include <QMessageBox>

#include <functional>
#include <memory>

namespace corvane::screenshots {

// One static instance serves every run scene; it drops the previous scene's job and run and resets
// both flags, so each builder starts from the same state, and what it makes stays alive after it
// returns.
CSampleRun& FreshSampleRun() {
    static CSampleRun sample;
    sample.Job.reset();
    sample.Run.reset();
    sample.CancelRequested = 0;
    sample.Flag = 1;
    return sample;
}

namespace {

CSet SampleSet() {
    CSet set;
    set.Name = "Documents and Mail";
    return set;
}

QWidget* FileInformation(CSceneContext& scene) {
    CSampleRun& sample = FreshSampleRun();
    // Built over the CancelRequested flag of the static sample, which outlives the job.
    sample.Job = std::make_unique<CFileInfoJob>(SampleSet(), sample.CancelRequested, 0,
                                                scene.Services.Files);
    CFileInfoJob& job = *sample.Job;
    job.SourceFileCount = 12'408;
    job.SourceFolderCount = 1'137;
    job.SourceBytes = 7'913'441'280ULL;
    // The source side is finished; the backup side's running state is left as the job starts it,
    // and only the close handler below clears it.
    job.SourceRunning = 0;
    job.BackupFileCount = 9'761;
    job.BackupFolderCount = 902;
    job.BackupBytes = 6'021'554'176ULL;
    auto* window = new gui::CFileInfoDlg(scene.Window, job, /*autoContinue=*/false);
    // Captures the job by reference, which stays valid because the static sample holds it until
    // the next FreshSampleRun.
    EndOnClose(window, [&job] { job.BackupRunning = 0; });
    return window;
}

QWidget* Progress(CSceneContext& scene) {
    CSampleRun& sample = FreshSampleRun();
    sample.Run = std::make_unique<CActionRun>(sample.CancelRequested, scene.Settings, nullptr,
                                              false, scene.Services);
    CActionRun& run = *sample.Run;
    CFileInfo folder;
    folder.Attributes = FileAttributeDirectory;
    // Fills the processed lists with 84 blank folder records and 5320 blank file records.
    for (int i = 0; i < 84; ++i)
        run.FoldersProcessed.Append(folder);
    CFileInfo file;
    file.Attributes = FileAttributeNormal;
    for (int i = 0; i < 5'320; ++i)
        run.FilesProcessed.Append(file);
    run.SetCurrentFolder("/home/ann/Documents/Projects/Harbour survey/2026/Field notes/");
    run.SetCurrentFile("/home/ann/Documents/Projects/Harbour survey/2026/Field notes/"
                       "tide-gauge recordings (March).mkv",
                       1'073'741'824);
    // 402653184 of 1073741824 bytes is 37.5 percent of the current file.
    run.CurrentFileDone = 402'653'184;
    run.BytesTotal = 7'913'441'280ULL;
    run.Elapsed = 754;
    // The same four numbers as the File Information scene's source and backup counts.
    const CFileInfoCounts counts{12'408, 1'137, 9'761, 902};
    auto* window = new gui::CProgressDlg(scene.Window, run, counts, /*deletionWait=*/false);
    // Two looks ten seconds apart give the rate: 45 MB a second.
    auto now = std::make_shared<std::int64_t>(0);
    // The clock reads a shared value, so changing *now after SetClock moves the time the window
    // sees; the shared_ptr keeps that value alive past this function.
    window->SetClock([now] { return *now; });
    run.BytesDone = 2'648'000'000ULL;
    window->Tick();
    *now = 10'000;
    // 471857664 more bytes over 10000 clock units gives 47185766 bytes a second, which is 45 times
    // 1048576.
    run.BytesDone = 3'119'857'664ULL;
    window->Tick();
    EndOnClose(window, [&run] { run.Running = 0; });
    return window;
}

QWidget* Waiting(CSceneContext& scene) {
    CSampleRun& sample = FreshSampleRun();
    auto* window =
        new gui::CWaitDlg(scene.Window, gui::Text(gui::TextId::DeletingFiles), sample.Flag);
    // The flag lives in a shared_ptr held by every copy of the clock function, so only the first
    // look through any copy sees 0.
    window->SetClock([started = std::make_shared<bool>(false)]() -> std::int64_t {
        // Opened at 0, every later look 96 seconds on.
        const bool later = *started;
        *started = true;
        return later ? 96 : 0;
    });
    return window;
}

QWidget* ErrorPrompt(CSceneContext&) {
    // Built with no parent rather than the scene's window; the scene context goes unused.
    return gui::NewErrorPrompt(
        QStringLiteral("Permission denied (error: 13)\n\n"
                       "Source: /home/ann/Documents/Budget 2026.ods\n"
                       "Backup: /media/ann/Backup/Documents/Budget 2026.ods"),
        nullptr);
}

QWidget* CommandLineHelp(CSceneContext& scene) {
    // The help text is generated for the program name "corvane".
    return new gui::CCommandLineHelpDlg(scene.Window, QString::fromUtf8(CommandLineHelpCaption),
                                        QString::fromStdString(CommandLineHelpText("corvane")));
}

// File Information and the waiting window get 400 ms to settle; the others get the default of 150.
const CSceneRegistration kFileInformation("file-information", FileInformation, 400);
const CSceneRegistration kProgress("progress", Progress);
const CSceneRegistration kWaiting("waiting", Waiting, 400);
const CSceneRegistration kErrorPrompt("error-prompt", ErrorPrompt);
const CSceneRegistration kCommandLineHelp("commandline-help", CommandLineHelp);

// A source drive that was not mounted: nearly all of its backup would go.
QWidget* MassDeletion(CSceneContext& scene) {
    CMassDeletion deletion;
    deletion.BackupFolder = "/media/ann/Backup Disk/Photos";
    deletion.Items = 2318;
    // FirstPaths gets ten full paths under BackupFolder, far fewer than Items counts; names ending
    // in '/' keep that slash.
    deletion.Held = 2320;
    for (const char* name :
         {"2023/", "2023/beach.jpg", "2023/birthday.jpg", "2023/garden.jpg", "2024/",
          "2024/snow.jpg", "2024/train.jpg", "2024/zoo.jpg", "cat.jpg", "dog.jpg"})
        deletion.FirstPaths.push_back(deletion.BackupFolder + "/" + name);
    return new gui::CMassDeletionDlg(scene.Window, deletion);
}
const CSceneRegistration kMassDeletion("mass-deletion", MassDeletion);

} // namespace
} // namespace corvane::screenshots
