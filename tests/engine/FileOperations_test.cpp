// Tests of the file operations of a run: folder paths with security and compression, copies
// with security, removal to the trash or for good, error reports and their answers.
#include "engine/FileOperations.h"

#include "engine/FileInfoList.h"
#include "engine/PlainReasons.h"
#include "engine/RunRecords.h"
#include "paths/Format.h"
#include "platform/Compression.h"
#include "platform/Security.h"
#include "platform/Trash.h"
#include "platform/Volume.h"
#include "session/Backup.h"
#include "settings/Settings.h"
#include "support/FaultyFileSystem.h"
#include "support/ScriptedActionUi.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

constexpr std::uint32_t Acls = VolumePersistentAcls;

// Runs `body` on a thread whose file access is that of the unprivileged "nobody".
void AsNobody(const std::function<void()>& body) {
    // The file-system uid and gid belong to the thread, so the change ends when the thread does;
    // join waits, so body may use the caller's locals.
    std::thread([&] {
        ::setfsgid(65534);
        ::setfsuid(65534);
        body();
    }).join();
}

// lstat gives a link's own owner; if the call fails, the zeroed stat gives owner 0.
std::uint32_t Owner(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_uid;
}

// The error_code overload turns a missing folder into an empty set instead of an exception.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

struct LogLine {
    std::string Kind, Action, Message;
};

class FileOperationsTest : public test::TempDirTest {
  protected:
    // Settings are stored in the temporary folder, logging goes to corvane.log there, and the home
    // trash is emptied so trash tests start clean.
    void SetUp() override {
        TempDirTest::SetUp();
        Settings = std::make_unique<CSettings>(RegistryStore(P("settings.reg")));
        Settings->LogActivate = true;
        Settings->LogFileName = S("corvane.log");
        fs::remove_all(HomeTrashPath());
    }
    void TearDown() override {
        fs::remove_all(HomeTrashPath());
        TempDirTest::TearDown();
    }

    // Each call replaces the previous run; the action number is what later shows up in the log's
    // Action field ("0" or "1").
    CActionRun& NewRun(int action = 0, bool scheduled = false) {
        Run = std::make_unique<CActionRun>(Cancel, *Settings, &Ui, scheduled, Services);
        Run->Set.ActiveAction = ActionFromNumber(action);
        return *Run;
    }

    // The entries written to the log, without their time stamps.
    std::vector<LogLine> Log() const {
        // The first two lines are treated as a header; each later line splits at tabs into stamp,
        // kind and action, with the rest kept as the message.
        std::vector<LogLine> lines;
        std::istringstream in(ReadFile(P("corvane.log")));
        std::string line;
        for (int header = 0; header < 2 && std::getline(in, line); ++header) {
        }
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string stamp;
            LogLine entry;
            std::getline(fields, stamp, '\t');
            std::getline(fields, entry.Kind, '\t');
            std::getline(fields, entry.Action, '\t');
            std::getline(fields, entry.Message);
            lines.push_back(entry);
        }
        return lines;
    }

    // A folder whose owner and ACL show whether security was copied.
    std::string SecuredSource() {
        fs::create_directories(P("source"));
        EXPECT_EQ(::chown(P("source").c_str(), 1234, 1234), 0);
        EXPECT_EQ(std::system(("setfacl -m u:3000:rx " + S("source")).c_str()), 0);
        return S("source");
    }

    // Cancel is shared with every run the fixture creates; Fs lets a test set CopyFault to make
    // copies fail.
    std::atomic<int> Cancel{0};
    test::CFaultyFileSystem Fs;
    test::ScriptedActionUi Ui;
    CServices Services = test::TestServices(nullptr, nullptr, &Fs);
    std::unique_ptr<CSettings> Settings;
    std::unique_ptr<CActionRun> Run;
    CBackup Entry;
};

// Both missing levels are made and recorded in order, but only the last gets the source's owner
// and ACL; the middle level stays owned by root (0).
TEST_F(FileOperationsTest, CreatesEveryMissingLevelAndSecuresOnlyTheLast) {
    CORVANE_SKIP_UNLESS_ROOT("gives the source to another owner (chown)");
    const std::string source = SecuredSource();
    Settings->BackupSecurity = true;
    Entry.SourceVolumeFlags = Acls;
    Entry.BackupVolumeFlags = Acls;
    auto& run = NewRun();

    EXPECT_EQ(CreateFolderPath(run, Entry, source, S("New/Sub")), 1);

    const auto& added = run.FoldersAdded.Records();
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].Path, S("New"));
    EXPECT_EQ(added[1].Path, S("New/Sub"));
    EXPECT_TRUE(added[1].IsFolder());
    EXPECT_EQ(Owner(P("New/Sub")), 1234u);
    EXPECT_EQ(Owner(P("New")), 0u);
    CSecurityBlock sub, source_;
    // A false result from ReadSecurity means the data was read.
    ASSERT_FALSE(ReadSecurity(S("New/Sub"), sub));
    ASSERT_FALSE(ReadSecurity(source, source_));
    EXPECT_EQ(sub.AccessAcl, source_.AccessAcl);

    // Existing folders are neither recorded nor given security again.
    EXPECT_EQ(CreateFolderPath(run, Entry, source, S("New/Sub/")), 1);
    EXPECT_EQ(run.FoldersAdded.Size(), 2u);
    EXPECT_TRUE(Ui.PromptTexts().empty());
    EXPECT_TRUE(Log().empty());
}

// Whether folders and copies get the source's security: action, setting, both volumes'
// ACL flag and the run's CopySecurity must all allow it; otherwise nothing is reported.
TEST_F(FileOperationsTest, SecurityIsCopiedOnlyWhenEverythingAllowsIt) {
    CORVANE_SKIP_UNLESS_ROOT("gives the files to another owner (chown)");
    struct Case {
        int Action;
        bool BackupSecurity, RestoreSecurity;
        std::uint32_t SourceFlags, BackupFlags;
        int CopySecurity;
        bool Copied;
    };
    // The first row allows everything; each later row changes one input: no ACL flag on the backup
    // volume, none on the source (the compression flag does not count), CopySecurity 0, the
    // restore setting on for a backup, and the backup setting on for a restore (action 1).
    const Case cases[] = {
        {0, true, false, Acls, Acls, 1, true},
        {0, true, false, Acls, 0, 1, false},
        {0, true, false, 0, Acls | VolumeFileCompression, 1, false},
        {0, true, false, Acls, Acls, 0, false},
        {0, false, true, Acls, Acls, 1, false},
        {1, false, true, Acls, Acls, 1, true},
        {1, true, false, Acls, Acls, 1, false},
    };
    const std::string source = SecuredSource();
    WriteFile(P("file.txt"), "content");
    ASSERT_EQ(::chown(P("file.txt").c_str(), 1234, 1234), 0);
    Settings->KeepOwnership = false; // the owner comes with the security block alone
    int index = 0;
    for (const auto& c : cases) {
        Settings->BackupSecurity = c.BackupSecurity;
        Settings->RestoreSecurity = c.RestoreSecurity;
        Entry.SourceVolumeFlags = c.SourceFlags;
        Entry.BackupVolumeFlags = c.BackupFlags;
        auto& run = NewRun(c.Action);
        run.CopySecurity = c.CopySecurity;
        // Each case gets its own folder and file name, so the results of one case cannot hide
        // another.
        const std::string name = "case" + std::to_string(index++);

        EXPECT_EQ(CreateFolderPath(run, Entry, source, S(name)), 1);
        // A false error_code means the copy succeeded.
        EXPECT_FALSE(CopyFileWithSecurity(run, Entry, S("file.txt"), S(name + ".txt"), true));

        // The test runs as root, so anything made without copied security is owned by 0.
        const std::uint32_t expected = c.Copied ? 1234u : 0u;
        EXPECT_EQ(Owner(P(name)), expected) << name;
        EXPECT_EQ(Owner(P(name + ".txt")), expected) << name;
        EXPECT_EQ(ReadFile(P(name + ".txt")), "content");
    }
    EXPECT_TRUE(Ui.PromptTexts().empty());
    EXPECT_TRUE(Log().empty());
}

TEST_F(FileOperationsTest, FailedLevelIsLoggedAndAnsweredByTheUser) {
    WriteFile(P("blocker"), "a file where a folder should go");
    auto& run = NewRun(1);
    // Each prompt takes the next scripted answer, so the three calls get Retry, Abort and Ignore
    // in turn.
    Ui.ScriptAnswers({PromptRetry, PromptAbort, PromptIgnore});
    // The level that fails is the file "blocker" itself, named with a trailing separator.
    const std::string level = S("blocker/");

    // CreateFolderPath returns the user's answer when a level fails.
    EXPECT_EQ(CreateFolderPath(run, Entry, S(), S("blocker/sub")), PromptRetry);
    EXPECT_EQ(CreateFolderPath(run, Entry, S(), S("blocker/sub")), PromptAbort);
    EXPECT_EQ(CreateFolderPath(run, Entry, S(), S("blocker/sub")), PromptIgnore);

    const auto prompts = Ui.PromptTexts();
    ASSERT_EQ(prompts.size(), 3u);
    // The quoted form in the middle; why, in plain words, before it; the system's text after.
    EXPECT_EQ(prompts[0], "Could not create the folder: a file is in the way.\n\n"
                          "Failed to create folder '" +
                              level + "'.\n\n" + SystemErrorText(EEXIST) + " (error: 17).");
    // Each failure is logged: kind "2", action "1" from NewRun(1), and the quoted path without
    // quotes.
    const auto log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].Kind, "2");
    EXPECT_EQ(log[0].Action, "1");
    EXPECT_EQ(log[0].Message, "Failed to create folder " + level);
    EXPECT_EQ(run.FoldersAdded.Size(), 0u);
    // A retried failure is no error of the run; the aborted and the ignored one are.
    const std::vector<CRunError> errors = run.Errors.Take();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].What, "Could not create the folder");
    EXPECT_EQ(errors[0].Reason, "a file is in the way");
    EXPECT_EQ(errors[0].Path, S("blocker"));
    EXPECT_EQ(errors[0].Code, EEXIST);
}

// The level that fails is the first one that cannot be made, also for an unprivileged user.
TEST_F(FileOperationsTest, AccessDeniedNamesTheFirstLevelThatCannotBeMade) {
    // Dir is opened to everyone so "nobody" can reach "locked", which is read-only (0555);
    // "locked/new/" is therefore the first level that fails.
    fs::permissions(Dir, fs::perms::all);
    fs::create_directories(P("locked"));
    ASSERT_EQ(::chmod(P("locked").c_str(), 0555), 0);
    auto& run = NewRun();
    int answer = 0;

    AsNobody([&] { answer = CreateFolderPath(run, Entry, S(), S("locked/new/sub")); });

    // With no scripted answer, the test expects Ignore.
    EXPECT_EQ(answer, PromptIgnore);
    ASSERT_EQ(Ui.PromptTexts().size(), 1u);
    EXPECT_EQ(Ui.PromptTexts()[0], "Could not create the folder: permission denied.\n\n"
                                   "Failed to create folder '" +
                                       S("locked/new/") + "'.\n\n" + SystemErrorText(EACCES) +
                                       " (error: 13).");
}

// With error messages off for the run the answer is Ignore without a question; a scheduled
// run follows ScheduledDisplayError, any other run DisplayError.
TEST_F(FileOperationsTest, ErrorMessagesOffMeansIgnoreWithoutAsking) {
    WriteFile(P("blocker"), "x");
    struct Case {
        bool DisplayError, ScheduledDisplayError, Scheduled, Asked;
    };
    // Each row sets the flag that does not apply opposite to the one that does, so only
    // ScheduledDisplayError decides a scheduled run and only DisplayError decides any other.
    const Case cases[] = {
        {false, true, false, false},
        {true, false, true, false},
        {false, true, true, true},
        {true, false, false, true},
    };
    // Retry as the default answer makes asked and unasked calls return different values.
    Ui.SetDefaultAnswer(PromptRetry);
    for (const auto& c : cases) {
        Settings->DisplayError = c.DisplayError;
        Settings->ScheduledDisplayError = c.ScheduledDisplayError;
        auto& run = NewRun(0, c.Scheduled);
        const size_t before = Ui.PromptTexts().size();

        EXPECT_EQ(CreateFolderPath(run, Entry, S(), S("blocker/sub")),
                  c.Asked ? PromptRetry : PromptIgnore);
        EXPECT_EQ(ReportFileError(run, std::make_error_code(std::errc::io_error), "a", "b"),
                  c.Asked ? PromptRetry : PromptIgnore);
        EXPECT_EQ(Ui.PromptTexts().size(), before + (c.Asked ? 2 : 0));
    }
    // Four cases with two failures each give 8 log lines.
    EXPECT_EQ(Log().size(), 8u); // every failure is logged, asked or not
}

TEST_F(FileOperationsTest, SecurityFailuresAreReportedWithTheSystemError) {
    CORVANE_SKIP_UNLESS_ROOT("gives the source to another owner (chown)");
    Settings->BackupSecurity = true;
    Entry.SourceVolumeFlags = Acls;
    Entry.BackupVolumeFlags = Acls;
    auto& run = NewRun();
    Ui.ScriptAnswers({PromptAbort});
    // The long path makes the log's shortening to 40 characters visible against the prompt's full
    // path.
    const std::string missing = S("no/such/security/source/folder/with/a/long/name");

    EXPECT_EQ(CreateFolderPath(run, Entry, missing, S("target")), PromptAbort);

    const std::string text = SystemErrorText(ENOENT);
    EXPECT_EQ(Ui.PromptTexts(),
              std::vector<std::string>{"Could not read the security data: it no longer exists.\n\n"
                                       "Failed to get file security from " +
                                       missing + ".\n\n" + text + " (error: 2)."});
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].Message,
              "Failed to get file security from " + ShortenText(missing, 40) + " (error: 2)");
    EXPECT_EQ(run.FoldersAdded.Size(), 1u); // the folder was made before its security failed

    // Changing the owner is refused to an unprivileged user.
    fs::permissions(Dir, fs::perms::all);
    fs::permissions(P("corvane.log"), fs::perms::all);
    const std::string source = SecuredSource();
    int answer = 0;
    AsNobody([&] { answer = CreateFolderPath(run, Entry, source, S("nobody")); });
    EXPECT_EQ(answer, PromptIgnore);
    // The prompt names the folder with a trailing separator.
    const std::string folder = S("nobody/");
    EXPECT_EQ(Ui.PromptTexts().back(), "Could not set the security data: permission denied.\n\n"
                                       "Failed to set file security to " +
                                           folder + ".\n\n" + SystemErrorText(EPERM) +
                                           " (error: 1).");
    EXPECT_EQ(Log().back().Message,
              "Failed to set file security to " + ShortenText(folder, 40) + " (error: 1)");
}

TEST_F(FileOperationsTest, CompressionFailureIsReported) {
    // The test needs /dev/shm to report the tmpfs type value; otherwise it is skipped.
    struct statfs shm;
    if (::statfs("/dev/shm", &shm) != 0 || shm.f_type != 0x01021994)
        GTEST_SKIP() << "no tmpfs at /dev/shm";
    // mkdtemp replaces the XXXXXX with a unique name in place.
    char pattern[] = "/dev/shm/corvane-ops-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = std::string(pattern) + "/packed/";
    Settings->BackupCompression = true;
    Settings->RestoreCompression = false;
    Entry.BackupVolumeFlags = VolumeFileCompression;
    Entry.SourceVolumeFlags = VolumeFileCompression;

    // The error this file system gives for the flag.
    fs::create_directory(std::string(pattern) + "/probe");
    // The probe finds the error this file system really gives for the flag, so the expected text
    // needs no fixed code.
    CompressionStep step;
    const int code = SetFolderCompression(std::string(pattern) + "/probe", step).value();
    ASSERT_NE(code, 0);

    // A restore asks the source volume and its own setting, which is off.
    EXPECT_EQ(CreateFolderPath(NewRun(1), Entry, S(), std::string(pattern) + "/restored"), 1);
    // A backup reads BackupCompression, and with the flag on both volumes it tries, fails and gets
    // Ignore.
    EXPECT_EQ(CreateFolderPath(NewRun(0), Entry, S(), folder), PromptIgnore);

    EXPECT_EQ(Ui.PromptTexts(),
              std::vector<std::string>{
                  "Could not compress the folder: " +
                  PlainReason(std::error_code(code, std::generic_category()), TargetKind::Other) +
                  ".\n\nFailed to set compression for " + folder + ".\n\n" + SystemErrorText(code) +
                  " (error: " + std::to_string(code) + ")."});
    ASSERT_EQ(Log().size(), 1u);
    // Unlike the security log lines, the compression log line has no error number.
    EXPECT_EQ(Log()[0].Message, "Failed to set compression for " + ShortenText(folder, 40));
    // The folder lies outside Dir, so it is removed here.
    fs::remove_all(pattern);
}

TEST_F(FileOperationsTest, ReportFileErrorLogsShortPathsAndAsksWithFullOnes) {
    auto& run = NewRun(1);
    Ui.ScriptAnswers({PromptRetry});
    // Both paths are longer than 40 characters, so the log's shortened form differs from them, as
    // the last check confirms.
    const std::string from = "/backup/Docs/a/very/deep/folder/structure/report.txt";
    const std::string to = "/home/ann/Docs/a/very/deep/folder/structure/report.txt";
    const std::string text = SystemErrorText(ENOSPC);

    EXPECT_EQ(ReportFileError(run, std::make_error_code(std::errc::no_space_on_device), from, to),
              PromptRetry);

    // The prompt has the plain line, then the system text with its number, then the full source
    // and backup paths on separate lines.
    EXPECT_EQ(Ui.PromptTexts(),
              std::vector<std::string>{"Could not copy the file: the drive is full.\n\n" + text +
                                       " (error: 28)\n\nSource: " + from + "\nBackup: " + to});
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Kind, "2");
    EXPECT_EQ(log[0].Action, "1");
    // The log keeps it on one line, with comma separators and both paths shortened.
    EXPECT_EQ(log[0].Message, text + " (error: 28), Source: " + ShortenText(from, 40) +
                                  ", Backup: " + ShortenText(to, 40));
    EXPECT_NE(ShortenText(from, 40), from);
}

TEST_F(FileOperationsTest, FailedCopyReturnsTheSystemError) {
    auto& run = NewRun();
    WriteFile(P("target.txt"), "previous");

    // The error comes back as the system's, and the existing target keeps its old content.
    EXPECT_EQ(CopyFileWithSecurity(run, Entry, S("missing.txt"), S("target.txt"), false),
              std::errc::no_such_file_or_directory);
    EXPECT_EQ(ReadFile(P("target.txt")), "previous");
}

// What the user reads first when a copy fails: what failed and why, in plain words. Real
// situations where they are cheap, the faulty file system for a full or failing drive.
TEST_F(FileOperationsTest, FailedCopySaysWhyInItsFirstLine) {
    // Only root can switch to "nobody", so the read-only folder case is skipped otherwise.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* Name;
        std::function<std::string()> Arrange; // the target; may set Fs.CopyFault
        std::string FirstLine;
        bool AsNobody = false;
    };
    const Case cases[] = {
        {"a folder where the file goes",
         [&] {
             fs::create_directories(P("t1/a.txt/inner"));
             return S("t1/a.txt");
         },
         "Could not copy the file: a folder is in the way."},
        {"a file where its folder goes",
         [&] {
             WriteFile(P("t2"), "a file, not a folder");
             return S("t2/a.txt");
         },
         "Could not copy the file: a file is in the way."},
        {"a full drive",
         [&] {
             Fs.CopyFault = [](const std::string&, const std::string&) {
                 return std::make_error_code(std::errc::no_space_on_device);
             };
             return S("t3.txt");
         },
         "Could not copy the file: the drive is full."},
        {"a failing drive",
         [&] {
             Fs.CopyFault = [](const std::string&, const std::string&) {
                 return std::make_error_code(std::errc::io_error);
             };
             return S("t4.txt");
         },
         "Could not copy the file: the drive reported a read or write error."},
        {"a read-only drive",
         [&] {
             Fs.CopyFault = [](const std::string&, const std::string&) {
                 return std::make_error_code(std::errc::read_only_file_system);
             };
             return S("t5.txt");
         },
         "Could not copy the file: the drive is read-only."},
        {"a read-only backup folder",
         [&] {
             // t6 is read-only (0555), so "nobody" cannot create a.txt in it; root would ignore
             // the mode.
             fs::permissions(Dir, fs::perms::all);
             fs::create_directories(P("t6"));
             ::chmod(P("t6").c_str(), 0555);
             return S("t6/a.txt");
         },
         "Could not copy the file: permission denied.", true},
    };
    WriteFile(P("a.txt"), "alpha");
    // a.txt is opened to everyone so "nobody" can read the source.
    fs::permissions(P("a.txt"), fs::perms::all);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.AsNobody && !root)
            continue; // needs root to act as "nobody"
        auto& run = NewRun();
        const std::string target = c.Arrange();
        std::error_code error;
        if (c.AsNobody)
            AsNobody([&] { error = CopyFileWithSecurity(run, Entry, S("a.txt"), target, true); });
        else
            error = CopyFileWithSecurity(run, Entry, S("a.txt"), target, true);
        // The fault is cleared before the checks so it affects only this case's copy.
        Fs.CopyFault = nullptr;
        ASSERT_TRUE(error);
        // The first line of the prompt runs up to the first blank line.
        ReportFileError(run, error, S("a.txt"), target);
        const std::string prompt = Ui.PromptTexts().back();
        EXPECT_EQ(prompt.substr(0, prompt.find("\n\n")), c.FirstLine);
        // The system's text and number stay after it.
        EXPECT_NE(prompt.find("\n\n" + SystemErrorText(error.value()) +
                              " (error: " + std::to_string(error.value()) + ")\n\nSource: "),
                  std::string::npos)
            << prompt;
    }
}

// These tests remove records that the fixture itself appends to two reference lists, one for
// folders and one for files.
class RemoveItemsTest : public FileOperationsTest {
  protected:
    // A backup folder with a removed folder and two removed files; the folder's own file is
    // listed too, after it, as the pass lists it.
    void MakeItems() {
        WriteFile(P("Bak/Docs/gone/inner.txt"), "inner");
        WriteFile(P("Bak/Docs/a.txt"), "a");
        WriteFile(P("Bak/Docs/b.txt"), "b");
        WriteFile(P("Bak/Docs/kept.txt"), "kept");
        // inner.txt is listed after its folder, so removing "gone" whole must not leave that entry
        // failing.
        StatInto(Folders, S("Bak/Docs/gone"));
        StatInto(Files, S("Bak/Docs/a.txt"));
        StatInto(Files, S("Bak/Docs/b.txt"));
        StatInto(Files, S("Bak/Docs/gone/inner.txt"));
    }
    // The record is appended whether or not Stat succeeded.
    void StatInto(CFileInfoRefList& list, const std::string& path) {
        CFileInfo record;
        Stat(Fs, record, path);
        list.Append(record);
    }
    CFileInfoRefList Folders, Files;
};

TEST_F(RemoveItemsTest, TrashGetsOneItemHoldingTheFolderAndTheFiles) {
    MakeItems();
    auto& run = NewRun();

    // A completed removal returns 1.
    EXPECT_EQ(RemoveItems(run, Folders, Files, true), 1);

    const fs::path trash = HomeTrashPath();
    // Everything goes into one trash item, "Corvane Deleted Files", with one .trashinfo; inner.txt
    // sits inside gone rather than beside it.
    EXPECT_EQ(Names(trash / "files"), std::set<std::string>{"Corvane Deleted Files"});
    EXPECT_EQ(Names(trash / "info"), std::set<std::string>{"Corvane Deleted Files.trashinfo"});
    EXPECT_EQ(Names(trash / "files/Corvane Deleted Files"),
              (std::set<std::string>{"gone", "a.txt", "b.txt"}));
    EXPECT_EQ(ReadFile(trash / "files/Corvane Deleted Files/gone/inner.txt"), "inner");
    // kept.txt was never listed, so it stays.
    EXPECT_EQ(Names(P("Bak/Docs")), std::set<std::string>{"kept.txt"});
    EXPECT_TRUE(Log().empty());
}

TEST_F(RemoveItemsTest, PermanentRemovalDeletesEverything) {
    MakeItems();

    EXPECT_EQ(RemoveItems(NewRun(), Folders, Files, false), 1);

    EXPECT_EQ(Names(P("Bak/Docs")), std::set<std::string>{"kept.txt"});
    // Permanent removal never touches the trash, so not even its files folder appears.
    EXPECT_FALSE(fs::exists(HomeTrashPath() + "/files"));
}

TEST_F(RemoveItemsTest, CancelStopsBeforeTheNextItem) {
    MakeItems();
    auto& run = NewRun();
    // A run cancelled before the call returns 0 and removes nothing.
    run.Cancel();

    EXPECT_EQ(RemoveItems(run, Folders, Files, false), 0);
    EXPECT_EQ(Names(P("Bak/Docs")), (std::set<std::string>{"gone", "a.txt", "b.txt", "kept.txt"}));
}

// Removal as "nobody" from a backup folder it may not change: "gone" can be emptied (it is
// open to all) but not unlinked from its read-only parent, nor can the two files.
class FailingRemovalTest : public RemoveItemsTest {
  protected:
    // The skip comes before the base SetUp; Bak/Docs is 0755, so "nobody" cannot unlink its
    // entries, while "gone" is open to all, so inner.txt can be removed.
    void SetUp() override {
        CORVANE_SKIP_UNLESS_ROOT("removes as the user \"nobody\" (setfsuid)");
        RemoveItemsTest::SetUp();
        MakeItems();
        fs::permissions(Dir, fs::perms::all);
        fs::permissions(P("Bak"), fs::perms::all);
        fs::permissions(P("Bak/Docs/gone"), fs::perms::all);
        fs::permissions(P("Bak/Docs"), fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
    }
    // Recorded paths are made relative by cutting Dir and one separator.
    std::vector<std::string> Deleted(const CResultList& list) const {
        std::vector<std::string> names;
        for (const CFileInfo& record : list.Records())
            names.push_back(record.Path.substr(Dir.string().size() + 1));
        return names;
    }
};

TEST_F(FailingRemovalTest, EveryFailureIsReportedAndOnlyWhatIsGoneCounts) {
    auto& run = NewRun();
    int result = 0;

    AsNobody([&] { result = RemoveItems(run, Folders, Files, false); });

    // Without scripted answers every failure is ignored and the call still returns 1; only
    // inner.txt is gone and recorded, and the folder itself is not recorded.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Names(P("Bak/Docs")), (std::set<std::string>{"gone", "a.txt", "b.txt", "kept.txt"}));
    EXPECT_FALSE(fs::exists(P("Bak/Docs/gone/inner.txt")));
    EXPECT_TRUE(Deleted(run.FoldersDeleted).empty());
    EXPECT_EQ(Deleted(run.FilesDeleted), std::vector<std::string>{"Bak/Docs/gone/inner.txt"});

    const auto log = Log();
    ASSERT_EQ(log.size(), 3u);
    for (const LogLine& line : log) {
        EXPECT_EQ(line.Kind, "2");
        EXPECT_EQ(line.Action, "0");
    }
    // The folder fails first, and its log line puts the plain reason before the system text and
    // number.
    EXPECT_EQ(log[0].Message, "Could not delete the folder " + ShortenText(S("Bak/Docs/gone"), 40) +
                                  ": permission denied (" + SystemErrorText(EACCES) +
                                  ", error: 13)");
    const auto prompts = Ui.PromptTexts();
    ASSERT_EQ(prompts.size(), 3u);
    // The prompt for a.txt comes second, because folders are handled before files.
    EXPECT_EQ(prompts[1], "Could not delete the file " + S("Bak/Docs/a.txt") +
                              ": permission denied.\n\n" + SystemErrorText(EACCES) +
                              " (error: 13).");
    EXPECT_EQ(run.Errors.Size(), 3u);
}

TEST_F(FailingRemovalTest, RetryTriesAgainAndAbortStops) {
    // Retry on the folder asks again, and Abort then cancels the run, so the call returns 0 and no
    // file is tried.
    Ui.ScriptAnswers({PromptRetry, PromptAbort});
    auto& run = NewRun();
    int result = 1;

    AsNobody([&] { result = RemoveItems(run, Folders, Files, false); });

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(run.Cancelled());
    EXPECT_EQ(Ui.PromptTexts().size(), 2u); // the folder twice; the files were not tried
    EXPECT_EQ(Log().size(), 2u);
    EXPECT_EQ(run.FilesDeleted.Size(), 0u);
    EXPECT_TRUE(fs::exists(P("Bak/Docs/a.txt")));
}

TEST_F(FailingRemovalTest, TrashFailuresAreAskedToo) {
    fs::create_directories(HomeTrashPath()); // the owner's, 0700: no trash for "nobody"
    ::chmod(HomeTrashPath().c_str(), 0700);
    // Ignore answers the folder and Abort answers a.txt, so the call returns 0 and nothing counts
    // as deleted.
    Ui.ScriptAnswers({PromptIgnore, PromptAbort});
    auto& run = NewRun();
    int result = 1;

    AsNobody([&] { result = RemoveItems(run, Folders, Files, true); });

    EXPECT_EQ(result, 0);
    ASSERT_EQ(Ui.PromptTexts().size(), 2u);
    // rfind with position 0 checks that the prompt starts with this text.
    EXPECT_EQ(Ui.PromptTexts()[1].rfind(
                  "Could not move the file " + S("Bak/Docs/a.txt") + " to the trash: ", 0),
              0u)
        << Ui.PromptTexts()[1];
    EXPECT_EQ(run.FoldersDeleted.Size() + run.FilesDeleted.Size(), 0u);
}

// The file lies in a folder open to all, but the trash belongs to root, so with no answers
// scripted the file stays, one line is logged, and the call still returns 1.
TEST_F(RemoveItemsTest, ItemsWithoutUsableTrashStayAndAreLogged) {
    CORVANE_SKIP_UNLESS_ROOT("removes as the user \"nobody\" (setfsuid)");
    fs::permissions(Dir, fs::perms::all);
    WriteFile(P("shared/file.txt"), "keep");
    fs::permissions(P("shared"), fs::perms::all);
    StatInto(Files, S("shared/file.txt"));
    fs::create_directories(HomeTrashPath()); // the owner's, 0700
    ::chmod(HomeTrashPath().c_str(), 0700);
    auto& run = NewRun();
    int result = 0;

    AsNobody([&] { result = RemoveItems(run, Folders, Files, true); });

    EXPECT_EQ(result, 1);
    EXPECT_EQ(ReadFile(P("shared/file.txt")), "keep");
    const auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Kind, "2");
    EXPECT_EQ(log[0].Message.rfind("Could not move the file ", 0), 0u) << log[0].Message;
}

TEST_F(RemoveItemsTest, NoTrashLocationShowsTheMessageAndRemovesNothing) {
    MakeItems();
    // Both variables are saved so they can be restored after the call.
    const std::string home = std::getenv("HOME"), data = std::getenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");

    // Without HOME or XDG_DATA_HOME there is no trash location: one error message is shown, 0
    // comes back, and all four entries remain.
    const int result = RemoveItems(NewRun(), Folders, Files, true);

    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Ui.ErrorTexts(),
              std::vector<std::string>{"Failed to get path to temporary directory."});
    EXPECT_EQ(Names(P("Bak/Docs")).size(), 4u);
}

// The capability security data needs is the per-thread right to change ownership.
TEST(EnableCapability, ChangeOwnershipIsLoweredAndRaisedForTheThread) {
    // The capability belongs to the thread, so lowering it inside its own thread leaves the test
    // thread's right to change ownership as it was.
    CORVANE_SKIP_UNLESS_ROOT("lowers and raises CAP_CHOWN");
    std::thread([] {
        EXPECT_TRUE(EnableCapability(Capability::ChangeOwnership, false));
        EXPECT_FALSE(CanChangeOwnership());
        EXPECT_TRUE(EnableCapability(Capability::ChangeOwnership, true));
        EXPECT_TRUE(CanChangeOwnership());
    }).join();
}

} // namespace
} // namespace corvane
