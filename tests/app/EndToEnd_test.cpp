// The real program as a child process without a display: a command-line backup and restore of
// a session file, checked in the trees and the log, and the starts it refuses.
#include "app/JsonText.h"
#include "platform/FileCopy.h"
#include "platform/RunLock.h"
#include "platform/Version.h"
#include "support/TestEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace fs = std::filesystem;

// The program under test: CORVANE_PROGRAM under ctest, else the build's corvane beside tests/.
std::string ProgramPath() {
    // CORVANE_PROGRAM wins only when it is set and non-empty; an empty value falls through to the
    // path beside the test binary.
    if (const char* program = std::getenv("CORVANE_PROGRAM"); program && *program)
        return program;
    // /proc/self/exe names the running test binary; two parent_path calls climb to the folder that
    // holds the folder of that binary, where corvane is expected.
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "corvane").string();
}

// Status stays -1 unless the child exited normally; Err holds stdout and stderr together, as one
// file captured them.
struct ChildResult {
    int Status = -1;
    std::string Err;
};

// Starts the program with `args` under `home` (HOME and the XDG folders), no display, and
// stdout and stderr both going to `home`/program-output.txt; `asNobody` runs it as the
// unprivileged user.
pid_t StartCorvane(const std::vector<std::string>& args, const fs::path& home,
                   bool asNobody = false) {
    // Both streams go into one file under home, so the tests compare the interleaved text in the
    // order the program wrote it.
    const fs::path output = home / "program-output.txt";
    const std::string program = ProgramPath();
    std::vector<std::string> prefix;
    // setpriv changes the real and effective user and group to nobody and nogroup and drops
    // supplementary groups before it runs the program; "--" ends setpriv's own options.
    if (asNobody)
        prefix = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    // argv is built before fork, so its pointers into prefix, program and args stay valid in the
    // child's copy of this frame; execvp takes char* but does not modify the strings, hence the
    // const_cast.
    std::vector<char*> argv;
    for (std::string& word : prefix)
        argv.push_back(word.data());
    // With the prefix in front, the program path becomes the command that setpriv runs rather than
    // argv[0].
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        // The environment is changed only in the child (pid 0), so the test process keeps its own
        // HOME.
        setenv("HOME", home.c_str(), 1);
        // The XDG folders point below home, so the settings file under .config, any trash under
        // .local/share and any cache stay inside the temporary tree.
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        // Clearing both display variables makes the program take its console path, which is what
        // produces the bracketed answers the tests expect on the stream.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // O_TRUNC makes each run's output replace the previous run's, so WaitCorvane reads only
        // this run.
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        // argv[0] is "setpriv", looked up on PATH, or the program path; _exit(127) is reached only
        // when exec fails and skips the forked copy's atexit handlers and buffered gtest output.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for a program StartCorvane started under `home`: its exit status (-1 when it did not
// exit normally) and what it wrote.
ChildResult WaitCorvane(pid_t pid, const fs::path& home) {
    ChildResult result;
    int status = 0;
    // A failed fork (negative pid), a failed waitpid or death by a signal all leave Status at -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.Status = WEXITSTATUS(status);
    // The output is read even when the status is unknown, so failing assertions can still print
    // what the program said.
    result.Err = test::ReadFile(home / "program-output.txt");
    return result;
}

// Runs the program to its end (see StartCorvane).
ChildResult RunCorvane(const std::vector<std::string>& args, const fs::path& home,
                       bool asNobody = false) {
    return WaitCorvane(StartCorvane(args, home, asNobody), home);
}

// One log record: Kind and Action are the second and third tab-separated fields, and Message is
// everything after the third tab.
struct LogLine {
    std::string Kind, Action, Message;
};

class EndToEndTest : public test::TempDirTest {
  protected:
    // Logging on into LogFile, through the registry file as a user would edit it, with the
    // given values under the Settings\Actions key.
    void WriteSettings(const std::string& actions = "") {
        // The settings file is a registry export with CRLF line ends, written where the child
        // finds it through XDG_CONFIG_HOME.
        std::string text =
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\General]\r\n"
            "\"LogActivate\"=dword:00000001\r\n"
            "\"LogFileName\"=\"" +
            LogFile.string() + "\"\r\n";
        // The Actions section is added only when values are given; callers pass whole value lines,
        // each ending in CRLF.
        if (!actions.empty())
            text +=
                "\r\n[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\Actions]\r\n" +
                actions;
        // The file is rewritten on every call, so a later call replaces all earlier values; a call
        // without BackupDelete turns it off again.
        test::WriteFile(Home / ".config/Marrowfield/Corvane.reg", text);
    }

    // The home folder and everything in it belong to "nobody", who can reach it through Dir.
    void GiveHomeToNobody() {
        const passwd* nobody = getpwnam("nobody");
        const group* nogroup = getgrnam("nogroup");
        ASSERT_TRUE(nobody && nogroup);
        // fs::permissions replaces the whole mode here: owner rwx, group and others r-x, enough
        // for nobody to pass through Dir into Home but not to create files in Dir.
        fs::permissions(Dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                 fs::perms::group_read | fs::perms::others_read);
        // lchown changes a symbolic link itself rather than its target, so no link under Home
        // hands ownership of anything outside it to nobody.
        ASSERT_EQ(lchown(Home.c_str(), nobody->pw_uid, nogroup->gr_gid), 0);
        // recursive_directory_iterator does not follow directory links by default, so the walk
        // stays inside Home.
        for (const auto& item : fs::recursive_directory_iterator(Home))
            ASSERT_EQ(lchown(item.path().c_str(), nobody->pw_uid, nogroup->gr_gid), 0);
    }

    void SetUp() override {
        TempDirTest::SetUp();
        Home = P("home");
        LogFile = P("corvane.log");
        // Every test starts with logging on into LogFile; tests that need more call WriteSettings
        // again.
        WriteSettings();
        // A session file as written by the program: folders relative to %HOME%.
        SessionFile = S("home.cvn");
        test::WriteFile(SessionFile,
                        "<?xml version=\"1.0\"?>\r\n<SESSION version=\"003\">\r\n"
                        "<ACTIVESET>0</ACTIVESET>\r\n<SET>\r\n<NAME>Home</NAME>\r\n"
                        "<ACTIVEACTION>0</ACTIVEACTION>\r\n<LASTDESTINATIONFOLDER/>\r\n"
                        "<BACKUP>\r\n<SOURCEFOLDER>%HOME%/Documents</SOURCEFOLDER>\r\n"
                        "<DESTINATIONFOLDER>%HOME%/Corvane Backups</DESTINATIONFOLDER>\r\n"
                        "<EXCLUDEFOLDERS/>\r\n<INCLUDEFILES>*.*</INCLUDEFILES>\r\n"
                        "<EXCLUDEFILES>*.tmp</EXCLUDEFILES>\r\n<RECURSIVE>1</RECURSIVE>\r\n"
                        "</BACKUP>\r\n<SCHEDULER>\r\n<ACTIVE>0</ACTIVE>\r\n<ACTION>0</ACTION>\r\n"
                        "<CONDITION>1</CONDITION>\r\n<HOURLYMINUTES>0</HOURLYMINUTES>\r\n"
                        "<DAILYHOUR>0</DAILYHOUR>\r\n<DAILYMINUTE>0</DAILYMINUTE>\r\n"
                        "<WEEKLYHOUR>0</WEEKLYHOUR>\r\n<WEEKLYMINUTE>0</WEEKLYMINUTE>\r\n"
                        "<MONTHLYHOUR>0</MONTHLYHOUR>\r\n<MONTHLYMINUTE>0</MONTHLYMINUTE>\r\n"
                        "<WEEKDAY>0</WEEKDAY>\r\n<MONTHDAY>0</MONTHDAY>\r\n"
                        "<SENDEMAIL>0</SENDEMAIL>\r\n<EMAIL/>\r\n</SCHEDULER>\r\n</SET>\r\n"
                        "</SESSION>\r\n");
        // The backed-up bytes add up to 13: "Dear Ann," is 9 and "meow" is 4, while draft.tmp is
        // left out by the *.tmp exclusion.
        test::WriteFile(Home / "Documents/letter.txt", "Dear Ann,");
        test::WriteFile(Home / "Documents/photos/cat.jpg", "meow");
        test::WriteFile(Home / "Documents/draft.tmp", "scratch");
    }

    ChildResult Run(const std::vector<std::string>& args) { return RunCorvane(args, Home); }

    // The first log line must be the version header and the second is skipped unchecked; every
    // later line needs at least three tab-separated fields, or fields.at throws and gtest reports
    // the throw as a failure.
    std::vector<LogLine> Log() const {
        std::vector<LogLine> lines;
        std::istringstream in(test::ReadFile(LogFile));
        std::string line;
        for (int number = 0; std::getline(in, line); ++number) {
            // getline keeps the '\r' of a CRLF line, which would otherwise end up in the message
            // and break every comparison.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (number == 0) {
                EXPECT_EQ(line, "Corvane [LOGVERSION 002]");
            }
            if (number < 2)
                continue;
            std::vector<std::string> fields;
            std::istringstream split(line);
            // The split stops after three fields, so tabs inside the message stay part of the
            // message.
            for (std::string field; fields.size() < 3 && std::getline(split, field, '\t');)
                fields.push_back(field);
            std::string message;
            std::getline(split, message);
            lines.push_back({fields.at(1), fields.at(2), message});
        }
        return lines;
    }

    fs::path Backup(const std::string& relative) const {
        // The source folder's name Documents is recreated under the backup root, so Backup("") is
        // the backup copy of Documents itself.
        return Home / "Corvane Backups/Documents" / relative;
    }

    fs::path Home;
    fs::path LogFile;
    std::string SessionFile;
};

TEST_F(EndToEndTest, BackupThenRestore) {
    // Set name "home" and action "backup" in lower case still run the set stored as Home.
    const ChildResult backup = Run({"/f", SessionFile, "/s", "home", "/a", "backup", "/e"});
    ASSERT_EQ(backup.Status, 0) << backup.Err;
    // Without /v or /c a successful run writes nothing to either stream.
    EXPECT_EQ(backup.Err, "");
    EXPECT_EQ(test::ReadFile(Backup("letter.txt")), "Dear Ann,");
    EXPECT_EQ(test::ReadFile(Backup("photos/cat.jpg")), "meow");
    EXPECT_FALSE(fs::exists(Backup("draft.tmp")));

    // Lose a file and a folder, then restore them.
    fs::remove(Home / "Documents/letter.txt");
    fs::remove_all(Home / "Documents/photos");
    // Dash options and "RESTORE" in capitals work like the slash forms above.
    const ChildResult restore = Run({"-f", SessionFile, "-s", "Home", "-a", "RESTORE", "-e"});
    ASSERT_EQ(restore.Status, 0) << restore.Err;
    EXPECT_EQ(test::ReadFile(Home / "Documents/letter.txt"), "Dear Ann,");
    EXPECT_EQ(test::ReadFile(Home / "Documents/photos/cat.jpg"), "meow");
    EXPECT_EQ(test::ReadFile(Home / "Documents/draft.tmp"), "scratch");

    const std::vector<LogLine> log = Log();
    // Three lines per run: the start line, the statistics line and the completion line.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].Message, "Backup started for 'Home'");
    // The three added folders are the backup root, Documents and photos, as the preview test lists
    // them; only photos counts as a processed folder, and matching up to "00:00:0" accepts any run
    // shorter than ten seconds.
    EXPECT_THAT(log[1].Message,
                HasSubstr("2 files and 3 folders added, 0 files modified, 0 files and 0 folders "
                          "deleted, 2 files and 1 folders processed (time: 00:00:0"));
    EXPECT_EQ(log[2].Message, "Backup completed for 'Home'");
    EXPECT_EQ(log[3].Message, "Restore started for 'Home'");
    // The restore adds back letter.txt, cat.jpg and the photos folder: 2 files and 1 folder.
    EXPECT_THAT(log[4].Message, HasSubstr("2 files and 1 folders added"));
    EXPECT_EQ(log[5].Message, "Restore completed for 'Home'");
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].Kind, "0");
        // Kind is "0" on every line of a clean run, while error lines in other tests carry "2";
        // Action is "0" on the three backup lines and "1" on the three restore lines.
        EXPECT_EQ(log[i].Action, i < 3 ? "0" : "1");
    }
    // The run never changes the session file.
    EXPECT_THAT(test::ReadFile(SessionFile), HasSubstr("<ACTIVEACTION>0</ACTIVEACTION>"));
}

TEST_F(EndToEndTest, VerboseRunPrintsTheSummaryAndReportsDone) {
    const ChildResult run =
        Run({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e", "/v", "/c"});
    ASSERT_EQ(run.Status, 0);
    // Added and processed bytes are both 9 + 4 = 13; the folder counts match BackupThenRestore's
    // log line.
    EXPECT_THAT(run.Err, StartsWith("Backup Summary\nAdded: 2 files, 3 folders (13 bytes)\n"
                                    "Updated: 0 files\nDeleted: 0 files, 0 folders\n"
                                    "Processed: 2 files, 1 folders (13 bytes)\nTime: 00:00:0"));
    EXPECT_THAT(run.Err, EndsWith("\nAction has completed!\n"));
}

// A backup whose only source folder is gone (an unplugged drive, a renamed folder) must not
// end looking like a success: the folder is told, and log and summary say the run failed.
TEST_F(EndToEndTest, BackupWithoutAnyReadableSourceSaysSo) {
    fs::remove_all(Home / "Documents");
    const ChildResult run = Run({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e", "/v"});
    // With no source folder readable the exit status is 4, although the error prompt itself was
    // answered Ignore.
    ASSERT_EQ(run.Status, 4);
    const std::string source = (Home / "Documents").string();
    EXPECT_THAT(run.Err, StartsWith("Could not read the source folder " + source +
                                    ": it no longer exists.\n\n" +
                                    "No such file or directory (error: 2).\n[Ignore]\n"));
    EXPECT_THAT(run.Err, EndsWith("\nFailed: no source folder could be read\n"));

    const std::vector<LogLine> log = Log();
    ASSERT_EQ(log.size(), 4u);
    // Four lines: start, this error, the statistics line and the failure; Kind "2" marks both
    // error lines.
    EXPECT_EQ(log[1].Kind, "2");
    EXPECT_EQ(log[1].Message, "Could not read the source folder " + source +
                                  ": it no longer exists (No such file or directory, error: 2)");
    EXPECT_EQ(log[3].Kind, "2");
    EXPECT_EQ(log[3].Message, "Backup failed for 'Home': no source folder could be read");
}

TEST_F(EndToEndTest, ErrorsArePromptedOrIgnoredWithG) {
    // A folder where the backup copy of the letter belongs makes that one copy fail.
    fs::create_directories(Backup("letter.txt/in the way"));

    const ChildResult prompted = Run({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"});
    // Exit status 3: the run finished but logged an error.
    EXPECT_EQ(prompted.Status, 3);
    EXPECT_THAT(prompted.Err, StartsWith("Could not copy the file: a folder is in the way.\n\n"));
    EXPECT_THAT(prompted.Err, HasSubstr("(error: "));
    EXPECT_THAT(prompted.Err,
                HasSubstr("\nBackup: " + Backup("letter.txt").string() + "\n[Ignore]"));
    EXPECT_EQ(test::ReadFile(Backup("photos/cat.jpg")), "meow"); // the run went on

    const ChildResult ignored = Run({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e", "/g"});
    EXPECT_EQ(ignored.Status, 3); // /g keeps the prompts quiet, not the outcome
    // With /g not even the error prompt reaches the stream.
    EXPECT_EQ(ignored.Err, "");

    int errors = 0;
    for (const LogLine& line : Log())
        errors += line.Kind == "2";
    // The same failure is logged once by each run, and both runs append to one log file.
    EXPECT_EQ(errors, 2); // logged in both runs
}

TEST_F(EndToEndTest, ExampleSessionOfTheWalkThrough) {
    const char* source = std::getenv("CORVANE_SOURCE_DIR");
    // CORVANE_SOURCE_DIR wins when set and non-empty; otherwise the example is looked up two
    // folders above this source file.
    const fs::path example =
        (source && *source ? fs::path(source) : fs::path(__FILE__).parent_path() / "../..") /
        "examples/home.cvn";
    // A file ending in "~" beside the fixture files checks that the example session also excludes
    // editor backups.
    test::WriteFile(Home / "Documents/notes.txt~", "editor backup");

    const ChildResult backup = Run({"/f", example.string(), "/s", "Home", "/a", "backup", "/e"});
    ASSERT_EQ(backup.Status, 0) << backup.Err;
    EXPECT_EQ(test::ReadFile(Backup("letter.txt")), "Dear Ann,");
    EXPECT_EQ(test::ReadFile(Backup("photos/cat.jpg")), "meow");
    EXPECT_FALSE(fs::exists(Backup("draft.tmp")));
    EXPECT_FALSE(fs::exists(Backup("notes.txt~")));

    fs::remove(Home / "Documents/letter.txt");
    const ChildResult restore = Run({"/f", example.string(), "/s", "Home", "/a", "restore", "/e"});
    ASSERT_EQ(restore.Status, 0) << restore.Err;
    EXPECT_EQ(test::ReadFile(Home / "Documents/letter.txt"), "Dear Ann,");
}

TEST_F(EndToEndTest, AskFirstIsAnsweredNoWithoutADisplay) {
    const ChildResult result =
        Run({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e", "/q", "/c"});
    // /q asks before running and the console answers No, giving status 5; nothing is created, not
    // even the log file, so the question comes before any logging.
    EXPECT_EQ(result.Status, 5);
    EXPECT_EQ(result.Err, "Are you sure you want to run action?\n[No]\n");
    EXPECT_FALSE(fs::exists(Home / "Corvane Backups"));
    EXPECT_FALSE(fs::exists(LogFile));
}

TEST_F(EndToEndTest, WithoutTheOwnershipRightTheRunGoesOnWithoutSecurity) {
    // Changing owners with lchown and switching user with setpriv both need root.
    CORVANE_SKIP_UNLESS_ROOT("runs the program as the user \"nobody\" (lchown, setpriv)");
    // The unprivileged user may not change owners, so copying security data cannot be had.
    LogFile = Home / "corvane.log";
    // BackupSecurity asks for security data; nobody lacks the needed right, the console answers
    // Yes to go on, and the copy still completes.
    WriteSettings("\"BackupSecurity\"=dword:00000001\r\n");
    ASSERT_NO_FATAL_FAILURE(GiveHomeToNobody());

    const ChildResult run =
        RunCorvane({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"}, Home, true);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr("Failed to set the SE_SECURITY_NAME privilege (access "
                                   "denied). File security data will not be copied for created "
                                   "files and folders."));
    EXPECT_THAT(run.Err, HasSubstr("Do you want to continue anyway?\n[Yes]\n"));
    EXPECT_EQ(test::ReadFile(Backup("letter.txt")), "Dear Ann,");
    const std::vector<LogLine> log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().Message, "Backup completed for 'Home'");
}

TEST_F(EndToEndTest, DamagedActionInTheFileIsRefusedUnlessSlashAGivesOne) {
    std::string text = test::ReadFile(SessionFile);
    // 15 is the length of "<ACTIVEACTION>0" (14 characters of tag plus the digit), so only the
    // digit changes to 5.
    text.replace(text.find("<ACTIVEACTION>0"), 15, "<ACTIVEACTION>5");
    test::WriteFile(SessionFile, text);

    // Without /a the set's stored action 5 is used and refused with status 1.
    const ChildResult refused = Run({"/f", SessionFile, "/s", "Home", "/e", "/c", "/s", "Home"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Err, "Set 'Home' was not run: its action 5 is neither Backup nor Restore.\n");
    EXPECT_FALSE(fs::exists(Home / "Corvane Backups"));
    std::vector<LogLine> log = Log();
    // The refusal is the only log line; no start line is written for a set that does not run.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Kind, "2");
    EXPECT_EQ(log[0].Message,
              "Set 'Home' was not run: its action 5 is neither Backup nor Restore.");

    // With /a the damaged stored action no longer matters and the same set backs up.
    const ChildResult backup = Run({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"});
    EXPECT_EQ(backup.Status, 0) << backup.Err;
    EXPECT_EQ(test::ReadFile(Backup("letter.txt")), "Dear Ann,");
}

// A backup item that "nobody" may not remove (its folder is read-only) is reported, and the
// log counts only what was really deleted.
TEST_F(EndToEndTest, FailedRemovalIsReportedAndNotCounted) {
    CORVANE_SKIP_UNLESS_ROOT("runs the program as the user \"nobody\" (lchown, setpriv)");
    // The first backup runs as the test's own user, before deletion is turned on, so the later run
    // has a filled backup.
    ASSERT_EQ(Run({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"}).Status, 0);
    // The log moves inside Home for nobody, and BackupDelete on with BackupTrash off deletes for
    // good.
    LogFile = Home / "corvane.log";
    WriteSettings("\"BackupDelete\"=dword:00000001\r\n\"BackupTrash\"=dword:00000000\r\n");
    // Neither file exists in the source, so the next run tries to delete both.
    test::WriteFile(Backup("old.txt"), "orphan");
    test::WriteFile(Backup("photos/older.jpg"), "orphan too");
    ASSERT_NO_FATAL_FAILURE(GiveHomeToNobody());
    // Only the Documents backup folder loses its write bits: old.txt cannot be unlinked from it,
    // while photos stays writable, so older.jpg can go.
    fs::permissions(Backup(""),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    const ChildResult run =
        RunCorvane({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"}, Home, true);
    // Write access returns right after the run, before any ASSERT can end the test, so the
    // temporary tree can still be removed.
    fs::permissions(Backup(""), fs::perms::owner_write, fs::perm_options::add);
    ASSERT_EQ(run.Status, 3) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr("Could not delete the file " + Backup("old.txt").string() +
                                   ": permission denied.\n\n"));
    EXPECT_TRUE(fs::exists(Backup("old.txt")));
    EXPECT_FALSE(fs::exists(Backup("photos/older.jpg")));

    const std::vector<LogLine> log = Log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1].Kind, "2");
    EXPECT_THAT(log[1].Message, StartsWith("Could not delete the file "));
    EXPECT_THAT(log[1].Message,
                EndsWith("old.txt: permission denied (Permission denied, error: 13)"));
    // Only older.jpg counts as deleted; the failed removal of old.txt does not.
    EXPECT_THAT(log[2].Message, HasSubstr("1 files and 0 folders deleted"));
    EXPECT_EQ(log[3].Message, "Backup completed for 'Home'");
}

// The JSON summary a script reads says what the log says: the counts of the statistics line,
// one error per error line with the same system text and number, and the exit status.
TEST_F(EndToEndTest, JsonSummaryAgreesWithTheLog) {
    fs::create_directories(Backup("letter.txt/in the way"));
    const fs::path summary = Home / "reports/run.json";
    fs::create_directories(summary.parent_path());
    // An older summary is present so the test sees it replaced.
    test::WriteFile(summary, "an older summary");

    const ChildResult run =
        Run({"/f", SessionFile, "/j", summary.string(), "/s", "Home", "/a", "backup", "/e", "/g"});
    // /g keeps prompts quiet but the exit status still reports the error.
    ASSERT_EQ(run.Status, 3) << run.Err;
    const std::string json = test::ReadFile(summary);
    // Written beside its place and renamed: nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(summary.parent_path()), {}), 1);

    const std::vector<LogLine> log = Log();
    ASSERT_EQ(log.size(), 4u);
    // Only photos is a new folder, as the folder made in the way already created the backup root
    // and Documents; one file (cat.jpg, 4 bytes) is added, yet both files and 13 bytes count as
    // processed.
    EXPECT_THAT(log[2].Message,
                HasSubstr("1 files and 1 folders added, 0 files modified, 0 files "
                          "and 0 folders deleted, 2 files and 1 folders processed"));
    // The members include their newlines and six-space indents, so the writer's layout is pinned,
    // not only its values.
    for (const char* member :
         {"\"set\": \"Home\"", "\"action\": \"Backup\"", "\"outcome\": \"completed with errors\"",
          "\"exitStatus\": 3", "\"filesAdded\": {\n      \"count\": 1,\n      \"bytes\": 4\n",
          "\"foldersAdded\": {\n      \"count\": 1,",
          "\"filesProcessed\": {\n      \"count\": 2,\n      \"bytes\": 13\n",
          "\"foldersProcessed\": {\n      \"count\": 1,"})
        EXPECT_THAT(json, HasSubstr(member));
    EXPECT_THAT(json, HasSubstr("\"sessionFile\": \"" + SessionFile + "\""));
    // The start time is a UTC ISO 8601 stamp ending in Z.
    EXPECT_THAT(json, ::testing::ContainsRegex("\"start\": \"20[0-9-]+T[0-9:]+Z\""));

    // The one error line, "<system text> (error: <code>), Source: ..., Backup: ...".
    ASSERT_EQ(log[1].Kind, "2");
    const std::string& line = log[1].Message;
    // systemText is the message before " (error: " and code is the text after it; 9 is the length
    // of " (error: ".
    const std::string systemText = line.substr(0, line.find(" (error: "));
    const std::string code = line.substr(line.find(" (error: ") + 9);
    EXPECT_THAT(json, HasSubstr("\"what\": \"Could not copy the file\""));
    EXPECT_THAT(json, HasSubstr("\"reason\": \"a folder is in the way\""));
    EXPECT_THAT(json, HasSubstr("\"path\": \"" + (Home / "Documents/letter.txt").string() + "\""));
    EXPECT_THAT(json, HasSubstr("\"target\": \"" + Backup("letter.txt").string() + "\""));
    EXPECT_THAT(json, HasSubstr("\"systemText\": \"" + systemText + "\""));
    // The code is followed by a newline, not a quote, so it is written as a JSON number ending its
    // object.
    EXPECT_THAT(json, HasSubstr("\"code\": " + code.substr(0, code.find(')')) + "\n"));
    // No second "what" after the first, so the summary holds exactly one error.
    EXPECT_EQ(json.find("\"what\"", json.find("\"what\"") + 1), std::string::npos);
}

// A command line that cannot run still leaves its summary, saying why.
TEST_F(EndToEndTest, RefusedRunLeavesASummaryToo) {
    const fs::path summary = Home / "run.json";
    const ChildResult run =
        Run({"--json", summary.string(), "/f", SessionFile, "/s", "Work", "/a", "backup", "/e"});
    EXPECT_EQ(run.Status, 1);
    const std::string json = test::ReadFile(summary);
    EXPECT_THAT(json, HasSubstr("\"outcome\": \"refused\""));
    EXPECT_THAT(json, HasSubstr("\"exitStatus\": 1"));
    EXPECT_THAT(json,
                HasSubstr("\"failure\": \"Set name 'Work' does not exist in session file.\""));
    // A refused start still writes the summary, with an empty errors array.
    EXPECT_THAT(json, HasSubstr("\"errors\": []"));
}

// A backup drive that is not plugged in: the run's log does not stop at its start line.
TEST_F(EndToEndTest, MissingBackupDriveEndsTheLogWithAFailure) {
    std::string text = test::ReadFile(SessionFile);
    // 22 is the length of "%HOME%/Corvane Backups".
    text.replace(text.find("%HOME%/Corvane Backups"), 22, "/mnt/corvane-no-such-drive/Backups");
    test::WriteFile(SessionFile, text);
    const ChildResult run = Run({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"});
    EXPECT_EQ(run.Status, 4);
    // The prompt names '/mnt/corvane-no-such-drive/', not the whole destination path, and the
    // console answers Cancel.
    EXPECT_THAT(run.Err, HasSubstr("Please make backup media available for "
                                   "'/mnt/corvane-no-such-drive/' and click OK to continue.\n"
                                   "[Cancel]\n"));
    const std::vector<LogLine> log = Log();
    // Only the start line and the failure line: the run ends before any statistics line.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].Message, "Backup started for 'Home'");
    EXPECT_EQ(log[1].Kind, "2");
    EXPECT_EQ(log[1].Message,
              "Backup failed for 'Home': '/mnt/corvane-no-such-drive/' is not available");
}

// A tmpfs mounted on a folder below the home, unmounted by the test's end whatever happens.
class TmpfsDrive {
  public:
    explicit TmpfsDrive(fs::path folder) : Folder(std::move(folder)) {
        fs::create_directories(Folder);
        // mount needs root; when it fails Mounted stays false and the tests stop at their Plugged
        // assertion; size=4m caps the tmpfs at 4 MiB.
        Mounted = ::mount("corvane-test", Folder.c_str(), "tmpfs", 0, "size=4m") == 0;
    }
    ~TmpfsDrive() { Unplug(); }
    bool Plugged() const { return Mounted; }
    void Unplug() {
        if (Mounted)
            Mounted = ::umount2(Folder.c_str(), MNT_DETACH) != 0;
    }

  private:
    fs::path Folder;
    bool Mounted = false;
};

// The session's entry plus one more, from `source` into `backup` (texts with path tags).
void AddSessionEntry(const std::string& sessionFile, const std::string& source,
                     const std::string& backup) {
    std::string text = test::ReadFile(sessionFile);
    // The new entry goes before <SCHEDULER>, after the set's existing entries, and excludes no
    // files.
    text.insert(text.find("<SCHEDULER>"),
                "<BACKUP>\r\n<SOURCEFOLDER>" + source + "</SOURCEFOLDER>\r\n<DESTINATIONFOLDER>" +
                    backup +
                    "</DESTINATIONFOLDER>\r\n<EXCLUDEFOLDERS/>\r\n<INCLUDEFILES>*.*"
                    "</INCLUDEFILES>\r\n<EXCLUDEFILES/>\r\n<RECURSIVE>1</RECURSIVE>\r\n"
                    "</BACKUP>\r\n");
    test::WriteFile(sessionFile, text);
}

// A source drive unmounted between two runs leaves only its empty mount folder: with removal
// of deleted files on, that must not empty its backup, into the trash or for good. The other
// entry still runs, so the run completes with errors.
class MissingSourceDriveTest : public EndToEndTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MissingSourceDriveTest, BackupOfTheMissingSourceStays) {
    CORVANE_SKIP_UNLESS_ROOT("mounts a tmpfs as the source drive");
    // The drive is mounted before the photos are written, so after Unplug only the empty mount
    // folder is left.
    TmpfsDrive drive(Home / "Photos");
    ASSERT_TRUE(drive.Plugged()) << "tmpfs cannot be mounted here";
    test::WriteFile(Home / "Photos/cat.jpg", "meow");
    test::WriteFile(Home / "Photos/dog.jpg", "woof");
    // Both entries share one backup root, so the photos are backed up under Corvane
    // Backups/Photos.
    AddSessionEntry(SessionFile, "%HOME%/Photos", "%HOME%/Corvane Backups");
    // "0000000" plus the digit makes the eight-digit dword; the parameter true turns the trash on.
    WriteSettings(std::string("\"BackupDelete\"=dword:00000001\r\n\"BackupTrash\"=dword:0000000") +
                  (GetParam() ? "1" : "0") + "\r\n");
    const std::vector<std::string> args = {"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"};
    const ChildResult first = Run(args);
    ASSERT_EQ(first.Status, 0) << first.Err;
    const fs::path photos = Home / "Corvane Backups/Photos";
    ASSERT_EQ(test::ReadFile(photos / "cat.jpg"), "meow");

    drive.Unplug();
    const ChildResult second = Run(args);
    // Status 3: the Documents entry still ran, so the run completes with errors instead of
    // failing.
    EXPECT_EQ(second.Status, 3) << second.Err;
    EXPECT_EQ(test::ReadFile(photos / "cat.jpg"), "meow");
    EXPECT_EQ(test::ReadFile(photos / "dog.jpg"), "woof");
    // Neither parameter leaves a trash folder under XDG_DATA_HOME.
    EXPECT_FALSE(fs::exists(Home / ".local/share/Trash/files"));
    const std::vector<LogLine> log = Log();
    const std::string line =
        "Source folder " + (Home / "Photos").string() +
        " is not on its drive (nothing is mounted at " + (Home / "Photos").string() +
        "), so its backup was left as it is; nothing was copied for this entry";
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const LogLine& l) {
        return l.Kind == "2" && l.Message == line;
    })) << test::ReadFile(LogFile);
    // The set still ends with its completion line, not a failure.
    EXPECT_EQ(log.back().Message, "Backup completed for 'Home'");
}

INSTANTIATE_TEST_SUITE_P(TrashOnAndOff, MissingSourceDriveTest, ::testing::Bool());

// A backup drive mounted anywhere (not only under /media or /mnt) that is not there: its
// empty mount folder is not filled with a backup on the system disk.
TEST_F(EndToEndTest, MissingBackupDriveIsNotWrittenIntoItsMountFolder) {
    CORVANE_SKIP_UNLESS_ROOT("mounts a tmpfs as the backup drive");
    TmpfsDrive drive(Home / "Drive");
    ASSERT_TRUE(drive.Plugged()) << "tmpfs cannot be mounted here";
    std::string text = test::ReadFile(SessionFile);
    // The destination becomes the mount folder itself.
    text.replace(text.find("%HOME%/Corvane Backups"), 22, "%HOME%/Drive");
    test::WriteFile(SessionFile, text);
    const std::vector<std::string> args = {"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"};
    const ChildResult first = Run(args);
    ASSERT_EQ(first.Status, 0) << first.Err;
    ASSERT_EQ(test::ReadFile(Home / "Drive/Documents/letter.txt"), "Dear Ann,");

    drive.Unplug();
    const ChildResult second = Run(args);
    EXPECT_EQ(second.Status, 4) << second.Err;
    // After Unplug, the mount folder remains empty: the refused run wrote nothing into it on the
    // underlying disk.
    EXPECT_TRUE(fs::is_empty(Home / "Drive"));
    EXPECT_THAT(second.Err, HasSubstr("Backup folder " + (Home / "Drive").string() +
                                      " is not on its drive: nothing is mounted at " +
                                      (Home / "Drive").string()));
    EXPECT_EQ(Log().back().Message, "Backup failed for 'Home': no entry could be run");
}

// Most of a backup about to go, with nobody to ask: the items stay and the run says so.
TEST_F(EndToEndTest, MassDeletionWithoutAWindowKeepsTheBackup) {
    for (int i = 0; i < 10; ++i)
        test::WriteFile(Home / "Documents/notes" / (std::to_string(i) + ".txt"), "note");
    WriteSettings("\"BackupDelete\"=dword:00000001\r\n");
    const std::vector<std::string> args = {"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"};
    ASSERT_EQ(Run(args).Status, 0);
    fs::remove_all(Home / "Documents/notes");
    fs::remove_all(Home / "Documents/photos");

    // Without a display the deletion question takes the answer "[Skip deletions for this entry]",
    // so the backup keeps every item.
    const ChildResult run = Run(args);
    EXPECT_EQ(run.Status, 3) << run.Err;
    EXPECT_TRUE(fs::exists(Backup("notes/9.txt")));
    EXPECT_THAT(run.Err, HasSubstr("[Skip deletions for this entry]"));
    const std::vector<LogLine> log = Log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const LogLine& l) {
        // 14 items sit under the Documents backup: letter.txt, photos, cat.jpg, notes and its ten
        // files; all but letter.txt would go, hence 13.
        return l.Kind == "2" && l.Message.find("13 of the 14 items in ") == 0;
    })) << test::ReadFile(LogFile);
}

// A backup folder inside its own source (a hand-written session) would nest one level deeper
// on every run; the run refuses the entry instead.
TEST_F(EndToEndTest, BackupIntoItsOwnSourceIsRefused) {
    std::string text = test::ReadFile(SessionFile);
    // The destination now lies inside the source folder.
    text.replace(text.find("%HOME%/Corvane Backups"), 22, "%HOME%/Documents/Backups");
    test::WriteFile(SessionFile, text);
    const ChildResult run = Run({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"});
    EXPECT_EQ(run.Status, 4);
    const std::string refusal = "Backup folder " + (Home / "Documents/Backups").string() +
                                " lies inside its source folder " + (Home / "Documents").string() +
                                "; nothing was copied for this entry";
    EXPECT_EQ(run.Err, "Could not run the entry: it would copy into itself.\n\n" + refusal +
                           ".\n[Ignore]\n");
    // Not even the backup folder inside the source is created.
    EXPECT_FALSE(fs::exists(Home / "Documents/Backups"));
    const std::vector<LogLine> log = Log();
    // Three lines: start, the refusal as an error, and the failure.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].Kind, "2");
    EXPECT_EQ(log[1].Message, refusal);
    EXPECT_EQ(log[2].Message, "Backup failed for 'Home': no entry could be run");
}

// Two runs of one set at once (cron and a terminal, say): the second one does not start.
TEST_F(EndToEndTest, SecondProcessRunningTheSameSetIsRefused) {
    CRunLock first; // what the first program holds while it runs
    // The lock key is the canonical session path, a newline and the set name as stored, "Home";
    // the child asks for "home" and is still refused.
    ASSERT_EQ(first.Take(RunLockFolder(), fs::canonical(SessionFile).string() + "\nHome"),
              CRunLock::Result::Taken);
    const ChildResult second = Run({"/f", SessionFile, "/s", "home", "/a", "backup", "/e"});
    EXPECT_EQ(second.Status, 1);
    const std::string text = "Backup of 'Home' was not started: the set is already running in "
                             "another Corvane process.";
    EXPECT_EQ(second.Err, text + "\n");
    EXPECT_FALSE(fs::exists(Home / "Corvane Backups"));
    const std::vector<LogLine> log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Kind, "2");
    EXPECT_EQ(log[0].Message, text);

    // After release the same command runs, so the refusal came from the lock alone.
    first.Release();
    EXPECT_EQ(Run({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"}).Status, 0);
    EXPECT_EQ(Log().back().Message, "Backup completed for 'Home'");
}

// SIGTERM (a shutdown, `systemctl stop`) during a backup cancels it as the Cancel button
// would: the log says so, no temporary copy is left, the session file is untouched.
TEST_F(EndToEndTest, TerminateSignalCancelsTheRun) {
    // 4000 files make the copy last long enough for the signal to arrive partway through.
    constexpr int FileCount = 4000;
    for (int i = 0; i < FileCount; ++i)
        test::WriteFile(Home / "Documents/many" / ("f" + std::to_string(10000 + i)), "content");
    const std::string before = test::ReadFile(SessionFile);
    const pid_t pid = StartCorvane({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"}, Home);
    ASSERT_GT(pid, 0);
    // Once copying has begun (bounded: a few seconds at most).
    const fs::path first = Backup("letter.txt");
    // At most 20000 waits of 250 microseconds, five seconds, for the first copy to appear before
    // the signal.
    for (int wait = 0; wait < 20000 && !fs::exists(first); ++wait)
        usleep(250);
    kill(pid, SIGTERM);
    const ChildResult run = WaitCorvane(pid, Home);
    // Cancellation exits with 5, the same status as answering No to /q.
    EXPECT_EQ(run.Status, 5) << run.Err;

    const std::vector<LogLine> log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front().Message, "Backup started for 'Home'");
    EXPECT_EQ(log.back().Message, "Backup cancelled for 'Home'");
    std::size_t copied = 0;
    for (const auto& item : fs::recursive_directory_iterator(Home / "Corvane Backups")) {
        // rfind(prefix, 0) finds the prefix only at position 0, so npos means the name does not
        // start with CopyTemporaryPrefix.
        EXPECT_EQ(item.path().filename().string().rfind(CopyTemporaryPrefix, 0), std::string::npos)
            << item.path();
        copied += item.is_regular_file();
    }
    // A full run would make 4002 copies (4000 plus letter.txt and cat.jpg), so fewer than 4000
    // shows the run stopped early.
    EXPECT_LT(copied, static_cast<std::size_t>(FileCount));
    EXPECT_EQ(test::ReadFile(SessionFile), before);
}

struct RefusedStart {
    const char* Name;
    // Err is matched as a substring of the output, Status as the exact exit status.
    std::vector<std::string> Args; // "@" stands for the session file
    int Status;
    std::string Err;
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const RefusedStart& c, std::ostream* os) {
    *os << c.Name;
}

class RefusedStartTest : public EndToEndTest, public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(RefusedStartTest, ExplainsAndChangesNothing) {
    // "@" is replaced here because the session file's path exists only once the fixture has made
    // it.
    std::vector<std::string> args = GetParam().Args;
    for (std::string& arg : args) {
        if (arg == "@")
            arg = SessionFile;
    }
    const std::string before = test::ReadFile(SessionFile);
    const fs::path store = Home / ".config/Marrowfield/Corvane.reg";
    // The settings file is compared too, so a refused start writes no settings back.
    const std::string storeBefore = test::ReadFile(store);
    const ChildResult result = Run(args);
    EXPECT_EQ(result.Status, GetParam().Status);
    EXPECT_THAT(result.Err, HasSubstr(GetParam().Err));
    EXPECT_FALSE(fs::exists(Home / "Corvane Backups"));
    // No log file either: a refused start ends before logging begins.
    EXPECT_FALSE(fs::exists(LogFile));
    EXPECT_EQ(test::ReadFile(SessionFile), before);
    EXPECT_EQ(test::ReadFile(store), storeBefore);
}

// Without a display, no arguments or the session file alone end with status 2; a command line
// without /s shows the help with status 1, while --help and --version exit 0; the lambda makes
// each Name the ctest case name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStartTest,
    ::testing::Values(
        RefusedStart{"NoArguments", {}, 2, "no display"},
        RefusedStart{"SessionFileOnly", {"@"}, 2, "no display"},
        RefusedStart{"TwoValueOptions",
                     {"/f", "@", "/a", "backup", "/e"},
                     1,
                     "Commandline Help\n\nUsage\ncorvane /f <file name>"},
        RefusedStart{"Help", {"--help"}, 0, "/g\t\t\tIgnore all errors that occur during action\n"},
        RefusedStart{"Version", {"--version"}, 0, std::string("Corvane ") + ReleaseVersion + "\n"},
        RefusedStart{"UnknownSet",
                     {"/f", "@", "/s", "Work", "/a", "backup", "/e"},
                     1,
                     "Set name 'Work' does not exist in session file.\n"},
        RefusedStart{"UnknownAction",
                     {"/f", "@", "/s", "Home", "/a", "restor", "/e"},
                     1,
                     "Action name 'restor' is neither backup nor restore.\n"},
        RefusedStart{"MissingFile",
                     {"/f", "/nowhere/x.cvn", "/s", "Home", "/a", "backup", "/e"},
                     1,
                     "Failed to open session '/nowhere/x.cvn'.\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EndToEndTest, PreviewListsTheRunsChangesAndMakesNone) {
    const std::string backupRoot = (Home / "Corvane Backups").string();
    // /p without /e previews the backup.
    const ChildResult first = Run({"/f", SessionFile, "/s", "Home", "/a", "backup", "/p"});
    EXPECT_EQ(first.Status, 0);
    // Folders are listed before files, with a trailing slash and "+" for additions: 3 folders and
    // 2 files make 5 items, and the 13 bytes come from the files alone.
    EXPECT_EQ(first.Err, "+ " + backupRoot + "/\n" + "+ " + backupRoot + "/Documents/\n" + "+ " +
                             backupRoot + "/Documents/photos/\n" + "+ " + backupRoot +
                             "/Documents/letter.txt\n" + "+ " + backupRoot +
                             "/Documents/photos/cat.jpg\n" +
                             "Would add 5 (13 bytes), update 0 (0 bytes), delete 0 (0 bytes)\n");
    EXPECT_FALSE(fs::exists(backupRoot));
    // A preview leaves no backup folder and no log file.
    EXPECT_FALSE(fs::exists(LogFile)) << "a preview writes no log lines";

    ASSERT_EQ(Run({"/f", SessionFile, "/s", "Home", "/a", "backup", "/e"}).Status, 0);
    // "Dear Ann, again" is 15 bytes, the size the update line reports; the removal of cat.jpg is
    // not listed because deletion is off in these settings.
    test::WriteFile(Home / "Documents/letter.txt", "Dear Ann, again");
    fs::remove(Home / "Documents/photos/cat.jpg");
    const std::string json = S("preview.json");
    // /e is ignored beside /p: a preview never runs the action.
    const ChildResult second =
        Run({"--preview", "/f", SessionFile, "/s", "Home", "/a", "backup", "/e", "/j", json});
    EXPECT_EQ(second.Status, 0);
    EXPECT_EQ(second.Err, "~ " + backupRoot + "/Documents/letter.txt\n" +
                              "Would add 0 (0 bytes), update 1 (15 bytes), delete 0 (0 bytes)\n");
    EXPECT_EQ(test::ReadFile(Backup("letter.txt")), "Dear Ann,");
    const std::string text = test::ReadFile(json);
    EXPECT_THAT(text, HasSubstr("\"change\": \"update\""));
    EXPECT_THAT(text,
                HasSubstr("\"source\": " + JsonString((Home / "Documents/letter.txt").string())));
    EXPECT_THAT(text, HasSubstr("\"set\": \"Home\""));
}

TEST_F(EndToEndTest, PreviewOfASetNoEntryOfWhichCanRunFails) {
    std::string session = test::ReadFile(SessionFile);
    const std::string from = "%HOME%/Corvane Backups";
    // The destination moves inside the source, so the set's only entry cannot run.
    session.replace(session.find(from), from.size(), "%HOME%/Documents/inside");
    test::WriteFile(SessionFile, session);
    const ChildResult run = Run({"/f", SessionFile, "/s", "Home", "/a", "backup", "/p"});
    // A preview whose entries all would be refused fails with 4 and creates nothing, and an
    // unknown set is still refused with 1.
    EXPECT_EQ(run.Status, 4);
    EXPECT_THAT(run.Err, HasSubstr("would not run: Backup folder"));
    EXPECT_FALSE(fs::exists(Home / "Documents/inside"));
    EXPECT_EQ(Run({"/f", SessionFile, "/s", "Nope", "/a", "backup", "/p"}).Status, 1);
}

} // namespace
} // namespace corvane
