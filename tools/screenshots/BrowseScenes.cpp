// The Browse Backup window over a sample backup: a folder opened, a file with earlier
// versions selected.
#include "SampleFiles.h"
#include "Scene.h"

#include "engine/Versions.h"
#include "gui/browse/BrowseBackupDlg.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTreeWidget>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace corvane::screenshots {
namespace {

// Pumps events in slices of up to 20 ms until the dialog is no longer busy or 5 seconds pass. On a
// timeout it returns quietly, and the picture shows whatever was listed by then.
void WaitUntilListed(const gui::CBrowseBackupDlg& dialog) {
    QDeadlineTimer deadline(5000);
    while (dialog.Busy() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QWidget* BrowseBackup(CSceneContext& scene) {
    const std::filesystem::path backup = scene.SampleFolder / "Backup" / "Documents";
    MakeFile(backup / "notes.txt", 2'048, kSampleTime);
    MakeFile(backup / "budget.ods", 48'211, kSampleTime - 5 * kDay);
    MakeFile(backup / "thesis/chapter-1.odt", 1'804'332, kSampleTime - 30 * kDay);
    MakeFile(backup / "thesis/chapter-2.odt", 2'093'410, kSampleTime - 12 * kDay);
    MakeFile(backup / "thesis/chapter-3.odt", 2'411'006, kSampleTime);
    MakeFile(backup / "thesis/figures/plot.png", 310'554, kSampleTime - 12 * kDay);
    MakeFile(backup / "photos/2025/harbour.jpg", 4'120'877, kSampleTime - 40 * kDay);
    const std::filesystem::path versions = scene.SampleFolder / "Backup" / "Documents.versions";
    for (int day = 1; day <= 3; ++day) {
        // Run times step back one kDay per day and then forward 2 * 3600, and each file is dated
        // 3600 before its run. For day 3, chapter-3.odt gets 2,400,000 - 27,000 = 2,373,000 bytes
        // and notes.txt gets 2,048 - 900 = 1,148.
        const std::int64_t run = kSampleTime - day * kDay + 2 * 3600;
        MakeFile(versions / VersionRunName(run) / "notes.txt", 2'048 - day * 300, run - 3600);
        MakeFile(versions / VersionRunName(run) / "thesis/chapter-3.odt", 2'400'000 - day * 9'000,
                 run - 3600);
    }
    // This is called after every MakeFile, since adding a file changes its folder's modification
    // time again.
    SetFolderTimes(scene.SampleFolder, kSampleTime);
    CBackup entry;
    entry.SourceFolder = (scene.SampleFolder / "Documents").string();
    entry.DestinationFolder = (scene.SampleFolder / "Backup").string();
    auto* dialog = new gui::CBrowseBackupDlg(scene.Window, scene.Services.Files, entry, nullptr,
                                             [](QWidget*) { return QString(); });
    WaitUntilListed(*dialog);
    auto* tree = dialog->ControlAs<QTreeWidget>("backupTree");
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == "thesis") {
            QTreeWidgetItem* thesis = tree->topLevelItem(i);
            tree->expandItem(thesis);
            // Expanding the folder may start another listing, so the scene waits again before
            // searching its children.
            WaitUntilListed(*dialog);
            for (int j = 0; j < thesis->childCount(); ++j)
                if (thesis->child(j)->text(0) == "chapter-3.odt")
                    tree->setCurrentItem(thesis->child(j));
        }
    return dialog;
}

const CSceneRegistration kBrowseBackup("browse-backup", BrowseBackup);

} // namespace
} // namespace corvane::screenshots
