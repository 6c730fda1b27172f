// A command-line run with a display, start to end: the /q question, the File Information and
// progress windows going on by themselves, the summary of /v, the /c message, and the backup on
// disk.
#include "app/MainApp.h"
#include "gui/GuiRunner.h"
#include "gui/main/MainDlg.h"
#include "gui/run/FileInfoDlg.h"
#include "gui/run/ProgressDlg.h"
#include "gui/run/WaitDlg.h"
#include "gui/summary/ActionSummaryDlg.h"
#include "platform/Sound.h"
#include "settings/RegistryKey.h"
#include "support/FaultyFileSystem.h"
#include "support/ModalSteps.h"
#include "support/RecordingSounds.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sstream>

namespace corvane::gui {
namespace {

using test::ClickButton;
using test::ModalSteps;

// Every window that opens besides the main window, by its caption when it opens: a window that
// closes by itself may be gone before a poll could see it. The main window carries the run and
// waits minimised meanwhile.
class ShownWindows final : public QObject {
  public:
    // Installed on the application, the filter sees the Show event of every object in the process
    // for as long as this object lives.
    ShownWindows() { QApplication::instance()->installEventFilter(this); }
    QStringList Titles;
    // Shows of the main window are counted here and never added to Titles.
    int MainWindowsShown = 0;
    // Becomes true, and stays true, as soon as the main window is shown without being minimised.
    bool MainWindowShownNormal = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only Show events of top-level windows are recorded; every path returns false, so each
        // event still reaches its widget.
        if (event->type() != QEvent::Show || !widget || !widget->isWindow())
            return false;
        if (qobject_cast<CMainDlg*>(widget)) {
            ++MainWindowsShown;
            MainWindowShownNormal = MainWindowShownNormal || !widget->isMinimized();
            return false;
        }
        // A message box is recorded by its text, because its caption does not tell one question
        // from another; any other window is recorded by its title, such as "File Information".
        Titles << (qobject_cast<QMessageBox*>(widget) ? static_cast<QMessageBox*>(widget)->text()
                                                      : widget->windowTitle());
        return false;
    }
};

struct RunEndToEnd : test::TempDirTest {
    test::ScopedEnvironment Environment;
    test::CFaultyFileSystem Files;
    // Built on the faulty file system, so each copy in a run goes through Files.CopyFault.
    CServices Services = test::TestServices(nullptr, nullptr, &Files);
    test::RecordingSounds Sounds;
    std::string SessionFile;

    // The log's messages, oldest first.
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> messages;
        // A message is the part of a log line after its last tab; lines without a tab are skipped.
        std::istringstream lines(test::ReadFile(P("corvane.log")));
        for (std::string line; std::getline(lines, line);)
            if (const std::size_t tab = line.rfind('\t'); tab != std::string::npos)
                messages.push_back(line.substr(tab + 1));
        return messages;
    }

    void SetUp() override {
        TempDirTest::SetUp();
        // HOME points into the test folder, so the %HOME% paths in the session file resolve there.
        Environment.Set("HOME", S("home").c_str());
        // Not a first start: no question about the file type.
        CRegistryKey key(Services.Registry);
        key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName);
        // The stored version equals the program's own VersionText, which is what makes this run
        // not a first start.
        key.WriteString("Version", CMainApp::VersionText);
        key.Close();
        key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Settings\\General", kMakerName,
                   kProductName);
        // Logging is turned on and writes to corvane.log in the test folder, which LogMessages
        // reads back.
        key.WriteDword("LogActivate", 1);
        key.WriteString("LogFileName", S("corvane.log"));
        key.Close();

        // One set, "Home", backs up Documents recursively into "Corvane Backups" and excludes
        // *.tmp; its ACTIVEACTION is 1.
        SessionFile = S("home.cvn");
        test::WriteFile(SessionFile,
                        "<?xml version=\"1.0\"?>\n<SESSION version=\"003\">\n"
                        "<ACTIVESET>0</ACTIVESET>\n<SET>\n<NAME>Home</NAME>\n"
                        "<ACTIVEACTION>1</ACTIVEACTION>\n<LASTDESTINATIONFOLDER/>\n"
                        "<BACKUP>\n<SOURCEFOLDER>%HOME%/Documents</SOURCEFOLDER>\n"
                        "<DESTINATIONFOLDER>%HOME%/Corvane Backups</DESTINATIONFOLDER>\n"
                        "<EXCLUDEFOLDERS/>\n<INCLUDEFILES>*.*</INCLUDEFILES>\n"
                        "<EXCLUDEFILES>*.tmp</EXCLUDEFILES>\n<RECURSIVE>1</RECURSIVE>\n"
                        "</BACKUP>\n</SET>\n</SESSION>\n");
        // Three files: one at the top level, one in a subfolder that only a recursive copy
        // reaches, and one that *.tmp excludes.
        test::WriteFile(P("home/Documents/letter.txt"), "Dear Ann,");
        test::WriteFile(P("home/Documents/photos/cat.jpg"), "meow");
        test::WriteFile(P("home/Documents/draft.tmp"), "scratch");
    }
};

TEST_F(RunEndToEnd, VerboseCommandLineBackupShowsItsWindowsAndMakesTheBackup) {
    ShownWindows shown;
    ModalSteps steps;
    // Steps run in the order the windows open: the /q question is answered Yes, the summary is
    // closed with OK, then the completion message is acknowledged with OK.
    steps.ThenOn<QMessageBox>([&](QMessageBox* box) { ClickButton(box, "Yes"); })
        .ThenOn<CActionSummaryDlg>(
            [&](CActionSummaryDlg* window) { window->ControlAs<QAbstractButton>("ok")->click(); })
        .ThenOn<QMessageBox>([&](QMessageBox* box) { ClickButton(box, "OK"); });
    // The set's own action is Restore: /a backup decides.
    const int status =
        RunStart({"/f", SessionFile, "/s", "home", "/a", "backup", "/e", "/v", "/q", "/c"},
                 Services, Sounds);
    // Status 0, even though /s named the set "home" while the file calls it "Home", so the run
    // still found the set.
    EXPECT_EQ(status, 0);
    EXPECT_GE(shown.MainWindowsShown, 1);
    EXPECT_FALSE(shown.MainWindowShownNormal);
    const QStringList& seen = shown.Titles;
    // Exactly five windows besides the main one; on failure the list is printed joined by " | ".
    ASSERT_EQ(seen.size(), 5) << seen.join(" | ").toStdString();
    EXPECT_EQ(seen[0], "Are you sure you want to run action?");
    EXPECT_EQ(seen[1], "File Information");
    // The progress caption ends in a percentage that changes during the run, so only its start is
    // checked.
    EXPECT_TRUE(seen[2].startsWith("Backup Progress [")) << seen[2].toStdString();
    EXPECT_EQ(seen[3], "Backup Summary");
    EXPECT_EQ(seen[4], "Action has completed!");

    const auto backup = P("home/Corvane Backups/Documents");
    EXPECT_EQ(test::ReadFile(backup / "letter.txt"), "Dear Ann,");
    EXPECT_EQ(test::ReadFile(backup / "photos/cat.jpg"), "meow");
    // The *.tmp exclusion kept draft.tmp out, while the recursive copy reached photos/cat.jpg.
    EXPECT_FALSE(std::filesystem::exists(backup / "draft.tmp"));
    // A completed run plays the single sound "complete".
    EXPECT_EQ(Sounds.Played, std::vector<std::string>{"complete"});
}

TEST_F(RunEndToEnd, WithoutVerboseNoRunWindowOpensAndNoIsNoRun) {
    ShownWindows shown;
    ModalSteps steps;
    steps.ThenOn<QMessageBox>([&](QMessageBox* box) { ClickButton(box, "No"); });
    EXPECT_EQ(
        RunStart({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e", "/q"}, Services, Sounds),
        5); // a No to /q: cancelled, as without windows
    // The question was the only window; after No, no run window opened.
    EXPECT_EQ(shown.Titles, QStringList{"Are you sure you want to run action?"});
    // The destination folder was never created, so the No stopped the run before any copy.
    EXPECT_FALSE(std::filesystem::exists(P("home/Corvane Backups")));

    // Titles are cleared so that the second run is judged only on what it shows itself.
    shown.Titles.clear();
    EXPECT_EQ(RunStart({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"}, Services, Sounds),
              0);
    // Without /v and /q, a successful run opens no window besides the main one.
    EXPECT_TRUE(shown.Titles.isEmpty()) << shown.Titles.join(" | ").toStdString();
    EXPECT_EQ(test::ReadFile(P("home/Corvane Backups/Documents/letter.txt")), "Dear Ann,");
}

TEST_F(RunEndToEnd, AFailedCopyIsAskedOnTheWindowsThreadAndRetried) {
    std::atomic<int> failures{0};
    // The hook is called once per copy; because failures++ == 0 is true only on the first attempt
    // at letter.txt, only that attempt fails.
    Files.CopyFault = [&](const std::string& from, const std::string&) {
        if (from.ends_with("letter.txt") && failures++ == 0)
            return std::make_error_code(std::errc::permission_denied);
        return std::error_code();
    };
    QString prompt;
    ModalSteps steps;
    steps.ThenOn<QMessageBox>([&](QMessageBox* box) {
        prompt = box->text();
        ClickButton(box, "Retry");
    });
    EXPECT_EQ(RunStart({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"}, Services, Sounds),
              0);
    EXPECT_TRUE(prompt.contains("letter.txt")) << prompt.toStdString();
    // Two attempts at the letter: the one that failed and the one made after Retry.
    EXPECT_EQ(failures.load(), 2);
    EXPECT_EQ(test::ReadFile(P("home/Corvane Backups/Documents/letter.txt")), "Dear Ann,");
    // The log's last message shows that the run completed after the retry.
    EXPECT_EQ(LogMessages().back(), "Backup completed for 'Home'");
}

TEST_F(RunEndToEnd, CancelInTheProgressWindowEndsTheRunAsCancelled) {
    // The copy of the letter waits until the test lets it go, so the pass is still running
    // when Cancel is clicked.
    std::mutex mutex;
    std::condition_variable changed;
    bool copying = false, released = false;
    // The copy thread blocks inside the letter's copy, marks copying, and waits until release sets
    // released.
    Files.CopyFault = [&](const std::string& from, const std::string&) {
        if (from.ends_with("letter.txt")) {
            std::unique_lock lock(mutex);
            copying = true;
            changed.notify_all();
            // The wait releases the mutex while blocked; the predicate guards against spurious
            // wake-ups.
            changed.wait(lock, [&] { return released; });
        }
        return std::error_code();
    };
    // Called from the waiting window's step, and again after RunStart; calling it twice only sets
    // the flag twice.
    auto release = [&] {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    };
    QStringList seen;
    ModalSteps steps;
    steps
        .ThenOn<CProgressDlg>([&](CProgressDlg* window) {
            {
                std::unique_lock lock(mutex);
                // Cancel is clicked only after the copy thread is stuck in the letter, so the pass
                // is certainly running.
                changed.wait(lock, [&] { return copying; });
            }
            window->ControlAs<QPushButton>("cancel")->click();
        })
        .ThenOn<CWaitDlg>([&](CWaitDlg* wait) {
            seen << wait->Text();
            release();
        })
        .ThenOn<CActionSummaryDlg>([&](CActionSummaryDlg* window) {
            seen << window->windowTitle();
            window->ControlAs<QAbstractButton>("ok")->click();
        });
    // 5 is the cancelled status, the same as a No to /q.
    EXPECT_EQ(
        RunStart({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e", "/v"}, Services, Sounds),
        5);
    release(); // should the run have ended otherwise
    EXPECT_EQ(seen, (QStringList{"Waiting for processes to finish...", "Backup Summary"}));
    const std::vector<std::string> log = LogMessages();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back(), "Backup cancelled for 'Home'");
    // A cancelled run plays the warning sound instead of "complete".
    EXPECT_EQ(Sounds.Played, std::vector<std::string>{"dialog-warning"});
}

TEST_F(RunEndToEnd, WhileARunWindowIsOpenTheTrayStillTakesClicksAndCancels) {
    std::mutex mutex;
    std::condition_variable changed;
    bool copying = false, released = false;
    Files.CopyFault = [&](const std::string& from, const std::string&) {
        if (from.ends_with("letter.txt")) {
            std::unique_lock lock(mutex);
            copying = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        }
        return std::error_code();
    };
    auto release = [&] {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    };
    // On X11 the tray icon is a window of the program's own, apart from every other.
    QPushButton apart(QStringLiteral("Tray"));
    int clicks = 0;
    QObject::connect(&apart, &QPushButton::clicked, [&] { ++clicks; });
    bool windowModal = false;
    ModalSteps steps;
    steps
        .ThenOn<CProgressDlg>([&](CProgressDlg* window) {
            // The progress window must be window-modal, which blocks only its own parent chain, so
            // other top-level windows still take input.
            windowModal = window->windowModality() == Qt::WindowModal;
            apart.show();
            // The click below goes through the window system, so the button has to be exposed on
            // screen first.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&apart));
            // Through the window system, which drops input to windows a modal one blocks.
            QTest::mouseClick(apart.windowHandle(), Qt::LeftButton, {}, apart.rect().center());
            {
                // The menu is triggered only once the pass is inside the blocked letter copy.
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return copying; });
            }
            // The tray's menu during a run holds "Cancel Action..." only.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* menu = qobject_cast<QMenu*>(top))
                    for (QAction* action : menu->actions())
                        if (action->text() == QStringLiteral("&Cancel Action..."))
                            action->trigger();
            // Released after Cancel is triggered, so the pass ends as cancelled rather than
            // finishing.
            release();
        })
        .ThenOn<CActionSummaryDlg>(
            [&](CActionSummaryDlg* window) { window->ControlAs<QAbstractButton>("ok")->click(); });
    // The exit status is not checked here; the log below shows the outcome.
    RunStart({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e", "/v"}, Services, Sounds);
    release();
    EXPECT_TRUE(windowModal);
    // Exactly one click reached the separate window while the progress window was open.
    EXPECT_EQ(clicks, 1);
    const std::vector<std::string> log = LogMessages();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back(), "Backup cancelled for 'Home'");
}

TEST_F(RunEndToEnd, ACommandLineRunThatIsRefusedEndsWithTheRefusedStatus) {
    // A damaged file: the set's action is neither Backup nor Restore, and /a leaves it.
    std::string text = test::ReadFile(SessionFile);
    // 16 is the length of "<ACTIVEACTION>1<" (14 characters of tag, then "1" and "<"), so the
    // replacement has the same length and only the value changes to 7.
    text.replace(text.find("<ACTIVEACTION>1<"), 16, "<ACTIVEACTION>7<");
    test::WriteFile(SessionFile, text);
    QString said;
    ModalSteps steps;
    steps.ThenOn<QMessageBox>([&](QMessageBox* box) {
        said = box->text();
        ClickButton(box, "OK");
    });
    // An empty /a keeps the set's damaged action; the run is refused with status 1 and a message
    // instead of running.
    EXPECT_EQ(RunStart({"/f", SessionFile, "/s", "Home", "/a", "", "/e"}, Services, Sounds), 1);
    EXPECT_TRUE(said.contains("neither Backup nor Restore")) << said.toStdString();
    // The refusal happens before any copying, so no backup folder exists.
    EXPECT_FALSE(std::filesystem::exists(P("home/Corvane Backups")));
}

} // namespace
} // namespace corvane::gui
