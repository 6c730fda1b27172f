// The waiting, File Information and progress windows: what they show while a run's flags and
// counters move, how they close by themselves, and every way of cancelling them.
#include "engine/RunRecords.h"
#include "gui/base/ElidedLabel.h"
#include "gui/run/FileInfoDlg.h"
#include "gui/run/ProgressDlg.h"
#include "gui/run/WaitDlg.h"
#include "settings/Settings.h"
#include "support/MessageBoxes.h"
#include "support/ModalSteps.h"
#include "support/TestServices.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace corvane::gui {
namespace {

using test::ModalSteps;

// Upper bound, in milliseconds, for each poll of window state.
constexpr int kWaitMs = 5000;

struct RunWindows : ::testing::Test {
    // Context bundles the store, the settings and the dialog values for every window;
    // CancelRequested is shared by the windows and the jobs they watch.
    RegistryStore Store = RegistryStore::UserStore();
    CSettings Settings{Store};
    CDialogValues Values;
    CWindowContext Context{Store, Settings, Values};
    std::atomic<int> CancelRequested{0};
    CServices Services = test::TestServices();

    // A missing control gives a placeholder that names it, so a failed check shows the name
    // instead of dereferencing null.
    QString Text(const CMyDialog& window, const char* name) const {
        const auto* label = window.ControlAs<QLabel>(name);
        return label ? label->text() : QStringLiteral("<no control %1>").arg(name);
    }
};

// --- waiting window -------------------------------------------------------------------------

TEST_F(RunWindows, WaitingWindowCountsSecondsAndClosesOnlyWhenBothFlagsDrop) {
    // Both flags start at 1; the window should close only when each of them is 0.
    std::atomic<int> a{1};
    std::atomic<int> b{1};
    // The wait window's clock counts seconds: going from 5000 to 5000 + 3696 is 3696 s, which is
    // shown as 01:01:36.
    std::atomic<std::int64_t> now{5000};
    CWaitDlg wait(Context, "Waiting for processes to finish...", a, &b);
    wait.SetClock([&now] { return now.load(); });
    wait.show();
    EXPECT_EQ(wait.Text(), "Waiting for processes to finish...");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return wait.windowTitle() == "Progress [00:00:00]"; }, kWaitMs));
    now = 5000 + 3600 + 96;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return wait.windowTitle() == "Progress [01:01:36]"; }, kWaitMs));

    a = 0;
    // Lowering only a leaves b at 1, so after 600 ms the window must still be open.
    QTest::qWait(600); // two ticks: one flag is not enough
    EXPECT_TRUE(wait.isVisible());
    b = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wait.isVisible(); }, kWaitMs));
    // Closing because both flags dropped counts as OK.
    EXPECT_EQ(wait.Result(), ResultOk);
}

TEST_F(RunWindows, WaitingWindowCancelAndEscapeOnlyCloseIt) {
    for (const bool escape : {false, true}) {
        std::atomic<int> flag{1};
        // Built with one flag and no second pointer, so only this flag keeps it open.
        CWaitDlg wait(Context, "Deleting files and folders...", flag);
        wait.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wait));
        if (escape)
            QTest::keyClick(&wait, Qt::Key_Escape);
        else
            wait.ControlAs<QPushButton>("cancel")->click();
        // Cancel and Escape close the window as cancelled without lowering its flag or setting
        // CancelRequested.
        EXPECT_EQ(wait.Result(), ResultCancel) << "escape " << escape;
        EXPECT_EQ(flag.load(), 1);
        EXPECT_EQ(CancelRequested.load(), 0);
    }
}

// --- File Information window ----------------------------------------------------------------

struct FileInfoWindow : RunWindows {
    // The job lists an empty set and shares CancelRequested; the test sets its counters and
    // Running flags directly.
    CFileInfoJob Job{CSet(), CancelRequested, 0, Services.Files};
};

TEST_F(FileInfoWindow, ShowsTheCountersAndWaitsForContinueWhenNotAutomatic) {
    CFileInfoDlg window(Context, Job, /*autoContinue=*/false);
    // Every counter and status reads "-" before the window has shown anything from the job.
    for (const char* name : {"sourceFiles", "sourceFolders", "sourceSize", "sourceStatus",
                             "backupFiles", "backupFolders", "backupSize", "backupStatus"})
        EXPECT_EQ(Text(window, name), "-") << name;
    auto* proceed = window.ControlAs<QPushButton>("ok");
    ASSERT_NE(proceed, nullptr);
    // Continue stays disabled while either side is still listing.
    EXPECT_FALSE(proceed->isEnabled());

    window.show();
    // Counters are written into the job after the window is shown; the window picks them up on its
    // own updates, which is why the checks poll.
    Job.SourceFileCount = 1234;
    Job.SourceFolderCount = 56;
    Job.SourceBytes = 3 * 1024 * 1024;
    Job.BackupFileCount = 7;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(window, "sourceFiles") == "1234"; }, kWaitMs));
    EXPECT_EQ(Text(window, "sourceFolders"), "56");
    // The size is formatted, so the check only confirms it is no longer "-".
    EXPECT_NE(Text(window, "sourceSize"), "-");
    EXPECT_EQ(Text(window, "sourceStatus"), "Working");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(window, "backupFiles") == "7"; }, kWaitMs));
    EXPECT_EQ(Text(window, "backupStatus"), "Working");

    Job.SourceRunning = 0;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Text(window, "sourceStatus") == "Completed"; }, kWaitMs));
    EXPECT_FALSE(proceed->isEnabled()) << "the backup side still lists";
    Job.BackupRunning = 0;
    // Continue becomes enabled only once both Running flags are 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return proceed->isEnabled(); }, kWaitMs));
    EXPECT_EQ(Text(window, "backupStatus"), "Completed");
    // Focus moves to Continue once it is enabled, so Enter accepts.
    EXPECT_TRUE(proceed->hasFocus() || window.focusWidget() == proceed);
    QTest::qWait(600);
    EXPECT_TRUE(window.isVisible()) << "a user run without NoInteract waits for Continue";

    proceed->click();
    EXPECT_EQ(window.Result(), ResultOk);
    EXPECT_EQ(CancelRequested.load(), 0);
}

TEST_F(FileInfoWindow, ClosesByItselfOnceBothSidesAreDone) {
    struct Case {
        bool AutoContinue;
        bool CancelledElsewhere; // e.g. from the tray
        int Result;
    };
    // Each case ends both listings: automatic continue gives OK, while a cancel set elsewhere
    // gives Cancel, with or without automatic continue.
    for (const Case c : {Case{true, false, ResultOk}, Case{true, true, ResultCancel},
                         Case{false, true, ResultCancel}}) {
        CancelRequested = c.CancelledElsewhere ? 1 : 0;
        CFileInfoJob job(CSet(), CancelRequested, 0, Services.Files);
        CFileInfoDlg window(Context, job, c.AutoContinue);
        window.show();
        // After 300 ms with both sides still running, the window must still be open.
        QTest::qWait(300);
        EXPECT_TRUE(window.isVisible()) << "still listing";
        job.SourceRunning = 0;
        job.BackupRunning = 0;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, kWaitMs))
            << c.AutoContinue << c.CancelledElsewhere;
        EXPECT_EQ(window.Result(), c.Result) << c.AutoContinue << c.CancelledElsewhere;
    }
}

TEST_F(FileInfoWindow, CancelWhileListingWaitsForTheThreadsThenCloses) {
    // Only the backup side is left, so the cancel must wait for that thread alone.
    Job.SourceRunning = 0; // only the backup side still lists
    CFileInfoDlg window(Context, Job, /*autoContinue=*/true);
    QString waitText;
    bool stillOpenDuringWait = false;
    ModalSteps steps;
    steps
        .ThenOn<CFileInfoDlg>([](CFileInfoDlg* w) { w->ControlAs<QPushButton>("cancel")->click(); })
        .ThenOn<CWaitDlg>([&](CWaitDlg* wait) {
            waitText = wait->Text();
            stillOpenDuringWait = window.isVisible();
            EXPECT_EQ(CancelRequested.load(), 1);
            // The backup side ends 400 ms later, letting the waiting window, and then File
            // Information, close.
            QTimer::singleShot(400, [&] { Job.BackupRunning = 0; });
        });
    // exec runs the modal loop in which both steps act.
    window.exec();
    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(waitText, "Waiting for processes to finish...");
    EXPECT_TRUE(stillOpenDuringWait);
    EXPECT_EQ(Job.BackupRunning.load(), 0) << "closed only after the thread ended";
    EXPECT_EQ(window.Result(), ResultCancel);
    EXPECT_EQ(CancelRequested.load(), 1);
}

TEST_F(FileInfoWindow, CancelAfterListingClosesAtOnce) {
    // Both sides are already done, so Escape closes at once, with no waiting window.
    Job.SourceRunning = 0;
    Job.BackupRunning = 0;
    CFileInfoDlg window(Context, Job, /*autoContinue=*/false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.Result(), ResultCancel);
    EXPECT_EQ(CancelRequested.load(), 1);
}

// --- progress window ------------------------------------------------------------------------

struct ProgressWindow : RunWindows {
    // The run shares CancelRequested with the progress window under test.
    CActionRun Run{CancelRequested, Settings, nullptr, false, Services};

    // Appends count records to a processed list, marked as folders or files; the lists grow across
    // calls.
    void Process(CResultList& list, int count, bool folders) {
        CFileInfo record;
        record.Attributes = folders ? FileAttributeDirectory : FileAttributeNormal;
        for (int i = 0; i < count; ++i)
            list.Append(record);
    }
    int Bar(const CMyDialog& window, const char* name) const {
        return window.ControlAs<QProgressBar>(name)->value();
    }
    std::string Path(const CMyDialog& window, const char* name) const {
        return window.ControlAs<CElidedLabel>(name)->FullText().toStdString();
    }
};

TEST_F(ProgressWindow, ShowsCountsBarsThatEndFullAndTheCurrentItemUntilAllAreDone) {
    const std::string folder = "/home/ann/Documents/Projects/Harbour survey/2026/Field notes/";
    const std::string file = "/home/ann/Documents/tide-gauge readings for March.ods";
    Run.SetCurrentFolder(folder);
    Run.SetCurrentFile(file, 2048);
    // 3725 s is shown as 01:02:05 elapsed.
    Run.Elapsed = 3725;
    // The counts are ordered source files, source folders, backup files, backup folders; a backup
    // compares against the first two, 20 files and 10 folders.
    CProgressDlg window(Context, Run, CFileInfoCounts{20, 10, 99, 99}, false);

    struct Step {
        int Folders, Files; // processed so far (added to the lists)
        const char* FoldersText;
        int FoldersBar;
        bool FolderShown;
        const char* FilesText;
        int FilesBar;
        bool FileShown;
        const char* Caption;
    };
    // Nothing to copy (no bytes listed): the bars count records.
    const Step steps[] = {
        {0, 0, "0 of 10", 0, true, "0 of 20", 0, true, "Backup Progress [0%]"},
        {5, 1, "5 of 10", 50, true, "1 of 20", 5, true, "Backup Progress [20%]"},
        {5, 19, "10 of 10", 100, false, "20 of 20", 100, false, "Backup Progress [100%]"},
    };
    // The lists grow cumulatively and the caption counts records out of 30: at step two, 5 + 1 = 6
    // gives 20% (folders 5/10 = 50, files 1/20 = 5); at step three, 10 + 20 = 30 gives 100%, and
    // the current folder and file are cleared.
    for (const Step& s : steps) {
        Process(Run.FoldersProcessed, s.Folders, true);
        Process(Run.FilesProcessed, s.Files, false);
        window.Tick();
        EXPECT_EQ(Text(window, "foldersCount"), s.FoldersText);
        EXPECT_EQ(Bar(window, "foldersBar"), s.FoldersBar) << s.FoldersText;
        EXPECT_EQ(Text(window, "filesCount"), s.FilesText);
        EXPECT_EQ(Bar(window, "filesBar"), s.FilesBar) << s.FilesText;
        EXPECT_EQ(Path(window, "currentFolder"), s.FolderShown ? folder : "") << s.FoldersText;
        EXPECT_EQ(Path(window, "currentFile"), s.FileShown ? file : "") << s.FilesText;
        // 2048 bytes are shown as "2.00 kB".
        EXPECT_EQ(Text(window, "currentFileSize"), s.FileShown ? "2.00 kB" : "") << s.FilesText;
        EXPECT_EQ(window.windowTitle(), s.Caption);
        EXPECT_EQ(Text(window, "elapsed"), "01:02:05 elapsed");
    }
}

TEST_F(ProgressWindow, ALargeFileShowsItsProgressTheRateAndTheTimeLeft) {
    constexpr std::uint64_t kMB = 1024 * 1024;
    Run.SetCurrentFile("/home/ann/Videos/harbour.mkv", 1024 * kMB);
    // The total is the 1 GB file plus 2048 bytes, so the byte-based figures fall just short of the
    // file's own 25%.
    Run.BytesTotal = 1024 * kMB + 2048;
    CProgressDlg window(Context, Run, CFileInfoCounts{3, 1, 0, 0}, false);
    std::int64_t now = 0;
    window.SetClock([&now] { return now; });
    // The first tick at time 0 has no elapsed time, so no rate is shown.
    window.Tick();
    EXPECT_EQ(Text(window, "remaining"), "") << "no rate before time has passed";
    // The progress window's clock counts milliseconds: 256 MB in 4000 ms is 64 MB/s.
    now = 4000;
    Run.CurrentFileDone = 256 * kMB;
    Run.BytesDone = 256 * kMB;
    window.Tick();
    EXPECT_EQ(Text(window, "filesCount"), "0 of 3");
    EXPECT_EQ(Path(window, "currentFile"), "/home/ann/Videos/harbour.mkv");
    EXPECT_EQ(Text(window, "currentFileSize"), "256.00 MB of 1.00 GB");
    // The file bar is 256/1024 = 25; the files bar and caption follow bytes, 256 MB of 1 GB + 2048
    // B, which is 24.99…, shown as 24.
    EXPECT_EQ(Bar(window, "fileBar"), 25);
    EXPECT_EQ(Bar(window, "filesBar"), 24);
    EXPECT_EQ(Text(window, "bytesCount"), "256.00 MB of 1.00 GB");
    // Left: (1 GB + 2048 B − 256 MB) / 64 MB/s is just over 12 s, which is shown as 00:00:13.
    EXPECT_EQ(Text(window, "remaining"), "64.00 MB/s, 00:00:13 left");
    EXPECT_EQ(window.windowTitle(), "Backup Progress [24%]");
}

TEST_F(ProgressWindow, TheCurrentPathIsCutInTheMiddleToTheWindowsWidth) {
    const std::string path = "/home/ann/Documents/Projects/Harbour survey/2026/Field notes/"
                             "Very long sub-folder name of the survey/tide-gauge readings.ods";
    Run.SetCurrentFile(path, 10);
    CProgressDlg window(Context, Run, CFileInfoCounts{2, 1, 0, 0}, false);
    window.show();
    window.Tick();
    // The label keeps the start and end of the path and elides the middle; widening the window
    // must show more of it, while the tooltip always holds the full path.
    const auto* label = window.ControlAs<QLabel>("currentFile");
    const QString shown = label->text();
    EXPECT_TRUE(shown.startsWith("/home/")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("readings.ods")) << shown.toStdString();
    const int narrow = shown.size();
    window.resize(window.width() * 3, window.height());
    QTRY_VERIFY(label->text().size() > narrow);
    EXPECT_EQ(label->toolTip().toStdString(), path);
}

TEST_F(ProgressWindow, ARestoreCountsAgainstTheBackupSide) {
    CSet set;
    set.ActiveAction = ActionKind::Restore;
    CFileInfoJob job(set, CancelRequested, 0, Services.Files);
    // TakeFileInfo from a restore job makes the window count against the backup side: 8 files and
    // 4 folders.
    Run.TakeFileInfo(job);
    Process(Run.FoldersProcessed, 4, true);
    CProgressDlg window(Context, Run, CFileInfoCounts{100, 100, 8, 4}, false);
    window.Tick();
    EXPECT_EQ(Text(window, "foldersCount"), "4 of 4");
    EXPECT_EQ(Text(window, "filesCount"), "0 of 8");
    // (4 folders + 0 files) / (4 + 8) = 33%, with the Restore caption.
    EXPECT_EQ(window.windowTitle(), "Restore Progress [33%]");
}

TEST_F(ProgressWindow, ClosesByItselfWhenTheWorkerEnds) {
    for (const bool cancelled : {false, true}) {
        CActionRun run(CancelRequested, Settings, nullptr, false, Services);
        CancelRequested = cancelled ? 1 : 0;
        CProgressDlg window(Context, run, CFileInfoCounts{}, false);
        // Run() returns once Finish ends the worker; the result is Cancel only if CancelRequested
        // was set.
        QTimer::singleShot(300, [&] { run.Finish(); });
        EXPECT_EQ(window.Run(), cancelled ? ResultCancel : ResultOk) << cancelled;
    }
}

TEST_F(ProgressWindow, CancelSetsCancelRequestedAndWaitsForTheWorker) {
    CProgressDlg window(Context, Run, CFileInfoCounts{}, false);
    QString waitText;
    ModalSteps steps;
    steps
        .ThenOn<CProgressDlg>([](CProgressDlg* w) { w->ControlAs<QPushButton>("cancel")->click(); })
        .ThenOn<CWaitDlg>([&](CWaitDlg* wait) {
            waitText = wait->Text();
            EXPECT_EQ(CancelRequested.load(), 1);
            EXPECT_TRUE(window.isVisible());
            // Finishing the run lets the waiting window close, and the progress window with it.
            QTimer::singleShot(300, [&] { Run.Finish(); });
        });
    EXPECT_EQ(window.Run(), ResultCancel);
    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(waitText, "Waiting for processes to finish...");
    // Finish has cleared Running by the time Run() returns.
    EXPECT_EQ(Run.Running.load(), 0);
}

TEST_F(ProgressWindow, EscapeAndTheCloseButtonAskBeforeTheyCancel) {
    struct Case {
        bool Escape; // else the close button
        QMessageBox::StandardButton Answer;
    };
    for (const Case c : {Case{true, QMessageBox::No}, Case{false, QMessageBox::No},
                         Case{true, QMessageBox::Yes}, Case{false, QMessageBox::Yes}}) {
        SCOPED_TRACE(testing::Message() << "escape " << c.Escape << ", answer " << c.Answer);
        std::atomic<int> cancel{0};
        CActionRun run(cancel, Settings, nullptr, false, Services);
        CProgressDlg window(Context, run, CFileInfoCounts{}, false);
        QString question;
        bool wentOn = false;
        ModalSteps steps;
        steps.ThenOn<CProgressDlg>([&](CProgressDlg* w) {
            if (c.Escape)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                w->close();
            // Escape and closing the window each open a confirmation box instead of cancelling at
            // once.
            QMessageBox* box = test::WaitForMessageBox(w, kWaitMs);
            ASSERT_NE(box, nullptr);
            question = box->text();
            box->button(c.Answer)->click();
            if (c.Answer == QMessageBox::No) {
                // After No, the window must still be open 100 ms later with no cancel requested,
                // and only then does the run finish.
                QTest::qWait(100);
                wentOn = w->isVisible() && cancel.load() == 0;
                run.Finish();
            }
        });
        // Only Yes leads to the waiting window, so only that case adds a step for it.
        if (c.Answer == QMessageBox::Yes)
            steps.ThenOn<CWaitDlg>([&](CWaitDlg*) { run.Finish(); });
        EXPECT_EQ(window.Run(), c.Answer == QMessageBox::Yes ? ResultCancel : ResultOk);
        EXPECT_TRUE(steps.AllDone());
        EXPECT_EQ(question, "Cancel the backup?");
        EXPECT_EQ(wentOn, c.Answer == QMessageBox::No);
        EXPECT_EQ(cancel.load(), c.Answer == QMessageBox::Yes ? 1 : 0);
    }
}

TEST_F(ProgressWindow, RemovalShowsOnlyTheWaitingWindowFirst) {
    // With deletionWait set, the waiting window comes first and the progress window stays hidden.
    CProgressDlg window(Context, Run, CFileInfoCounts{}, /*deletionWait=*/true);
    QString waitText;
    bool progressHidden = false;
    ModalSteps steps;
    steps
        .ThenOn<CWaitDlg>([&](CWaitDlg* wait) {
            waitText = wait->Text();
            progressHidden = !window.isVisible();
            // Clearing Deleting after 300 ms lets the waiting window close, and the progress
            // window then appears for the next step.
            QTimer::singleShot(300, [&] { Run.Deleting = 0; });
        })
        .ThenOn<CProgressDlg>([&](CProgressDlg*) { Run.Finish(); });
    EXPECT_EQ(window.Run(), ResultOk);
    EXPECT_TRUE(steps.AllDone());
    EXPECT_EQ(waitText, "Deleting files and folders...");
    EXPECT_TRUE(progressHidden);
    EXPECT_EQ(CancelRequested.load(), 0);
}

TEST_F(ProgressWindow, CancelDuringRemovalCancelsTheRunWithoutShowingProgress) {
    CProgressDlg window(Context, Run, CFileInfoCounts{}, /*deletionWait=*/true);
    bool progressShown = false;
    ModalSteps steps;
    // Cancel in the waiting window cancels the run, and the progress window never shows.
    steps.ThenOn<CWaitDlg>([](CWaitDlg* wait) { wait->ControlAs<QPushButton>("cancel")->click(); })
        .ThenOn<CProgressDlg>([&](CProgressDlg*) { progressShown = true; });
    EXPECT_EQ(window.Run(), ResultCancel);
    EXPECT_EQ(CancelRequested.load(), 1);
    EXPECT_FALSE(progressShown);
}

TEST_F(ProgressWindow, APassThatEndsDuringRemovalEndsItsWaitingWindowToo) {
    // An Abort in an error prompt during the removal ends the pass with Deleting still set.
    CProgressDlg window(Context, Run, CFileInfoCounts{}, /*deletionWait=*/true);
    ModalSteps steps;
    steps.ThenOn<CWaitDlg>([&](CWaitDlg*) {
        // Cancel ends the pass while Deleting is still 1; Finish follows 200 ms later and must
        // still close the waiting window.
        Run.Cancel();
        QTimer::singleShot(200, [&] { Run.Finish(); });
    });
    EXPECT_EQ(window.Run(), ResultCancel);
    EXPECT_EQ(Run.Deleting.load(), 1);
}

} // namespace
} // namespace corvane::gui
