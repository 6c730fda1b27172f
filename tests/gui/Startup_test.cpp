// Starts with a display: the main window opens on the session the start asked for, the file
// type question comes once per version, and two real programs started one after the other
// leave one running, which opens what the second was started with.
#include "app/MainApp.h"
#include "gui/GuiRunner.h"
#include "gui/main/MainDlg.h"
#include "platform/RegistryStore.h"
#include "session/Session.h"
#include "settings/RegistryKey.h"
#include "support/ModalSteps.h"
#include "support/RecordingSounds.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvane::gui {
namespace {

using test::ClickButton;
using test::ModalSteps;

std::string SessionText(const std::string& setName) {
    return "<?xml version=\"1.0\"?>\n<SESSION version=\"003\">\n<ACTIVESET>0</ACTIVESET>\n"
           "<SET>\n<NAME>" +
           setName +
           "</NAME>\n<ACTIVEACTION>0</ACTIVEACTION>\n<LASTDESTINATIONFOLDER/>\n</SET>\n"
           "</SESSION>\n";
}

void WriteVersion(const std::string& version) {
    CRegistryKey key;
    key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName);
    key.WriteString("Version", version);
    key.Close();
}

struct StartupTest : test::TempDirTest {
    CServices Services = test::TestServices();
    test::RecordingSounds Sounds;

    void SetUp() override {
        TempDirTest::SetUp();
        WriteVersion(CMainApp::VersionText);
        WriteLastSession("");
        test::WriteFile(P("home.cvn"), SessionText("Home"));
        test::WriteFile(P("last.cvn"), SessionText("Last"));
    }

    // Starts with `args`; once the main window is up, closes it as File > Exit does. The close
    // records the session the window had open as the last session, which is returned.
    std::string StartAndClose(const std::vector<std::string>& args) {
        ModalSteps steps;
        steps.ThenOn<CMainDlg>([](CMainDlg* window) { EXPECT_TRUE(window->RequestClose()); });
        EXPECT_EQ(RunStart(args, Services, Sounds), 0);
        EXPECT_TRUE(steps.AllDone());
        return ReadLastSession();
    }

    void SetScheduler(bool active) {
        CSettings settings(Services.Registry, Services.ProgramPath);
        settings.SchedulerActive = active;
        ASSERT_FALSE(settings.UpdateAutostart());
    }
};

TEST_F(StartupTest, TheWindowOpensOnTheSessionTheStartAskedFor) {
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        bool Scheduler;
        std::string Expected; // the session the window had open
    };
    const Case cases[] = {
        {"session file, the rest ignored", {S("home.cvn"), "/e"}, false, S("home.cvn")},
        {"autostart form", {"/I"}, false, S("last.cvn")},
        {"no argument, scheduler active", {}, true, S("last.cvn")},
        {"no argument, no scheduler", {}, false, ""},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.Name);
        SetScheduler(each.Scheduler);
        WriteLastSession(S("last.cvn"));
        EXPECT_EQ(StartAndClose(each.Args), each.Expected);
    }
    SetScheduler(false);
}

TEST_F(StartupTest, TheFileTypeQuestionComesOncePerVersion) {
    WriteVersion("1.0.0");
    QStringList asked;
    ModalSteps steps;
    steps
        .ThenOn<QMessageBox>([&](QMessageBox* box) {
            asked << box->text();
            ClickButton(box, "No");
        })
        .ThenOn<CMainDlg>([](CMainDlg* window) { window->RequestClose(); });
    EXPECT_EQ(RunStart({S("home.cvn")}, Services, Sounds), 0);
    EXPECT_EQ(
        asked,
        QStringList{"Do you want files of type .CVN to be assigned to Corvane (recommended)?"});
    // The next start of the same version asks nothing before its window.
    EXPECT_EQ(StartAndClose({S("home.cvn")}), S("home.cvn"));
}

// A damaged settings line is told in a window once: the store is repaired by then, so the
// next start says nothing.
TEST_F(StartupTest, DamagedSettingsAreToldOnceInAWindow) {
    const std::filesystem::path store = RegistryStore::UserStorePath();
    test::WriteFile(store, test::ReadFile(store) +
                               "\n[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings"
                               "\\General]\n\"TooltipDelay\"=dword:5OO\n");
    QStringList captions, texts;
    int windows = 0;
    const auto start = [&] {
        ModalSteps steps;
        // Whichever comes first; a main window ends the start.
        const auto act = [&](QWidget* shown) {
            if (auto* box = qobject_cast<QMessageBox*>(shown)) {
                captions << box->windowTitle();
                texts << box->text();
                ClickButton(box, "OK");
            } else if (auto* window = qobject_cast<CMainDlg*>(shown)) {
                ++windows;
                window->RequestClose();
            }
        };
        const auto either = [](QWidget* shown) {
            return qobject_cast<QMessageBox*>(shown) || qobject_cast<CMainDlg*>(shown);
        };
        steps.Then(either, act).Then(either, act);
        EXPECT_EQ(RunStart({S("home.cvn")}, Services, Sounds), 0);
    };
    start();
    EXPECT_EQ(windows, 1);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(captions, QStringList{"Corvane"});
    EXPECT_TRUE(texts[0].contains("1 damaged line (line ")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(".bad")) << texts[0].toStdString();

    start();
    EXPECT_EQ(windows, 2);
    EXPECT_EQ(texts.size(), 1); // nothing told again
    std::filesystem::remove(store.string() + ".bad");
}

TEST_F(StartupTest, ACommandLineWithoutExecuteEndsWithoutAWindow) {
    int windows = 0;
    ModalSteps steps;
    steps.ThenOn<CMainDlg>([&](CMainDlg* window) {
        ++windows;
        window->RequestClose();
    });
    EXPECT_EQ(RunStart({"/f", S("home.cvn"), "/s", "home", "/a", "backup", "/d"}, Services, Sounds),
              0);
    QTest::qWait(50);
    EXPECT_EQ(windows, 0);
}

// Two real programs under the offscreen platform, with their own HOME and runtime folder.
struct TwoProgramsTest : test::TempDirTest {
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    QString Program;

    void SetUp() override {
        TempDirTest::SetUp();
        // CORVANE_PROGRAM, else the build's corvane beside tests/; with a display it becomes
        // the program with windows beside it.
        const char* program = std::getenv("CORVANE_PROGRAM");
        Program =
            program && *program
                ? QString::fromLocal8Bit(program)
                : QString::fromStdString(
                      (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                       "corvane")
                          .string());
        std::filesystem::create_directories(P("home/.config/Marrowfield"));
        std::filesystem::create_directories(P("run"));
        std::filesystem::permissions(P("run"), std::filesystem::perms::owner_all);
        std::filesystem::permissions(P("home/.config/Marrowfield"),
                                     std::filesystem::perms::owner_all);
        // Not a first start: no file type question.
        test::WriteFile(P("home/.config/Marrowfield/Corvane.reg"),
                        std::string("Windows Registry Editor Version 5.00\n\n"
                                    "[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Info]\n"
                                    "\"Version\"=\"") +
                            CMainApp::VersionText + "\"\n");
        std::filesystem::permissions(P("home/.config/Marrowfield/Corvane.reg"),
                                     std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write);
        test::WriteFile(P("first.cvn"), SessionText("First"));
        test::WriteFile(P("second.cvn"), SessionText("Second"));

        for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                 "WAYLAND_DISPLAY", "XDG_CONFIG_HOME"})
            Environment.remove(QString::fromLatin1(name));
        Environment.insert("HOME", QString::fromStdString(S("home")));
        Environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(S("run")));
        // A display to be found, drawn on by the offscreen platform.
        Environment.insert("DISPLAY", ":corvane-test");
        Environment.insert("QT_QPA_PLATFORM", "offscreen");
        Environment.insert("CORVANE_TEST_CLOSE_AFTER_HANDOVER", "1");
    }

    void Start(QProcess& process, const QString& argument) {
        Start(process, QStringList{argument});
    }
    void Start(QProcess& process, const QStringList& arguments) {
        process.setProcessEnvironment(Environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(Program, arguments);
        ASSERT_TRUE(process.waitForStarted());
    }
    void WaitUntilListening() {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QLocalSocket probe;
                probe.connectToServer(QString::fromStdString(S("run/corvane")));
                return probe.waitForConnected(100);
            },
            20000));
    }

    std::string Registry() const {
        return test::ReadFile(P("home/.config/Marrowfield/Corvane.reg"));
    }

    // A bound socket nobody listens on: what a crashed first program leaves behind.
    void LeaveStaleSocket() {
        const std::string path = S("run/corvane");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }

    void SecondStartHandsItsSessionToTheFirst() {
        QProcess first;
        Start(first, QString::fromStdString(S("first.cvn")));
        // The first is ready for later starts once it listens (a stale socket file may be
        // there from the start, so only an answer counts).
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QLocalSocket probe;
                probe.connectToServer(QString::fromStdString(S("run/corvane")));
                return probe.waitForConnected(100);
            },
            20000));

        QProcess second;
        Start(second, QString::fromStdString(S("second.cvn")));
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);

        // The first opened the second's session and, closing, recorded it as the last one.
        if (!first.waitForFinished(20000))
            first.kill();
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.exitCode(), 0);
        EXPECT_NE(Registry().find("\"LastSession\"=\"" + S("second.cvn") + "\""), std::string::npos)
            << Registry();
    }
};

TEST_F(TwoProgramsTest, ASecondStartHandsItsSessionFileToTheFirstAndEnds) {
    SecondStartHandsItsSessionToTheFirst();
}

TEST_F(TwoProgramsTest, ASocketLeftByACrashedProgramIsTakenOver) {
    LeaveStaleSocket();
    SecondStartHandsItsSessionToTheFirst();
}

// A command line given while the window is open runs in the process it was given to, which
// reports the run in its exit status; the open window is left alone.
TEST_F(TwoProgramsTest, ACommandLineRunWhileTheWindowIsOpenRunsAndReportsItself) {
    test::WriteFile(P("docs/letter.txt"), "Dear Ann,");
    test::WriteFile(
        P("home.cvn"),
        "<?xml version=\"1.0\"?>\n<SESSION version=\"003\">\n<ACTIVESET>0</ACTIVESET>\n"
        "<SET>\n<NAME>Home</NAME>\n<ACTIVEACTION>0</ACTIVEACTION>\n"
        "<LASTDESTINATIONFOLDER/>\n<BACKUP>\n<SOURCEFOLDER>" +
            S("docs") + "</SOURCEFOLDER>\n<DESTINATIONFOLDER>" + S("backups") +
            "</DESTINATIONFOLDER>\n<EXCLUDEFOLDERS/>\n<INCLUDEFILES>*.*</INCLUDEFILES>\n"
            "<EXCLUDEFILES/>\n<RECURSIVE>1</RECURSIVE>\n</BACKUP>\n</SET>\n</SESSION>\n");
    QProcess first;
    Start(first, QString::fromStdString(S("first.cvn")));
    WaitUntilListening();

    QProcess run;
    Start(run, {"/f", QString::fromStdString(S("home.cvn")), "/s", "Home", "/a", "backup", "/e"});
    ASSERT_TRUE(run.waitForFinished(20000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(test::ReadFile(P("backups/docs/letter.txt")), "Dear Ann,");
    // The first is still there for later starts.
    EXPECT_EQ(first.state(), QProcess::Running);
    QLocalSocket probe;
    probe.connectToServer(QString::fromStdString(S("run/corvane")));
    EXPECT_TRUE(probe.waitForConnected(1000));
    first.terminate();
    if (!first.waitForFinished(20000))
        first.kill();
}

// SIGTERM (a logout, `systemctl stop`) to the windowed program with no run: it ends as a
// normal exit at once, asking nothing, instead of dying by the signal.
TEST_F(TwoProgramsTest, TerminateSignalEndsTheIdleProgram) {
    QProcess program;
    Start(program, QString::fromStdString(S("first.cvn")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QLocalSocket probe;
            probe.connectToServer(QString::fromStdString(S("run/corvane")));
            return probe.waitForConnected(100);
        },
        20000));
    program.terminate();
    if (!program.waitForFinished(20000))
        program.kill();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
} // namespace corvane::gui
