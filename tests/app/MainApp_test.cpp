// Start-up of the application object without windows: the kinds of start, the command-line
// parse with its session file and set, /d, and the command-line run with /q and /c.
#include "app/MainApp.h"
#include "platform/VersionNumber.h"

#include "app/ConsoleSessionUi.h"
#include "settings/RegistryKey.h"
#include "support/ScriptedActionUi.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

namespace corvane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Stands in for the dialogs: each message, help or question is recorded as one prefixed string in
// call order, so a test can compare the whole sequence at once. AskRunAction answers with
// RunAnswer, and the file-type question is always declined.
class AppUi : public test::ScriptedActionUi {
  public:
    void ShowInformation(const std::string& text) override { Shown.push_back("info: " + text); }
    void ShowMessage(const std::string& text) override { Shown.push_back("message: " + text); }
    void ShowError(const std::string& text) override { Shown.push_back("error: " + text); }
    void ShowCommandLineHelp(const std::string& caption, const std::string&) override {
        Shown.push_back("help: " + caption);
    }
    bool AskRunAction(const std::string& text) override {
        Shown.push_back("ask: " + text);
        return RunAnswer;
    }
    bool AskAssociateFileType(const std::string& text) override {
        Shown.push_back("ask: " + text);
        return false;
    }

    std::vector<std::string> Shown;
    bool RunAnswer = true;
};

// Each test starts from a saved session with two sets: Home at index 0 and Work at index 1. Both
// back up src/Docs, which holds a.txt, into backup. Work is the active set and its action is
// restore. SavedText keeps the file's bytes so a test can prove the file was not rewritten.
class MainAppTest : public test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        test::WriteFile(P("src/Docs/a.txt"), "alpha");
        std::filesystem::create_directories(P("backup"));
        SessionFile = S("work.cvn");

        CSession session;
        for (const char* name : {"Home", "Work"}) {
            CSet set;
            set.Name = name;
            CBackup entry;
            entry.SourceFolder = S("src/Docs");
            entry.DestinationFolder = S("backup");
            entry.IncludeFiles = "*.*";
            set.AddBackup(entry);
            session.AddSet(set);
        }
        // Home keeps the default action, backup (number 0), while Work restores (number 1); the /d
        // test and the test of a named set without /a read these two numbers back.
        session.SetAt(1).ActiveAction = ActionKind::Restore; // the active set (Work) restores
        session.ActiveSet = 1;
        session.FileName = SessionFile;
        // Saving must return 0 or every test would run against a session file that is not there.
        ASSERT_EQ(session.Save(SessionUiOut), 0);
        SavedText = test::ReadFile(SessionFile);
    }

    // With windows off, Startup only decides which kind of start this is. Ui gets the dialogs, and
    // the console session UI gets the messages of loading a session.
    StartupResult Start(const std::vector<std::string>& args) {
        return App.Startup(args, Ui, SessionUiOut, /*withWindows=*/false);
    }

    // Messages about a session file go here instead of to Ui; the damaged-file test searches this
    // text.
    std::ostringstream Console;
    ConsoleSessionUi SessionUiOut{Console};
    AppUi Ui;
    // Services is declared before App, so it is already built when App is constructed from it
    // (members initialise in declaration order).
    CServices Services = test::TestServices();
    CMainApp App{Services};
    std::string SessionFile;
    std::string SavedText;
};

// "HOME" finds the set "Home", so set names match without regard to case; RunSet 0 and RunAction 0
// mean Home and backup.
TEST_F(MainAppTest, CommandLineRunWithReport) {
    ASSERT_EQ(Start({"/f", SessionFile, "/s", "HOME", "/a", "Backup", "/e", "/c"}),
              StartupResult::CommandLineRun);
    EXPECT_TRUE(App.CommandLine.Accepted);
    EXPECT_EQ(App.CommandLine.RunSet, 0);
    EXPECT_EQ(App.CommandLine.RunAction, 0);

    // The run copies a.txt and reports completion once. It leaves the action counter at 0 and does
    // not save the session.
    App.RunCommandLineAction(Ui);
    EXPECT_EQ(test::ReadFile(P("backup/Docs/a.txt")), "alpha");
    EXPECT_THAT(Ui.Shown, ElementsAre("info: Action has completed!"));
    EXPECT_EQ(App.ActionRunning.load(), 0);
    // The run does not make the named set the active one.
    EXPECT_EQ(App.Session.ActiveSet, 1);
    EXPECT_EQ(test::ReadFile(SessionFile), SavedText);
}

// With /q the question comes first; a "no" ends the run before any file is copied, so only the
// question is shown.
TEST_F(MainAppTest, AskFirstAnsweredNoRunsNothing) {
    Ui.RunAnswer = false;
    ASSERT_EQ(Start({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e", "/q", "/c"}),
              StartupResult::CommandLineRun);
    App.RunCommandLineAction(Ui);
    EXPECT_THAT(Ui.Shown, ElementsAre("ask: Are you sure you want to run action?"));
    EXPECT_FALSE(std::filesystem::exists(P("backup/Docs")));
}

// Home is index 0. No /a is given, so RunAction 1 comes from the active set Work, whose action is
// restore.
TEST_F(MainAppTest, NamedSetTakesTheActionOfTheActiveSet) {
    // The last /s wins; the action is still that of the active set (Work: restore).
    ASSERT_EQ(Start({"/f", SessionFile, "/s", "Work", "/e", "/s", "Home"}),
              StartupResult::CommandLineRun);
    EXPECT_EQ(App.CommandLine.RunSet, 0);
    EXPECT_EQ(App.CommandLine.RunAction, 1);
}

// One refused or ended start: its arguments, the kind of start it must give, and the single dialog
// line it must show.
struct RefusalCase {
    const char* Name;
    std::vector<std::string> Args; // "@" stands for the session file
    StartupResult Result;
    std::string Shown;
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.Name;
}

class RefusalTest : public MainAppTest, public ::testing::WithParamInterface<RefusalCase> {};

// The placeholders are swapped for real paths. The first '@' in the expected text is replaced too,
// so the missing-file message can name the path of this test's temporary folder.
TEST_P(RefusalTest, ShowsItsMessageAndChangesNothing) {
    std::vector<std::string> args = GetParam().Args;
    for (std::string& arg : args) {
        if (arg == "@")
            arg = SessionFile;
        else if (arg == "@missing")
            arg = S("missing.cvn");
    }
    std::string shown = GetParam().Shown;
    const auto at = shown.find('@');
    if (at != std::string::npos)
        shown.replace(at, 1, S("missing.cvn"));

    // Every case shows exactly one dialog, leaves the command line unaccepted, leaves the session
    // file as it was and copies nothing.
    EXPECT_EQ(Start(args), GetParam().Result);
    EXPECT_THAT(Ui.Shown, ElementsAre(shown));
    EXPECT_FALSE(App.CommandLine.Accepted);
    EXPECT_EQ(test::ReadFile(SessionFile), SavedText);
    EXPECT_FALSE(std::filesystem::exists(P("backup/Docs")));
}

// TwoValueOptions has no /s and TrailingValueOption gives /a no value, so both refuse with the
// help. --help shows the same help but ends instead of refusing. UnknownAction carries /d, so a
// bad action name also stops the default from being saved.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(RefusalCase{"TwoValueOptions",
                                  {"/f", "@", "/a", "restore", "/e"},
                                  StartupResult::Refused,
                                  "help: Commandline Help"},
                      RefusalCase{"TrailingValueOption",
                                  {"/f", "@", "/s", "Home", "/e", "/a"},
                                  StartupResult::Refused,
                                  "help: Commandline Help"},
                      RefusalCase{
                          "HelpAskedFor", {"--help"}, StartupResult::End, "help: Commandline Help"},
                      RefusalCase{"MissingSessionFile",
                                  {"/f", "@missing", "/s", "Home", "/a", "backup", "/e"},
                                  StartupResult::Refused,
                                  "message: Failed to open session '@'."},
                      RefusalCase{"UnknownSet",
                                  {"/f", "@", "/s", "Play", "/a", "backup", "/e"},
                                  StartupResult::Refused,
                                  "error: Set name 'Play' does not exist in session file."},
                      RefusalCase{"UnknownAction",
                                  {"/f", "@", "/s", "Home", "/a", "restor", "/e", "/d"},
                                  StartupResult::Refused,
                                  "error: Action name 'restor' is neither backup nor restore."}),
    [](const auto& info) { return std::string(info.param.Name); });

// A damaged session named by /f is said to be damaged, not taken for a set name typed wrong.
TEST_F(MainAppTest, DamagedSessionFileIsSaidToBeDamaged) {
    // Half of the saved text cuts the file off in mid-content, so loading fails on a line. The
    // report goes to the console, and Ui shows nothing.
    test::WriteFile(SessionFile, SavedText.substr(0, SavedText.size() / 2));
    EXPECT_EQ(Start({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"}),
              StartupResult::Refused);
    EXPECT_THAT(Ui.Shown, IsEmpty());
    EXPECT_NE(Console.str().find("The session file '" + SessionFile + "' is damaged (line "),
              std::string::npos)
        << Console.str();
    EXPECT_FALSE(std::filesystem::exists(P("backup/Docs")));
}

// /d without /e makes Home (matched from "home") the active set with backup as its action, saves
// the file and ends without running; Work keeps its restore.
TEST_F(MainAppTest, MakeDefaultWithoutExecuteSavesAndEnds) {
    ASSERT_EQ(Start({"/f", SessionFile, "/s", "home", "/a", "backup", "/d"}), StartupResult::End);
    EXPECT_THAT(Ui.Shown, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(P("backup/Docs")));

    CSession saved;
    ASSERT_EQ(saved.Load(SessionUiOut, SessionFile), 0);
    EXPECT_EQ(saved.ActiveSet, 0);
    EXPECT_EQ(ActionNumber(saved.SetAt(0).ActiveAction), 0);
    EXPECT_EQ(ActionNumber(saved.SetAt(1).ActiveAction), 1);
}

// A first argument that is not an option is taken as the session to open; the /e after it is not
// parsed, so nothing is executed.
TEST_F(MainAppTest, FirstArgumentSessionFileIgnoresTheRest) {
    EXPECT_EQ(Start({SessionFile, "/e"}), StartupResult::MainWindow);
    EXPECT_EQ(App.Session.FileName, SessionFile);
    EXPECT_EQ(App.Session.SetCount(), 2);
    EXPECT_FALSE(App.CommandLine.Execute);
    EXPECT_FALSE(App.CommandLine.Accepted);
}

// A first argument that cannot be opened still leads to the main window, after one message.
TEST_F(MainAppTest, UnopenableFirstArgumentStartsWithAMessage) {
    EXPECT_EQ(Start({S("missing.cvn")}), StartupResult::MainWindow);
    EXPECT_THAT(Ui.Shown,
                ElementsAre("message: Failed to open session '" + S("missing.cvn") + "'."));
}

// The /I form ignores the path given with it and opens the LastSession value from the Info key
// instead.
TEST_F(MainAppTest, AutostartFormOpensTheLastSession) {
    CRegistryKey key;
    ASSERT_EQ(key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName), 0);
    key.WriteString("LastSession", SessionFile);
    key.Close();
    EXPECT_EQ(Start({"/I", S("other.cvn")}), StartupResult::MainWindow);
    EXPECT_EQ(App.Session.FileName, SessionFile);
    EXPECT_EQ(App.Session.SetCount(), 2);
}

// Each pass writes the scheduler state and builds a fresh app that reads it back. Only when the
// scheduler is active does the last session open; otherwise the app starts with a new, unnamed
// session of one "Default Set". Neither kind of start shows a dialog or leaves the session
// modified.
TEST_F(MainAppTest, PlainStartOpensTheLastSessionOnlyWhileTheSchedulerIsActive) {
    WriteLastSession(SessionFile);
    for (const bool scheduler : {false, true}) {
        CSettings settings(Services.Registry, Services.ProgramPath);
        settings.SchedulerActive = scheduler;
        ASSERT_FALSE(settings.UpdateAutostart());
        CMainApp app(Services);
        EXPECT_EQ(app.Startup({}, Ui, SessionUiOut, /*withWindows=*/false),
                  StartupResult::MainWindow);
        EXPECT_EQ(app.Settings.SchedulerActive, scheduler);
        if (scheduler) {
            EXPECT_EQ(app.Session.FileName, SessionFile);
            EXPECT_EQ(app.Session.SetCount(), 2);
        } else {
            EXPECT_EQ(app.Session.FileName, "");
            ASSERT_EQ(app.Session.SetCount(), 1);
            EXPECT_EQ(app.Session.SetAt(0).Name, "Default Set");
        }
        EXPECT_FALSE(app.Session.IsModified());
    }
    EXPECT_THAT(Ui.Shown, IsEmpty());
}

// Without a folder of the user's own for the settings the program says so, and keeps them
// nowhere else (not in /tmp, not in the working folder).
TEST_F(MainAppTest, StartWithoutAFolderForTheSettingsSaysSo) {
    // The working folder is changed to an empty one so that any fallback write there would show;
    // it is changed back at the end.
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::filesystem::create_directories(P("cwd"));
    std::filesystem::current_path(P("cwd"));
    // With both variables cleared, the store has no folder of the user's to keep its file in.
    test::ScopedEnvironment environment;
    environment.Set("HOME", nullptr);
    environment.Set("XDG_CONFIG_HOME", nullptr);
    // These are the fallback places the store must not use. Since they may exist before the test,
    // their absence is only checked when they were absent at the start.
    const auto inTmp = [] {
        return std::filesystem::exists("/tmp/Marrowfield/Corvane.reg") ||
               std::filesystem::exists("/tmp/.config/autostart/corvane.desktop");
    };
    const bool inTmpBefore = inTmp();
    {
        // The user's own store replaces the test registry, so the store has to find its folder
        // from the environment.
        CServices services = Services;
        services.Registry = RegistryStore::UserStore();
        CMainApp app(services);
        EXPECT_EQ(app.Startup({}, Ui, SessionUiOut, /*withWindows=*/false),
                  StartupResult::MainWindow);
        EXPECT_THAT(Ui.Shown, ElementsAre("message: Corvane cannot keep its settings: neither "
                                          "XDG_CONFIG_HOME nor HOME names a folder for the "
                                          "settings. Settings are not saved."));
        app.Settings.SchedulerActive = true;
        // Both writes fail with their own error instead of falling back to another place.
        EXPECT_EQ(app.Settings.Save(), StoreError::NoConfigFolder);
        EXPECT_EQ(WriteLastSession(SessionFile), kErrorRegistryIoFailed);
    }
    EXPECT_TRUE(std::filesystem::is_empty(P("cwd")));
    if (!inTmpBefore) {
        EXPECT_FALSE(inTmp());
    }
    std::filesystem::current_path(workingFolder);
}

// The message names the folder that holds the store file, not the file: from
// ".../Marrowfield/Corvane.reg" it shows "(/home/ann/.config/Marrowfield)".
TEST(StoreRefusedMessageTest, NamesTheFolderOfAnotherUser) {
    EXPECT_EQ(StoreRefusedMessage(make_error_code(StoreError::ForeignFolder),
                                  "/home/ann/.config/Marrowfield/Corvane.reg"),
              "Corvane cannot keep its settings: the settings folder belongs to another user "
              "(/home/ann/.config/Marrowfield). Settings are not saved.");
}

// The stored version 1.2.0 differs from the program's, so the first check asks about the file type
// and then stores the current version. The second check finds them equal and does not ask. The
// version is stored even though the question was declined.
TEST_F(MainAppTest, FileTypeQuestionOncePerVersion) {
    CRegistryKey key;
    key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName);
    key.WriteString("Version", "1.2.0");
    key.Close();

    App.VersionCheck(Ui);
    App.VersionCheck(Ui);
    EXPECT_THAT(Ui.Shown,
                ElementsAre("ask: Do you want files of type .CVN to be assigned to Corvane "
                            "(recommended)?"));
    std::string version;
    key.Open(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName);
    key.ReadString("Version", version, "0");
    EXPECT_EQ(version, VersionNumber);
}

// A keyring in memory, for the start-up's move of the mail password.
class MemoryVault final : public PasswordVault {
  public:
    // Finds the password stored under the account; an unknown account gives NotFound and leaves
    // password unchanged.
    VaultResult Lookup(const std::string& account, std::string& password) override {
        const auto found = Kept.find(account);
        if (found == Kept.end())
            return VaultResult::NotFound;
        password = found->second;
        return VaultResult::Done;
    }
    VaultResult Store(const std::string& account, const std::string& password) override {
        Kept[account] = password;
        return VaultResult::Done;
    }
    // erase returns how many entries it removed, so clearing an account never stored gives
    // NotFound.
    VaultResult Clear(const std::string& account) override {
        return Kept.erase(account) ? VaultResult::Done : VaultResult::NotFound;
    }
    std::map<std::string, std::string> Kept;
};

// The settings file first holds the mail password. Both starts share one vault: the first moves
// the password under "server:login" and drops it from the file; the second finds it already there.
TEST_F(MainAppTest, StartMovesAStoredMailPasswordIntoTheKeyringOnceWithALogLine) {
    const std::string log = S("corvane.log");
    {
        CSettings settings(Services.Registry, Services.ProgramPath);
        settings.LogActivate = true;
        settings.LogFileName = log;
        settings.SMTPServer = "mail.example.org";
        settings.SMTPLogin = "ann";
        settings.SMTPPassword = "s3cret pass";
        ASSERT_FALSE(settings.Save());
    }
    const std::filesystem::path store = Services.Registry.Path();
    // Proves the password really was in the settings file before any start, so its absence later
    // means it was moved.
    ASSERT_NE(test::ReadFile(store).find("\"SMTPPassword\""), std::string::npos);

    // A shared pointer lets both starts and the final check see the same map.
    const auto vault = std::make_shared<MemoryVault>();
    for (int start = 0; start < 2; ++start) {
        CMainApp app(Services);
        app.Settings.Vault = vault;
        ASSERT_EQ(app.Startup({}, Ui, SessionUiOut, /*withWindows=*/false),
                  StartupResult::MainWindow);
        EXPECT_EQ(app.Settings.GetSMTPPassword(), "s3cret pass") << "start " << start;
        EXPECT_TRUE(app.Settings.PasswordInVault());
    }
    EXPECT_EQ(vault->Kept,
              (std::map<std::string, std::string>{{"mail.example.org:ann", "s3cret pass"}}));
    EXPECT_EQ(test::ReadFile(store).find("SMTPPassword"), std::string::npos);
    const std::string logText = test::ReadFile(log);
    EXPECT_NE(logText.find("moved from the settings file to the desktop's keyring"),
              std::string::npos)
        << logText;
    // find and rfind agree only when "keyring" occurs at most once; with the check above it occurs
    // exactly once, so the second start wrote no log line about the move.
    EXPECT_EQ(logText.find("keyring"), logText.rfind("keyring"))
        << "logged on the first start only";
    EXPECT_EQ(logText.find("s3cret"), std::string::npos) << "never the password itself";
}

} // namespace
} // namespace corvane
