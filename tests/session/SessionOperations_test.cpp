// Tests of the session file operations: reset, load, save and save-as with their questions and
// result codes, the last-session value, and saves that fail.
#include "session/Session.h"
#include "session/SessionFile.h"
#include "support/ScriptedSessionUi.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Each test gets the temporary Dir from TempDirTest, a live session linked to Saved, a scripted
// UI, and an empty last-session value.
class SessionOperationsTest : public test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        Live.SavedState = &Saved;
        // Reset on an unmodified session asks nothing and returns 0, leaving the one default set.
        ASSERT_EQ(Live.Reset(Ui), 0);
        // The last-session value is cleared so that no test sees a value left by an earlier one.
        WriteLastSession("");
    }

    // Gives the live session one more set with an entry, so it differs from its saved state.
    void Modify(const std::string& name = "Work & <Play>") {
        // The default name contains &, < and >, which must be escaped in the saved XML
        // (ResetSavesOnYes checks this).
        CSet set;
        set.Name = name;
        CBackup entry;
        entry.SourceFolder = "/home/ann";
        entry.DestinationFolder = "/media/usb";
        set.AddBackup(entry);
        Live.AddSet(set);
        // The check is made here so that every caller knows the added set counts as a change.
        ASSERT_TRUE(Live.IsModified());
    }

    // Files in the temporary folder, to see that no temporary file is left behind.
    std::vector<std::string> FolderNames() const {
        // The names are sorted, so comparing them with an expected vector does not depend on
        // directory order.
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(Dir))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // This is the state that IsModified() on Live compares against.
    CSession Saved;
    CSession Live;
    // This holds the scripted answers and file names, and records the Texts shown and the Dialogs
    // opened.
    test::ScriptedSessionUi Ui;
};

// Reset gives exactly one set named "Default Set", with no file name, and shows no text.
TEST_F(SessionOperationsTest, NewSessionHasOneDefaultSetAndIsNotModified) {
    ASSERT_EQ(Live.SetCount(), 1);
    EXPECT_EQ(Live.SetAt(0).Name, "Default Set");
    EXPECT_EQ(Live.SetAt(0).BackupCount(), 0);
    EXPECT_EQ(Live.ActiveSet, 0);
    EXPECT_EQ(Live.FileName, "");
    EXPECT_FALSE(Live.IsModified());
    EXPECT_TRUE(Ui.Texts.empty());
}

// Cancelling the save question returns -1 and leaves the sets and ActiveSet unchanged.
TEST_F(SessionOperationsTest, ResetAsksToSaveAModifiedSession) {
    Modify();
    Live.ActiveSet = 1;
    Ui.YesNoCancelAnswers = {SessionUi::Cancel};
    EXPECT_EQ(Live.Reset(Ui), -1);
    EXPECT_EQ(Ui.Texts, std::vector<std::string>{"Do you want to save the current session?"});
    EXPECT_EQ(Live.SetCount(), 2);
    EXPECT_EQ(Live.ActiveSet, 1);

    // Yes with a save dialog that is cancelled: nothing changes either.
    Ui.YesNoCancelAnswers = {SessionUi::Yes};
    // Yes opens the save dialog because FileName is empty. No name is scripted, so Reset returns
    // -1 and the session stays as it was.
    EXPECT_EQ(Live.Reset(Ui), -1);
    EXPECT_EQ(Live.SetCount(), 2);
    ASSERT_EQ(Ui.Dialogs.size(), 1u);
    EXPECT_EQ(Ui.Dialogs[0].Title, "Save Session");
    EXPECT_EQ(Ui.Dialogs[0].DefaultExtension, "cvn");
    ASSERT_EQ(Ui.Dialogs[0].Filters.size(), 1u);
    EXPECT_EQ(Ui.Dialogs[0].Filters[0].first, "Corvane Files (*.cvn)");
    EXPECT_EQ(Ui.Dialogs[0].Filters[0].second, "*.cvn");

    // No: the changes are dropped.
    Ui.YesNoCancelAnswers = {SessionUi::No};
    // No drops the changes: one default set again, not modified, and nothing is written to Dir.
    EXPECT_EQ(Live.Reset(Ui), 0);
    EXPECT_EQ(Live.SetCount(), 1);
    EXPECT_FALSE(Live.IsModified());
    EXPECT_TRUE(FolderNames().empty());
}

// With FileName set, Yes saves to that file without a dialog and then resets, which clears
// FileName. The file holds the escaped set name.
TEST_F(SessionOperationsTest, ResetSavesOnYes) {
    Modify();
    Live.FileName = S("work.cvn");
    Ui.YesNoCancelAnswers = {SessionUi::Yes};
    EXPECT_EQ(Live.Reset(Ui), 0);
    EXPECT_EQ(Live.FileName, "");
    EXPECT_NE(test::ReadFile(P("work.cvn")).find("Work &amp; &lt;Play&gt;"), std::string::npos);
}

TEST_F(SessionOperationsTest, SaveAsAndLoadRoundTrip) {
    Modify();
    Live.ActiveSet = 1;
    Live.SetAt(1).ActiveAction = ActionKind::Restore;
    Live.SetAt(0).Scheduler.Email = "";
    Ui.SaveFileNames = {S("work.cvn")};
    // A successful SaveAs takes the chosen name as FileName, clears the modified state and records
    // the name as the last session. It leaves only that one file in Dir.
    ASSERT_EQ(Live.SaveAs(Ui), 0);
    EXPECT_EQ(Live.FileName, S("work.cvn"));
    EXPECT_FALSE(Live.IsModified());
    EXPECT_EQ(ReadLastSession(), S("work.cvn"));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"work.cvn"});

    const std::string text = test::ReadFile(P("work.cvn"));
    // The file starts with the XML declaration and SESSION version "003", each line ending in CR
    // LF.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\r\n<SESSION version=\"003\">\r\n", 0), 0u);
    // An empty e-mail address is written as a self-closing element.
    EXPECT_NE(text.find("<EMAIL/>\r\n"), std::string::npos);
    // Every '\n' must follow a '\r'. The i > 0 check keeps text[i - 1] inside the string.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at " << i;
        }
    }

    CSession saved;
    CSession loaded;
    loaded.SavedState = &saved;
    // ActiveSet and ActiveAction are checked one by one, because Equals alone does not cover them.
    ASSERT_EQ(loaded.Load(Ui, S("work.cvn")), 0);
    EXPECT_TRUE(loaded.Equals(Live));
    EXPECT_EQ(loaded.ActiveSet, 1);
    EXPECT_EQ(loaded.SetAt(1).Name, "Work & <Play>");
    EXPECT_EQ(ActionNumber(loaded.SetAt(1).ActiveAction), 1);
    EXPECT_EQ(loaded.FileName, S("work.cvn"));
    EXPECT_FALSE(loaded.IsModified());
}

TEST_F(SessionOperationsTest, SaveAsAsksBeforeReplacingAndRefusesReadOnlyFiles) {
    test::WriteFile(P("old.cvn"), "old");
    Modify();
    Ui.SaveFileNames = {S("old.cvn")};
    Ui.YesNoAnswers = {false};
    // Declining to replace the file returns -1. The file, FileName and the modified state all stay
    // as they were.
    EXPECT_EQ(Live.SaveAs(Ui), -1);
    EXPECT_EQ(Ui.Texts.back(), S("old.cvn") + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(test::ReadFile(P("old.cvn")), "old");
    EXPECT_EQ(Live.FileName, "");
    EXPECT_TRUE(Live.IsModified());

    Ui.SaveFileNames = {S("old.cvn")};
    Ui.YesNoAnswers = {true};
    // Accepting the replacement writes the session over the old content.
    EXPECT_EQ(Live.SaveAs(Ui), 0);
    EXPECT_NE(test::ReadFile(P("old.cvn")), "old");

    test::WriteFile(P("ro.cvn"), "read only");
    // Write permission is removed, so SaveAs must refuse with a read-only message and return -1.
    fs::permissions(P("ro.cvn"), fs::perms::owner_read | fs::perms::group_read);
    Modify("Another");
    Ui.SaveFileNames = {S("ro.cvn")};
    EXPECT_EQ(Live.SaveAs(Ui), -1);
    EXPECT_EQ(Ui.Texts.back(), S("ro.cvn") + " is read only.");
    EXPECT_EQ(test::ReadFile(P("ro.cvn")), "read only");
    // FileName stays at the last file written successfully.
    EXPECT_EQ(Live.FileName, S("old.cvn"));
    EXPECT_TRUE(Live.IsModified());

    // A read-only file named by the session itself is not replaced either.
    Live.FileName = S("ro.cvn");
    // Save through FileName returns -2 for the same read-only file, where SaveAs returned -1.
    EXPECT_EQ(Live.Save(Ui), -2);
    EXPECT_EQ(test::ReadFile(P("ro.cvn")), "read only");
}

TEST_F(SessionOperationsTest, FailedRenameKeepsTheSessionUnsaved) {
    // A non-empty folder has the session's name, so the save cannot put its file there. The result
    // is below -1.
    fs::create_directories(P("work.cvn/inside"));
    Modify();
    Live.FileName = S("work.cvn");
    const int result = Live.Save(Ui);
    EXPECT_LT(result, -1);
    EXPECT_TRUE(Live.IsModified());
    EXPECT_EQ(ReadLastSession(), "");
    // The folder and its content survive, nothing is recorded as the last session, and no
    // temporary file is left next to it.
    EXPECT_TRUE(fs::is_directory(P("work.cvn/inside")));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"work.cvn"}); // no temporary file left
}

// A name chosen for a write that fails is not taken: the session keeps pointing at the file
// it was last written to (or at none), and the failure message can name the chosen path.
TEST_F(SessionOperationsTest, FailedSaveAsKeepsTheOldFileName) {
    Modify();
    Live.FileName = S("work.cvn");
    // The first save succeeds and sets FileName to work.cvn.
    ASSERT_EQ(Live.Save(Ui), 0);
    Modify("Changed");
    Ui.SaveFileNames = {S("missing/other.cvn")};
    // The folder "missing" does not exist, so the write fails with -2. FileName keeps work.cvn,
    // while SavePath() reports the chosen path for the message.
    EXPECT_EQ(Live.SaveAs(Ui), -2);
    EXPECT_EQ(Live.FileName, S("work.cvn"));
    EXPECT_EQ(Live.SavePath(), S("missing/other.cvn"));
    EXPECT_EQ(ReadLastSession(), S("work.cvn"));
    EXPECT_TRUE(Live.IsModified());

    // A session without a file name asks through the dialog. The write then fails and FileName
    // stays empty.
    CSession fresh;
    fresh.AddSet(CSet());
    Ui.SaveFileNames = {S("missing/new.cvn")};
    EXPECT_EQ(fresh.Save(Ui), -2);
    EXPECT_EQ(fresh.FileName, "");
}

// Another thread (the scheduler's) reads the session under its Lock while the window thread
// adds, removes, saves, saves under another name and loads; every change holds the Lock, so
// the reader sees whole states (ThreadSanitizer checks that no change skips it).
TEST_F(SessionOperationsTest, ReaderUnderTheLockWhileTheSessionChanges) {
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done) {
            // The reader takes the same Lock for its whole pass over Sets and FileName.
            std::lock_guard lock(Live.Lock);
            std::size_t names = 0;
            for (const CSet& set : Live.Sets)
                names += set.Name.size() + set.Backups.size();
            // A FileName seen under the Lock is either empty or a complete .cvn path.
            EXPECT_TRUE(Live.FileName.empty() || Live.FileName.ends_with(".cvn"));
            // This check always passes. The loop is there so that all of this data is read under
            // the Lock.
            EXPECT_GE(names, 0u);
        }
    });
    for (int round = 0; round < 20; ++round) {
        Modify("Set " + std::to_string(round));
        Live.RemoveSet(0);
        // Even rounds save to b.cvn and odd rounds to a.cvn. From round 2 on, the file already
        // exists, so the replace answer is used.
        Ui.SaveFileNames = {S(round % 2 ? "a.cvn" : "b.cvn")};
        Ui.YesNoAnswers = {true}; // replace it
        EXPECT_EQ(Live.SaveAs(Ui), 0);
        Modify("Later");
        EXPECT_EQ(Live.Save(Ui), 0);
        // a.cvn is first written in round 1, so loading it in round 0 finds no file and returns
        // -2.
        EXPECT_EQ(Live.Load(Ui, S("a.cvn")), round == 0 ? -2 : 0);
    }
    done = true;
    reader.join();
}

TEST_F(SessionOperationsTest, SaveIntoAFolderWithoutWriteAccessKeepsTheOldFile) {
    // The test needs root to change the user id of the child process, so it is skipped otherwise.
    CORVANE_SKIP_UNLESS_ROOT("saves as the user \"nobody\" (setuid)");
    fs::create_directories(P("locked"));
    test::WriteFile(P("locked/work.cvn"), "previous content");
    // The file and its folder give others only read and search access, so the child can read but
    // cannot create or rename anything in "locked".
    fs::permissions(P("locked/work.cvn"), fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::others_read);
    fs::permissions(P("locked"), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    // Search access on Dir lets the child reach "locked" at all.
    fs::permissions(Dir, fs::perms::others_exec, fs::perm_options::add);
    Modify();
    Live.FileName = S("locked/work.cvn");

    // The save runs in a child process as the unprivileged user "nobody".
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Exit code 100 marks a failure to drop privileges and cannot be mistaken for a negated
        // Save result.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(100);
        // The exit status carries the negated Save result, so -2 arrives as 2.
        _exit(-Live.Save(Ui));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2); // -2: the file cannot be created
    EXPECT_EQ(test::ReadFile(P("locked/work.cvn")), "previous content");
    // "locked" still holds only work.cvn, so no temporary file was left there.
    EXPECT_EQ(fs::directory_iterator(P("locked"))->path().filename(), "work.cvn");
    EXPECT_EQ(std::distance(fs::directory_iterator(P("locked")), fs::directory_iterator()), 1);
}

TEST_F(SessionOperationsTest, SaveWithoutFileNameAsksForOne) {
    Modify();
    // std::nullopt stands for a cancelled dialog, so Save returns -1 and the session stays
    // modified.
    Ui.SaveFileNames = {std::nullopt};
    EXPECT_EQ(Live.Save(Ui), -1);
    EXPECT_TRUE(Live.IsModified());
    Ui.SaveFileNames = {S("new.cvn")};
    EXPECT_EQ(Live.Save(Ui), 0);
    EXPECT_FALSE(Live.IsModified());
    EXPECT_TRUE(fs::exists(P("new.cvn")));
    // A second save uses the name without asking.
    Modify("Again");
    // The second save reuses FileName. Dialogs stays at two: the cancelled dialog and the one that
    // gave a name.
    EXPECT_EQ(Live.Save(Ui), 0);
    EXPECT_EQ(Ui.Dialogs.size(), 2u);
}

struct LoadFailureCase {
    // This becomes the suffix of the test name.
    const char* Name;
    const char* Content; // nullptr: no file
    // The return value expected from Load.
    int Result;
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const LoadFailureCase& c, std::ostream* os) {
    *os << c.Name;
}

// Reuses the fixture, so every case starts from a reset session linked to Saved.
class SessionLoadFailureTest : public SessionOperationsTest,
                               public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(SessionLoadFailureTest, FailedLoadLeavesNoSetsAndNothingToSave) {
    const LoadFailureCase& c = GetParam();
    if (c.Content)
        test::WriteFile(P("s.cvn"), c.Content);
    // A failed load clears the sets but still takes the path as FileName.
    EXPECT_EQ(Live.Load(Ui, S("s.cvn")), c.Result);
    EXPECT_EQ(Live.SetCount(), 0);
    EXPECT_EQ(Live.FileName, S("s.cvn"));
    // Nothing may be offered for saving over the file that could not be read.
    EXPECT_FALSE(Live.IsModified());
    // The session counts as unmodified, so Reset asks nothing and returns 0, and the unreadable
    // file is left as it was.
    EXPECT_EQ(Live.Reset(Ui), 0);
    if (c.Content) {
        EXPECT_EQ(test::ReadFile(P("s.cvn")), c.Content);
    }
}

// A missing file returns -2, an empty file -3, and a newer version or a non-XML file -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionLoadFailureTest,
    ::testing::Values(LoadFailureCase{"missing", nullptr, -2}, LoadFailureCase{"empty", "", -3},
                      LoadFailureCase{"newer", "<SESSION version=\"004\"><SET/></SESSION>", -1},
                      LoadFailureCase{"not_xml", "plain text\r\n", -1}),
    [](const auto& info) { return std::string(info.param.Name); });

// A damaged file is said to be damaged, with the line where reading stopped, instead of
// loading as a session without sets.
TEST_F(SessionOperationsTest, DamagedFilesAreRefusedWithTheLineAtFault) {
    Modify("Home");
    Ui.SaveFileNames.push_back(S("whole.cvn"));
    ASSERT_EQ(Live.SaveAs(Ui), 0);
    const std::string whole = test::ReadFile(P("whole.cvn"));
    std::string nested = "<?xml version=\"1.0\"?>\r\n";
    for (int i = 0; i < 100000; ++i)
        nested += "<SESSION>";
    struct Case {
        const char* Name;
        std::string Content;
        std::string Damage;
    };
    const Case cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2),
         "(line " +
             std::to_string(std::count(whole.begin(), whole.begin() + whole.size() / 2, '\n') + 1) +
             ": "},
        {"binary", "<?xml version=\"1.0\"?>\r\n<SESSION>\x7f" + std::string("\0\x01\xfe", 3),
         "(line 2: binary data)"},
        {"nested", nested, "(line 2: Elements nested deeper than 256 levels)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        test::WriteFile(P("bad.cvn"), c.Content);
        Ui.Texts.clear();
        // Each damaged file returns SessionCancelled, leaves no sets, and shows exactly one
        // message that starts with the file name and the damage text.
        EXPECT_EQ(Live.Load(Ui, S("bad.cvn")), SessionCancelled);
        EXPECT_EQ(Live.SetCount(), 0);
        ASSERT_EQ(Ui.Texts.size(), 1u);
        EXPECT_EQ(
            Ui.Texts[0].rfind("The session file '" + S("bad.cvn") + "' is damaged " + c.Damage, 0),
            0u)
            << Ui.Texts[0];
    }
}

// Only regular files are read, and only up to the size a session can have: nothing blocks
// and nothing fills the memory.
TEST_F(SessionOperationsTest, FifosDevicesAndHugeFilesAreRefusedAtOnce) {
    // A named pipe would block a reader that waits for a writer, so it must be refused before any
    // read.
    ASSERT_EQ(::mkfifo(S("fifo.cvn").c_str(), 0600), 0);
    test::WriteFile(P("huge.cvn"), "<SESSION>");
    // truncate makes the file one byte larger than MaxSessionFileSize without writing that
    // content.
    ASSERT_EQ(::truncate(S("huge.cvn").c_str(), static_cast<off_t>(MaxSessionFileSize) + 1), 0);
    struct Case {
        std::string Path;
        std::string Message;
    };
    const Case cases[] = {
        {S("fifo.cvn"),
         "'" + S("fifo.cvn") + "' is not a regular file, so it cannot be a session file."},
        {"/dev/zero", "'/dev/zero' is not a regular file, so it cannot be a session file."},
        {S("huge.cvn"),
         "'" + S("huge.cvn") + "' is too large to be a session file (more than 64 MiB)."},
    };
    // Each path is refused at once with one message and SessionCancelled. /dev/zero shows that a
    // device is refused by its file type, without reading from it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        Ui.Texts.clear();
        EXPECT_EQ(Live.Load(Ui, c.Path), SessionCancelled);
        EXPECT_EQ(Live.SetCount(), 0);
        EXPECT_EQ(Ui.Texts, std::vector<std::string>{c.Message});
    }
}

TEST_F(SessionOperationsTest, FolderNamedLikeASessionIsRefusedNotThrown) {
    // A folder returns -2, the same as a missing file, and no exception escapes.
    fs::create_directories(P("folder.cvn"));
    EXPECT_EQ(Live.Load(Ui, S("folder.cvn")), -2);
    EXPECT_EQ(Live.SetCount(), 0);
}

TEST_F(SessionOperationsTest, NewerVersionIsRefusedWithTheMessage) {
    // A SESSION version above the "003" that SaveAs writes is refused with the message shown
    // below.
    test::WriteFile(P("new.cvn"), "<?xml version=\"1.0\"?>\r\n<SESSION version=\"004\"/>\r\n");
    EXPECT_EQ(Live.Load(Ui, S("new.cvn")), -1);
    EXPECT_EQ(Ui.Texts, std::vector<std::string>{
                            "This session file was created with a newer version of Corvane.\n"
                            "Please download the new version to open it."});
}

TEST_F(SessionOperationsTest, LoadReadsLegacyFiles) {
    // In this tab-separated legacy format, a stored condition of 0 is read into the model as 1.
    test::WriteFile(P("v1.cvn"), "SettingsVersion:\t1\r\nSessionActiveSet:\t0\r\n"
                                 "SessionCSetSize:\t1\r\nSetCBackupSize:\t0\r\n"
                                 "SetName:\tOld\r\nSetActiveAction:\t0\r\n"
                                 "SetLastDestinationFolder:\t\r\nSetSchedulerActive:\t1\r\n"
                                 "SetSchedulerAction:\t0\r\nSetSchedulerCondition:\t0\r\n");
    ASSERT_EQ(Live.Load(Ui, S("v1.cvn")), 0);
    ASSERT_EQ(Live.SetCount(), 1);
    EXPECT_EQ(Live.SetAt(0).Name, "Old");
    EXPECT_EQ(Live.SetAt(0).Scheduler.Condition, 1);
    EXPECT_FALSE(Live.IsModified());

    // A version 2 file with no other lines loads with no sets and returns 0.
    test::WriteFile(P("v2.cvn"), "SettingsVersion:\t2\n");
    ASSERT_EQ(Live.Load(Ui, S("v2.cvn")), 0);
    EXPECT_EQ(Live.SetCount(), 0);
}

TEST_F(SessionOperationsTest, LoadAsksToSaveFirstAndCancelKeepsTheSession) {
    test::WriteFile(P("other.cvn"), "<SESSION><SET><NAME>x</NAME></SET></SESSION>");
    Modify();
    Ui.YesNoCancelAnswers = {SessionUi::Cancel};
    // Cancelling the save question returns -1 before anything is read, so both sets and the empty
    // FileName remain.
    EXPECT_EQ(Live.Load(Ui, S("other.cvn")), -1);
    EXPECT_EQ(Live.SetCount(), 2);
    EXPECT_EQ(Live.FileName, "");
}

TEST_F(SessionOperationsTest, LoadWithoutPathUsesTheOpenDialog) {
    test::WriteFile(P("pick.cvn"), "<SESSION><SET><NAME>picked</NAME></SET></SESSION>");
    // When no name is scripted, the open dialog counts as cancelled. Load returns -1 and the sets
    // are already gone.
    EXPECT_EQ(Live.Load(Ui), -1); // cancelled
    EXPECT_EQ(Live.SetCount(), 0);
    EXPECT_EQ(Live.FileName, "");
    ASSERT_EQ(Ui.Dialogs.size(), 1u);
    EXPECT_EQ(Ui.Dialogs[0].Title, "Open Session");
    // The open dialog asks for an existing file, and its second filter allows all files.
    EXPECT_TRUE(Ui.Dialogs[0].MustExist);
    ASSERT_EQ(Ui.Dialogs[0].Filters.size(), 2u);
    EXPECT_EQ(Ui.Dialogs[0].Filters[1].first, "All Files (*.*)");
    EXPECT_EQ(Ui.Dialogs[0].Filters[1].second, "*.*");

    Ui.OpenFileNames = {S("pick.cvn")};
    ASSERT_EQ(Live.Load(Ui), 0);
    EXPECT_EQ(Live.FileName, S("pick.cvn"));
    ASSERT_EQ(Live.SetCount(), 1);
    EXPECT_EQ(Live.SetAt(0).Name, "picked");
}

TEST_F(SessionOperationsTest, OpenLastSessionLoadsTheRememberedFile) {
    // With nothing remembered, the default set stays.
    Live.OpenLastSession(Ui); // nothing remembered
    EXPECT_EQ(Live.SetAt(0).Name, "Default Set");
    Modify();
    Live.FileName = S("last.cvn");
    // The successful save records last.cvn as the last session.
    ASSERT_EQ(Live.Save(Ui), 0);

    CSession saved;
    CSession next;
    next.SavedState = &saved;
    ASSERT_EQ(next.Reset(Ui), 0);
    // A separate session reset from its own Saved state opens that file and ends up equal to Live.
    next.OpenLastSession(Ui);
    EXPECT_EQ(next.FileName, S("last.cvn"));
    EXPECT_TRUE(next.Equals(Live));

    WriteLastSession(S("gone.cvn"));
    // OpenLastSession returns nothing. The failed load still leaves the session without sets.
    next.OpenLastSession(Ui); // a failed load is ignored
    EXPECT_EQ(next.SetCount(), 0);
}

TEST_F(SessionOperationsTest, LastSessionRemembersTheFullPathOfARelativeName) {
    // A name given relative to the working folder, as on a command line, must still be found
    // by a later start in another folder (the autostart opens the last session).
    const fs::path before = fs::current_path();
    // The relative name is resolved against Dir while it is the working folder.
    fs::current_path(Dir);
    Modify();
    Live.FileName = "relative.cvn";
    const int saved = Live.Save(Ui);
    // The old working folder is restored before any assertion, so a failure does not leave the
    // process in Dir.
    fs::current_path(before);
    ASSERT_EQ(saved, 0);
    // The last session is recorded as the full path inside Dir.
    EXPECT_EQ(ReadLastSession(), S("relative.cvn"));

    CSession savedState;
    CSession next;
    next.SavedState = &savedState;
    ASSERT_EQ(next.Reset(Ui), 0);
    // Opened from the restored working folder, the recorded full path still finds the file.
    next.OpenLastSession(Ui);
    EXPECT_TRUE(next.Equals(Live));
}

} // namespace
} // namespace corvane
