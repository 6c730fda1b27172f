// Scenes of the windows after a run: the Action Summary, the View Folders list of real sample
// files, the shutdown countdown and the message when the system refuses to power off.
#include "Scene.h"

#include "engine/FileInfo.h"
#include "gui/summary/ActionSummaryDlg.h"
#include "gui/summary/ShutdownDlg.h"
#include "gui/summary/ViewFoldersDlg.h"
#include "platform/FileSystem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>

#include <fstream>

namespace corvane::screenshots {
namespace {

constexpr std::int64_t kSampleTime = 1'765'000'000; // December 2025

CFileInfo Record(const std::string& path, std::uint64_t size, bool folder = false) {
    CFileInfo info;
    info.Path = path;
    info.Attributes = folder ? FileAttributeDirectory : FileAttributeNormal;
    info.Size = folder ? 0 : size;
    info.Written = FileTimeFromUnixSeconds(kSampleTime);
    return info;
}

CActionSummary SampleSummary() {
    CActionSummary summary;
    summary.Set.Name = "Documents and Mail";
    summary.Set.ActiveAction = ActionKind::Backup;
    summary.Elapsed = 3 * 60 + 42;
    const std::string target = "/media/ann/Backup/Documents/";
    summary.FoldersAdded.Append(Record(target + "Letters", 0, true));
    for (const char* name : {"Letters/bank.odt", "Letters/landlord.odt", "budget-2026.ods"})
        summary.FilesAdded.Append(Record(target + name, 48'213));
    summary.FilesModified.Append(Record(target + "notes.txt", 1'536));
    summary.FilesModified.Append(Record(target + "thesis/chapter-3.odt", 2'411'006));
    summary.FilesDeleted.Append(Record(target + "old-draft.odt", 120'400));
    for (int i = 0; i < 412; ++i)
        summary.FilesProcessed.Append(Record(target + "file" + std::to_string(i), 91'233));
    for (int i = 0; i < 37; ++i)
        summary.FoldersProcessed.Append(Record(target + "folder" + std::to_string(i), 0, true));
    // Two folders of the source could not be read; the log has their lines.
    summary.UnreadFolders = 2;
    return summary;
}

void MakeFile(const std::filesystem::path& path, std::uintmax_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path).put('x');
    std::filesystem::resize_file(path, size);
}

// Real files and folders in the scene's sample folder, folders first as a run lists them.
CFileInfoList SampleFiles(CSceneContext& scene) {
    const std::filesystem::path root = scene.SampleFolder / "Documents";
    const std::vector<std::pair<std::string, std::uintmax_t>> files = {
        {"Letters/bank.odt", 48'213},        {"Letters/landlord.odt", 31'877},
        {"budget-2026.ods", 1'234'567},      {"notes.txt", 1'536},
        {"thesis/chapter-3.odt", 2'411'006}, {"thesis/figures/plot.png", 734'112},
    };
    for (const auto& [name, size] : files)
        MakeFile(root / name, size);
    CFileInfoList list;
    for (const char* folder : {"Letters", "thesis", "thesis/figures"}) {
        CFileInfo info;
        if (Stat(scene.Services.Files, info, (root / folder).string()))
            list.Insert(info, InsertAppend);
    }
    for (const auto& [name, size] : files) {
        CFileInfo info;
        if (Stat(scene.Services.Files, info, (root / name).string()))
            list.Insert(info, InsertAppend);
    }
    return list;
}

QWidget* ActionSummary(CSceneContext& scene) {
    return new gui::CActionSummaryDlg(scene.Window, SampleSummary(), nullptr);
}

// A restore whose backup drive could not be read: nothing copied, the failure told.
QWidget* RestoreFailed(CSceneContext& scene) {
    CActionSummary summary;
    summary.Set.Name = "Photos";
    summary.Set.ActiveAction = ActionKind::Restore;
    summary.Elapsed = 4;
    summary.NothingRead = true;
    return new gui::CActionSummaryDlg(scene.Window, summary, nullptr);
}

QWidget* ViewFolders(CSceneContext& scene) {
    auto* view = new gui::CViewFoldersDlg(scene.Window, "Added Files/Folders", SampleFiles(scene));
    return view;
}

QWidget* ShutdownCountdown(CSceneContext& scene) {
    return new gui::CShutdownDlg(scene.Window, scene.Services.Shutdown);
}

// The scene's shutdown refuses; the countdown runs fast until the message shows.
QWidget* ShutdownRefused(CSceneContext& scene) {
    auto* dialog = new gui::CShutdownDlg(scene.Window, scene.Services.Shutdown);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->SetTickInterval(1);
    dialog->show();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (auto* box = dialog->findChild<QMessageBox*>())
            return box;
    }
    return dialog;
}

const CSceneRegistration kActionSummary("action-summary", ActionSummary);
const CSceneRegistration kRestoreFailed("restore-summary-failed", RestoreFailed);
const CSceneRegistration kViewFolders("view-folders", ViewFolders);
const CSceneRegistration kShutdown("shutdown", ShutdownCountdown);
const CSceneRegistration kShutdownRefused("shutdown-refused", ShutdownRefused);

} // namespace
} // namespace corvane::screenshots
