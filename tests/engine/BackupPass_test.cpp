// Tests of the backup pass: result lists, the comparison window, removal, read-only copies,
// error answers, cancellation and source folders that could not be read.
#include "engine/ActionUi.h"
#include "engine/MassDeletion.h"
#include "paths/Format.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "PassFixture.h"

#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// Adds fault injection for copies to the shared pass fixture.
class BackupPassTest : public PassTest {
  protected:
    // Copies fail with `error` on the calls for which `fails` returns true (counting from 1).
    void FailCopies(std::function<bool(int call)> fails,
                    std::error_code error = std::make_error_code(std::errc::io_error)) {
        // The counter lives on the heap so every copy of the stored std::function shares one count
        // across calls.
        auto calls = std::make_shared<int>(0);
        Fs.CopyFault = [fails, error, calls](const std::string&, const std::string&) {
            // The pre-increment makes the first copy call 1, so "call <= 1" fails only the first
            // copy.
            return fails(++*calls) ? error : std::error_code{};
        };
    }
};

TEST_F(BackupPassTest, FirstRunAddsEverythingAndASecondRunFindsItEqual) {
    WriteFile(P("src/a.txt"), "a");
    WriteFile(P("src/sub/b.txt"), "bb");
    WriteFile(P("src/sub/deeper/c.txt"), "ccc");
    SetTime(P("src/a.txt"), BaseTime);
    AddEntry();

    auto first = Run(0);
    // The backup root did not exist yet, so both "dst" and "dst/src" count as added folders.
    EXPECT_THAT(Names(first->FoldersAdded),
                ElementsAre("dst", "dst/src", "dst/src/sub", "dst/src/sub/deeper"));
    EXPECT_THAT(Names(first->FilesAdded),
                ElementsAre("dst/src/a.txt", "dst/src/sub/b.txt", "dst/src/sub/deeper/c.txt"));
    EXPECT_THAT(Names(first->FilesProcessed),
                ElementsAre("src/a.txt", "src/sub/b.txt", "src/sub/deeper/c.txt"));
    // Only folders below the source root are counted as processed, not the root itself.
    EXPECT_THAT(Names(first->FoldersProcessed), ElementsAre("src/sub", "src/sub/deeper"));
    EXPECT_THAT(Names(first->FilesModified), IsEmpty());
    EXPECT_EQ("ccc", ReadFile(P("dst/src/sub/deeper/c.txt")));
    EXPECT_EQ(0, first->Deleting.load());
    EXPECT_EQ(0, Cancel.load());

    // With nothing changed, the second run still processes all three files and both folders but
    // adds or modifies none.
    auto second = Run(0);
    EXPECT_THAT(Names(second->FoldersAdded), IsEmpty());
    EXPECT_THAT(Names(second->FilesAdded), IsEmpty());
    EXPECT_THAT(Names(second->FilesModified), IsEmpty());
    EXPECT_EQ(3u, second->FilesProcessed.Size());
    EXPECT_EQ(2u, second->FoldersProcessed.Size());

    // "changed" differs in size from "bb", so the file is found modified.
    WriteFile(P("src/sub/b.txt"), "changed");
    auto third = Run(0);
    EXPECT_THAT(Names(third->FilesModified), ElementsAre("dst/src/sub/b.txt"));
    EXPECT_EQ("changed", ReadFile(P("dst/src/sub/b.txt")));
}

// A target missing from the listing of the backup side is copied without another look; one
// that appeared after the listing is still compared, and replaced only when it differs.
TEST_F(BackupPassTest, TargetAppearingAfterTheListingIsComparedAfterAll) {
    WriteFile(P("src/differs.txt"), "new");
    WriteFile(P("src/equal.txt"), "same");
    WriteFile(P("src/fresh.txt"), "fresh");
    for (const char* name : {"src/differs.txt", "src/equal.txt", "src/fresh.txt"})
        SetTime(P(name), BaseTime);
    fs::create_directories(P("dst/src"));
    AddEntry();
    // The listing is taken before the targets exist, so it misses both of them.
    auto job = List(0);
    WriteFile(P("dst/src/differs.txt"), "other");
    WriteFile(P("dst/src/equal.txt"), "same");
    // differs.txt is 100 seconds older than its source and differs in content; equal.txt matches
    // its source in size and time.
    SetTime(P("dst/src/differs.txt"), BaseTime - 100);
    SetTime(P("dst/src/equal.txt"), BaseTime);

    // The pass is driven by hand with the listing above, so it works from a listing older than the
    // two targets.
    CActionRun run(Cancel, Settings, RunUi, false, Services);
    run.TakeFileInfo(*job);
    BackupPass(run);
    run.Finish();

    EXPECT_THAT(Names(run.FilesModified), ElementsAre("dst/src/differs.txt"));
    EXPECT_THAT(Names(run.FilesAdded), ElementsAre("dst/src/fresh.txt"));
    EXPECT_EQ(3u, run.FilesProcessed.Size());
    EXPECT_EQ("new", ReadFile(P("dst/src/differs.txt")));
    EXPECT_EQ("fresh", ReadFile(P("dst/src/fresh.txt")));
    // Finding a target that the listing did not show must not lead to a complaint that it already
    // exists.
    EXPECT_THAT(Log(), Not(HasSubstr("exists")));
    EXPECT_EQ(0, Cancel.load());
}

// d = backup time - source time, in seconds.
TEST_F(BackupPassTest, ComparisonWindowWithBothOverwriteSettings) {
    for (const bool keepNewer : {false, true}) {
        SCOPED_TRACE(keepNewer ? "BackupOverwrite on" : "BackupOverwrite off");
        // Each round starts from empty trees, so the first round's copies do not carry over.
        fs::remove_all(P("src"));
        fs::remove_all(P("dst"));
        for (int d = -5; d <= 6; ++d) {
            for (const bool sameSize : {true, false}) {
                const std::string name = (sameSize ? "same" : "size") + std::to_string(d);
                WriteFile(P("src/" + name), "new!");
                WriteFile(P("dst/src/" + name), sameSize ? "old!" : "old");
                SetTime(P("src/" + name), BaseTime);
                SetTime(P("dst/src/" + name), BaseTime + d);
            }
        }
        // The set is reset so AddEntry leaves one entry, not one per round.
        Set = CSet();
        AddEntry();
        Settings.BackupOverwrite = keepNewer;
        Run(0);
        for (int d = -5; d <= 6; ++d) {
            // A backup at least 4 seconds younger than its source counts as newer.
            const bool newer = d >= 4;
            // Same size: d from -2 to 2 counts as equal and is left alone; d = 3 is outside that
            // window yet not newer, so it is copied; a newer backup is copied only while
            // BackupOverwrite is off. For example d = -3 copies, d = -2 does not.
            const bool sameCopied = d <= -3 || d == 3 || (newer && !keepNewer);
            // A different size always copies unless the backup is newer and BackupOverwrite keeps
            // it.
            const bool sizeCopied = !newer || !keepNewer;
            EXPECT_EQ(sameCopied, ReadFile(P("dst/src/same" + std::to_string(d))) == "new!")
                << "d=" << d;
            EXPECT_EQ(sizeCopied, ReadFile(P("dst/src/size" + std::to_string(d))) == "new!")
                << "d=" << d;
        }
    }
}

TEST_F(BackupPassTest, ChecksumModeCopiesByContent) {
    // Selects the content comparison the test name calls checksum mode.
    Settings.CompareType = 1;
    Settings.BackupOverwrite = true;
    const struct {
        const char* Name;
        const char* Backup;
        int D;
    } cases[] = {
        {"older-same", "content", -10}, // equal content: left alone despite its time
        {"same-time-other", "CONTENT", 0},
        {"newer-other", "CONTENT", 5}, // newer: kept before any checksum
    };
    for (const auto& c : cases) {
        WriteFile(P(std::string("src/") + c.Name), "content");
        WriteFile(P(std::string("dst/src/") + c.Name), c.Backup);
        SetTime(P(std::string("src/") + c.Name), BaseTime);
        SetTime(P(std::string("dst/src/") + c.Name), BaseTime + c.D);
    }
    AddEntry();
    auto run = Run(0);
    EXPECT_THAT(Names(run->FilesModified), ElementsAre("dst/src/same-time-other"));
    EXPECT_EQ("content", ReadFile(P("dst/src/same-time-other")));
    EXPECT_EQ("CONTENT", ReadFile(P("dst/src/newer-other")));
}

// The targets' checksums are read ahead on a second thread: over many more files than it
// reads ahead, each file still gets the outcome of its own two contents, a newer target is
// never read, and a target that cannot be read is copied over, not taken for equal.
TEST_F(BackupPassTest, ChecksumModeOverManyFilesGivesEachFileItsOwnOutcome) {
    Settings.CompareType = 1;
    Settings.BackupOverwrite = true;
    // Far more files than the reader keeps ahead, so reads and comparisons get out of step many
    // times.
    constexpr int Files = 700;
    const auto name = [](int i) { return "f" + std::to_string(1000 + i); };
    for (int i = 0; i < Files; ++i) {
        // 90 repeated letters plus the unique name give every file its own content and the same
        // length.
        const std::string content = std::string(90, char('a' + i % 26)) + name(i);
        WriteFile(P("src/" + name(i)), content);
        SetTime(P("src/" + name(i)), BaseTime);
        // The remainder of i by 5 picks the case, so each case covers 140 files.
        switch (i % 5) {
        case 0: // same content, older: equal
            WriteFile(P("dst/src/" + name(i)), content);
            SetTime(P("dst/src/" + name(i)), BaseTime - 10);
            break;
        case 1: // one byte differs, same size and time
        case 4: {
            std::string other = content;
            // Replacing the last byte keeps the size and time equal, leaving only the content to
            // differ.
            other.back() = '#';
            WriteFile(P("dst/src/" + name(i)), other);
            SetTime(P("dst/src/" + name(i)), BaseTime);
            break;
        }
        case 2: // newer and different: kept
            WriteFile(P("dst/src/" + name(i)), "newer");
            SetTime(P("dst/src/" + name(i)), BaseTime + 60);
            break;
        case 3: // same content, but the target cannot be read
            // The content matches, so only a failed read can make this file count as modified.
            WriteFile(P("dst/src/" + name(i)), content);
            SetTime(P("dst/src/" + name(i)), BaseTime);
            break;
        }
    }
    std::atomic<int> newerReads{0};
    Fs.ReadContentFault = [&](const std::string& path) -> std::error_code {
        // Names run from f1000 to f1699, so the last four characters of the path give back i.
        const int i = std::stoi(path.substr(path.size() - 4)) - 1000;
        // Source reads pass unchanged; only targets in the backup tree get the delay and the
        // error.
        if (path.find("/dst/") == std::string::npos)
            return {};
        // Any read of a newer target would show up here; the test expects none.
        if (i % 5 == 2)
            ++newerReads;
        if (i % 7 == 0) // the reader falls behind the pass now and then
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Remainder 3 targets fail with permission denied and must be copied over, not treated as
        // equal.
        return i % 5 == 3 ? std::make_error_code(std::errc::permission_denied) : std::error_code{};
    };
    AddEntry();
    auto run = Run(0);

    std::vector<std::string> expected;
    for (int i = 0; i < Files; ++i)
        if (i % 5 == 1 || i % 5 == 3 || i % 5 == 4)
            expected.push_back("dst/src/" + name(i));
    std::vector<std::string> modified = Names(run->FilesModified);
    // Sorting makes the comparison independent of the order in which results were recorded.
    std::sort(modified.begin(), modified.end());
    EXPECT_EQ(expected, modified);
    EXPECT_EQ(static_cast<std::size_t>(Files), run->FilesProcessed.Size());
    EXPECT_EQ(0, newerReads.load());
    EXPECT_EQ("newer", ReadFile(P("dst/src/" + name(2))));
}

TEST_F(BackupPassTest, FileMatchedByTwoMasksIsCopiedOnceThenFoundEqual) {
    WriteFile(P("src/apple.txt"), "apple");
    // Both masks match apple.txt, so the entry yields two records for the same file.
    AddEntry().IncludeFiles = "*.txt;a*";
    auto run = Run(0);
    EXPECT_THAT(Names(run->FilesAdded), ElementsAre("dst/src/apple.txt"));
    EXPECT_THAT(Names(run->FilesModified), IsEmpty());
    // Each record is processed, but the copy happens once: the second record finds the first one's
    // copy equal.
    EXPECT_THAT(Names(run->FilesProcessed), ElementsAre("src/apple.txt", "src/apple.txt"));

    // With an outdated backup the second record must see the fresh copy, not the listing.
    WriteFile(P("src/apple.txt"), "a newer apple");
    // If the second record compared against the stale listing, it would copy the file again and
    // list it twice as modified.
    auto again = Run(0);
    EXPECT_THAT(Names(again->FilesModified), ElementsAre("dst/src/apple.txt"));
    EXPECT_EQ(2u, again->FilesProcessed.Size());
}

TEST_F(BackupPassTest, RemovalFollowsLetterCaseAndMasks) {
    // The source name differs from the backup name "Report.doc" only in letter case.
    WriteFile(P("src/report.doc"), "renamed");
    WriteFile(P("src/keep.txt"), "keep");
    WriteFile(P("src/skip.tmp"), "now excluded");
    WriteFile(P("dst/src/Report.doc"), "old name");
    WriteFile(P("dst/src/keep.txt"), "keep");
    WriteFile(P("dst/src/skip.tmp"), "now excluded");
    WriteFile(P("dst/src/gone/inner.txt"), "gone");
    SetTime(P("src/keep.txt"), BaseTime);
    SetTime(P("dst/src/keep.txt"), BaseTime);
    // The exclusion makes the source's skip.tmp invisible, so its backup copy counts as an orphan.
    AddEntry().ExcludeFiles = "*.tmp";
    Settings.BackupDelete = true;
    // With the trash off, orphans are deleted outright.
    Settings.BackupTrash = false;

    auto run = Run(0);
    EXPECT_THAT(Names(run->FoldersDeleted), ElementsAre("dst/src/gone"));
    EXPECT_THAT(
        Names(run->FilesDeleted),
        UnorderedElementsAre("dst/src/Report.doc", "dst/src/gone/inner.txt", "dst/src/skip.tmp"));
    EXPECT_THAT(Names(run->FilesAdded), ElementsAre("dst/src/report.doc"));
    EXPECT_FALSE(fs::exists(P("dst/src/Report.doc")));
    EXPECT_FALSE(fs::exists(P("dst/src/gone")));
    EXPECT_FALSE(fs::exists(P("dst/src/skip.tmp")));
    EXPECT_EQ("renamed", ReadFile(P("dst/src/report.doc")));
    EXPECT_EQ("keep", ReadFile(P("dst/src/keep.txt")));
    // The Deleting flag is back at 0 once a run has finished.
    EXPECT_EQ(0, run->Deleting.load());
}

TEST_F(BackupPassTest, NonRecursiveEntryRemovesBackupSubFolders) {
    WriteFile(P("src/top.txt"), "top");
    WriteFile(P("src/sub/low.txt"), "low");
    WriteFile(P("dst/src/sub/low.txt"), "low");
    // With recursion off the source's sub folder is not walked, so its backup folder is an orphan.
    AddEntry().Recursive = 0;
    Settings.BackupDelete = true;
    Settings.BackupTrash = false;
    auto run = Run(0);
    EXPECT_THAT(Names(run->FoldersDeleted), ElementsAre("dst/src/sub"));
    EXPECT_FALSE(fs::exists(P("dst/src/sub")));
    EXPECT_EQ("top", ReadFile(P("dst/src/top.txt")));
}

TEST_F(BackupPassTest, RemovalIntoTheTrashEmptiesTheBackupTree) {
    WriteFile(P("src/keep.txt"), "keep");
    WriteFile(P("dst/src/old/one.txt"), "1");
    WriteFile(P("dst/src/two.txt"), "2");
    AddEntry();
    Settings.BackupDelete = true;
    // Removal into the trash still empties the backup tree of one folder and two files.
    Settings.BackupTrash = true;
    auto run = Run(0);
    EXPECT_EQ(1u, run->FoldersDeleted.Size());
    EXPECT_EQ(2u, run->FilesDeleted.Size());
    EXPECT_FALSE(fs::exists(P("dst/src/old")));
    EXPECT_FALSE(fs::exists(P("dst/src/two.txt")));
    EXPECT_TRUE(fs::exists(P("dst/src/keep.txt")));
}

TEST_F(BackupPassTest, NothingIsRemovedWithoutTheSetting) {
    WriteFile(P("src/a.txt"), "a");
    WriteFile(P("dst/src/orphan.txt"), "orphan");
    AddEntry();
    // BackupDelete is off by default, so the orphan stays.
    auto run = Run(0);
    EXPECT_THAT(Names(run->FilesDeleted), IsEmpty());
    EXPECT_TRUE(fs::exists(P("dst/src/orphan.txt")));
}

// The mass-deletion guard: a source that lost 12 of its 13 files.
class MassDeletionTest : public BackupPassTest {
  protected:
    // Leaves one matching file and twelve orphans: 12 of 13 items in the backup would go.
    void SetUp() override {
        BackupPassTest::SetUp();
        WriteFile(P("src/keep.txt"), "keep");
        WriteFile(P("dst/src/keep.txt"), "keep");
        SetTime(P("src/keep.txt"), BaseTime);
        SetTime(P("dst/src/keep.txt"), BaseTime);
        for (int i = 0; i < 12; ++i)
            WriteFile(P("dst/src/gone" + std::to_string(i) + ".txt"), "old");
        AddEntry();
        Settings.BackupDelete = true;
        Settings.BackupTrash = false;
    }
    // Counts the entries directly under the backup root: 13 before any removal, 1 after all
    // orphans go.
    std::size_t LeftInBackup() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(P("dst/src")), fs::directory_iterator()));
    }
};

// One answer to the question, the entries left under the backup root afterwards, whether the run
// is cancelled and whether one error line is recorded.
struct MassAnswerCase {
    MassDeletionAnswer Answer;
    std::size_t Left;
    bool Cancelled;
    bool ErrorLine;
};
class MassDeletionAnswerTest : public MassDeletionTest,
                               public ::testing::WithParamInterface<MassAnswerCase> {};

TEST_P(MassDeletionAnswerTest, AnswerDecidesTheEntrysRemoval) {
    const MassAnswerCase c = GetParam();
    Ui.SetMassDeletionAnswer(c.Answer);
    auto run = Run(0);
    const std::vector<CMassDeletion> asked = Ui.MassDeletionQuestions();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Items, 12u);
    EXPECT_EQ(asked[0].Held, 13u);
    EXPECT_EQ(asked[0].BackupFolder, S("dst/src"));
    // Only the first MassDeletionShownPaths paths go into the question.
    EXPECT_EQ(asked[0].FirstPaths.size(), MassDeletionShownPaths);
    EXPECT_EQ(asked[0].FirstPaths[0], S("dst/src/gone0.txt"));
    EXPECT_EQ(LeftInBackup(), c.Left);
    EXPECT_EQ(run->Cancelled(), c.Cancelled);
    EXPECT_EQ(run->Errors.Size(), c.ErrorLine ? 1u : 0u);
}

// Continue removes all 12 orphans; SkipDeletions keeps all 13 and records an error line; Abort
// keeps them and cancels without an error line.
INSTANTIATE_TEST_SUITE_P(
    Answers, MassDeletionAnswerTest,
    ::testing::Values(MassAnswerCase{MassDeletionAnswer::Continue, 1, false, false},
                      MassAnswerCase{MassDeletionAnswer::SkipDeletions, 13, false, true},
                      MassAnswerCase{MassDeletionAnswer::Abort, 13, true, false}));

// Nobody answers a scheduled run: the entry's items stay, and the log says how many.
TEST_F(MassDeletionTest, UnattendedRunKeepsTheItemsAndLogsTheCounts) {
    // A scheduled run asks no question; the scripted Continue would have removed the orphans had
    // it been asked.
    Scheduled = true;
    Ui.SetMassDeletionAnswer(MassDeletionAnswer::Continue);
    auto run = Run(0);
    EXPECT_THAT(Ui.MassDeletionQuestions(), IsEmpty());
    EXPECT_EQ(LeftInBackup(), 13u);
    EXPECT_FALSE(run->Cancelled());
    const std::vector<CRunError> errors = run->Errors.Take();
    ASSERT_EQ(errors.size(), 1u);
    // The counts are 12 orphans of 13 items.
    EXPECT_EQ(errors[0].Reason, "12 of 13 items would have gone");
    EXPECT_THAT(Log(), HasSubstr("12 of the 13 items in " + S("dst/src") +
                                 " were not removed: more than 50% of the backup would have gone"));
}

struct MassLimits {
    std::uint32_t Count, Percent;
};
class MassDeletionLimitTest : public MassDeletionTest,
                              public ::testing::WithParamInterface<MassLimits> {};

// Each case leaves 12 of 13 items to go and expects the orphans removed without a question.
TEST_P(MassDeletionLimitTest, BelowEitherLimitOrSwitchedOffNothingIsAsked) {
    Settings.MassDeleteCount = GetParam().Count;
    Settings.MassDeletePercent = GetParam().Percent;
    auto run = Run(0);
    EXPECT_THAT(Ui.MassDeletionQuestions(), IsEmpty());
    EXPECT_EQ(LeftInBackup(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Limits, MassDeletionLimitTest,
                         ::testing::Values(MassLimits{13, 50}, MassLimits{10, 95},
                                           MassLimits{0, 50}, MassLimits{10, 0}));

// Arguments are items to remove, items held, then the count and percentage limits; the items must
// reach the count and their share must exceed the percentage.
TEST(MassDeletionRule, CountAndShareMustBothBeReached) {
    EXPECT_FALSE(NeedsMassDeletionQuestion(9, 10, 10, 50));   // too few items
    // 10 of 19 is about 52.6%, above 50.
    EXPECT_TRUE(NeedsMassDeletionQuestion(10, 19, 10, 50));   // 52 %
    EXPECT_FALSE(NeedsMassDeletionQuestion(10, 20, 10, 50));  // exactly half is not more
    // 100 of 100 exceeds 99%.
    EXPECT_TRUE(NeedsMassDeletionQuestion(100, 100, 10, 99)); // all of it
}

// A missing source folder lists nothing; that must not wipe its backup.
TEST_F(BackupPassTest, MissingSourceFolderKeepsItsBackup) {
    WriteFile(P("dst/src/a.txt"), "a");
    WriteFile(P("dst/src/sub/b.txt"), "b");
    AddEntry();
    Settings.BackupDelete = true;
    Settings.BackupTrash = false;
    // The empty listing of the missing source would otherwise make every backup item an orphan.
    auto run = Run(0);
    EXPECT_THAT(Names(run->FilesDeleted), IsEmpty());
    EXPECT_THAT(Names(run->FoldersDeleted), IsEmpty());
    EXPECT_TRUE(fs::exists(P("dst/src/a.txt")));
    EXPECT_TRUE(fs::exists(P("dst/src/sub/b.txt")));
    EXPECT_THAT(Log(), HasSubstr("\t2\t0\tCould not read the source folder " + S("src") +
                                 ": it no longer exists (" + SystemErrorText(ENOENT) +
                                 ", error: 2); nothing was deleted below it\n"));
}

// A sub-folder that cannot be listed keeps everything below its backup, while orphans
// elsewhere are still removed. The pass runs as nobody in a child so access is really denied.
TEST_F(BackupPassTest, UnreadableSourceSubFolderKeepsItsBackup) {
    // Switching to another user needs root, so the test is skipped otherwise.
    CORVANE_SKIP_UNLESS_ROOT("runs the backup as the user \"nobody\" (setuid)");
    WriteFile(P("src/open/a.txt"), "a");
    WriteFile(P("src/closed/b.txt"), "b");
    WriteFile(P("dst/src/open/a.txt"), "a");
    WriteFile(P("dst/src/open/orphan.txt"), "orphan");
    WriteFile(P("dst/src/closed/b.txt"), "b");
    WriteFile(P("dst/src/closed/deep/c.txt"), "c");
    SetTime(P("src/open/a.txt"), BaseTime);
    SetTime(P("dst/src/open/a.txt"), BaseTime);
    // Opens the backup tree and the test folder to every user so the child can delete the orphan
    // there.
    for (const auto& entry : fs::recursive_directory_iterator(P("dst")))
        fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(P("dst"), fs::perms::all, fs::perm_options::add);
    fs::permissions(Dir, fs::perms::all, fs::perm_options::add);
    // Owner-only access for the root-owned folder denies the child its listing.
    fs::permissions(P("src/closed"), fs::perms::owner_all, fs::perm_options::replace);
    AddEntry();
    Settings.BackupDelete = true;
    Settings.BackupTrash = false;

    // The pass runs in a forked child so the user switch does not affect the test process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 3 marks a failed user switch, 4 a wrong deletion count, 0 success.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        auto run = Run(0);
        // Only open/orphan.txt may be deleted; everything below closed stays.
        _exit(run->FilesDeleted.Size() == 1 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    fs::permissions(P("src/closed"), fs::perms::owner_all, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_FALSE(fs::exists(P("dst/src/open/orphan.txt")));
    EXPECT_TRUE(fs::exists(P("dst/src/open/a.txt")));
    EXPECT_TRUE(fs::exists(P("dst/src/closed/b.txt")));
    EXPECT_TRUE(fs::exists(P("dst/src/closed/deep/c.txt")));
    EXPECT_THAT(Log(), HasSubstr("Could not read the source folder " + S("src/closed") +
                                 ": permission denied (" + SystemErrorText(EACCES) +
                                 ", error: 13); nothing was deleted below it"));
}

// Without BackupDelete too, a missing source folder is told: an error line and the prompt,
// whose Retry reads the folder again (the drive came back meanwhile) and whose Abort cancels;
// Ignore makes nothing in the backup.
TEST_F(BackupPassTest, MissingSourceFolderIsReportedAndAnswered) {
    // Runs OnAsk before answering, so the source can appear while the prompt is open.
    struct ReturningDrive : ScriptedActionUi {
        std::function<void()> OnAsk;
        int AskAbortRetryIgnore(const std::string& text) override {
            OnAsk();
            return ScriptedActionUi::AskAbortRetryIgnore(text);
        }
    };
    // Each answer gets its own round from empty trees, a fresh log and a cleared cancel flag.
    for (const int answer : {PromptIgnore, PromptRetry, PromptAbort}) {
        SCOPED_TRACE(answer);
        fs::remove_all(P("src"));
        fs::remove_all(P("dst"));
        fs::remove(P("corvane.log"));
        Cancel = 0;
        Set = CSet();
        AddEntry();
        ReturningDrive prompts;
        prompts.ScriptAnswers({answer});
        // The source folder appears while the question is open, so only Retry finds the new file.
        prompts.OnAsk = [this] { WriteFile(P("src/late.txt"), "late"); };
        RunUi = &prompts;
        auto run = Run(0);
        // The stack-allocated UI goes out of scope with the round, so the fixture's UI is put
        // back.
        RunUi = &Ui;

        EXPECT_EQ(prompts.PromptTexts(),
                  std::vector<std::string>{"Could not read the source folder " + S("src") +
                                           ": it no longer exists.\n\n" + SystemErrorText(ENOENT) +
                                           " (error: 2)."});
        EXPECT_THAT(Log(), HasSubstr("\t2\t0\tCould not read the source folder " + S("src") +
                                     ": it no longer exists ("));
        EXPECT_EQ(fs::exists(P("dst/src/late.txt")), answer == PromptRetry);
        // Nothing stands in the backup for a folder that was not read, nor is counted as added.
        EXPECT_EQ(fs::exists(P("dst")), answer == PromptRetry);
        // After Retry the pass creates "dst" and "dst/src", hence two added folders.
        EXPECT_EQ(run->FoldersAdded.Size(), answer == PromptRetry ? 2u : 0u);
        EXPECT_EQ(run->Cancelled(), answer == PromptAbort);
        EXPECT_EQ(run->NothingToCopyFrom(), answer != PromptRetry);
    }
}

TEST_F(BackupPassTest, ReadOnlySourceGivesAWritableBackupCopy) {
    WriteFile(P("src/locked.txt"), "v1");
    // A read-only source must not give a read-only backup copy, or the next run could not replace
    // it.
    fs::permissions(P("src/locked.txt"), fs::perms::owner_read | fs::perms::group_read,
                    fs::perm_options::replace);
    AddEntry();
    Run(0);
    EXPECT_NE(fs::perms::none,
              fs::status(P("dst/src/locked.txt")).permissions() & fs::perms::owner_write);

    // The source is made writable again only so the test can change it.
    fs::permissions(P("src/locked.txt"), fs::perms::owner_write, fs::perm_options::add);
    WriteFile(P("src/locked.txt"), "version 2");
    auto again = Run(0);
    EXPECT_THAT(Names(again->FilesModified), ElementsAre("dst/src/locked.txt"));
    EXPECT_EQ("version 2", ReadFile(P("dst/src/locked.txt")));
}

// A folder stands where the backup copy of the file clash belongs.
TEST_F(BackupPassTest, TargetThatIsAFolderIsReportedAndIgnored) {
    WriteFile(P("src/clash"), "file");
    WriteFile(P("src/fine.txt"), "fine");
    fs::create_directories(P("dst/src/clash"));
    AddEntry();
    auto run = Run(0);
    const auto prompts = Ui.PromptTexts();
    ASSERT_EQ(1u, prompts.size());
    EXPECT_THAT(prompts[0],
                HasSubstr("\n\nSource: " + S("src/clash") + "\nBackup: " + S("dst/src/clash")));
    // The clashing file is still counted as processed, though nothing is copied for it.
    EXPECT_THAT(Names(run->FilesProcessed), ElementsAre("src/clash", "src/fine.txt"));
    EXPECT_THAT(Names(run->FilesAdded), ElementsAre("dst/src/fine.txt"));
    EXPECT_THAT(Log(), HasSubstr("\t2\t0\t"));
}

TEST_F(BackupPassTest, CopyErrorAnswers) {
    struct Case {
        const char* Name;
        std::vector<int> Answers;
        // Calls 1 to n of the copy fault fail; later copies succeed.
        int FailingCalls; // the first n copies fail
        std::size_t Prompts;
        std::vector<std::string> Added;
        std::size_t Processed;
        int Cancelled;
    };
    const Case cases[] = {
        {"retry then success", {PromptRetry}, 1, 1, {"dst/src/a", "dst/src/b"}, 2, 0},
        {"ignore", {PromptIgnore}, 1, 1, {"dst/src/b"}, 2, 0},
        {"retry, then ignore", {PromptRetry, PromptIgnore}, 2, 2, {"dst/src/b"}, 2, 0},
        {"abort", {PromptAbort}, 1, 1, {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case starts from an empty test folder, so earlier copies do not turn later ones
        // into comparisons.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        WriteFile(P("src/a"), "a");
        WriteFile(P("src/b"), "b");
        Set = CSet();
        AddEntry();
        Cancel = 0;
        ScriptedActionUi ui;
        RunUi = &ui;
        // Answers are queued in order, one per prompt.
        for (int answer : c.Answers)
            ui.ScriptAnswers({answer});
        FailCopies([n = c.FailingCalls](int call) { return call <= n; });
        auto run = Run(0);
        RunUi = &Ui;
        EXPECT_EQ(c.Prompts, ui.PromptTexts().size());
        EXPECT_EQ(c.Added, Names(run->FilesAdded));
        EXPECT_EQ(c.Processed, run->FilesProcessed.Size());
        EXPECT_EQ(c.Cancelled, Cancel.load());
    }
}

TEST_F(BackupPassTest, ErrorMessagesOffCountFailuresAsIgnoredAndLogThem) {
    WriteFile(P("src/a"), "a");
    AddEntry();
    // With error messages off, failures are logged and treated as if the prompt had been answered
    // Ignore.
    Settings.DisplayError = false;
    FailCopies([](int) { return true; }, std::make_error_code(std::errc::no_space_on_device));
    auto run = Run(0);
    EXPECT_THAT(Ui.PromptTexts(), IsEmpty());
    EXPECT_THAT(Names(run->FilesProcessed), ElementsAre("src/a"));
    EXPECT_THAT(Log(), HasSubstr("(error: " + std::to_string(ENOSPC) + "), Source: "));
}

TEST_F(BackupPassTest, FolderCreationAnswers) {
    for (const int answer : {PromptAbort, PromptIgnore}) {
        SCOPED_TRACE(answer);
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        WriteFile(P("src/sub/inner.txt"), "inner");
        WriteFile(P("src/top.txt"), "top");
        // A file where the backup folder belongs makes its creation fail.
        WriteFile(P("dst/src/sub"), "a file where the folder belongs");
        Set = CSet();
        AddEntry();
        Cancel = 0;
        Ui.ScriptAnswers({answer});
        auto run = Run(0);
        if (answer == PromptAbort) {
            EXPECT_EQ(1, Cancel.load());
            // Abort stops the pass before any folder or file counts as processed.
            EXPECT_THAT(Names(run->FoldersProcessed), IsEmpty());
            EXPECT_THAT(Names(run->FilesProcessed), IsEmpty());
        } else {
            EXPECT_EQ(0, Cancel.load());
            // On Ignore the folder still counts as processed; its file then fails, and both files
            // count as processed.
            EXPECT_THAT(Names(run->FoldersProcessed), ElementsAre("src/sub"));
            // The file below the missing folder fails too (prompt answered Ignore).
            EXPECT_THAT(Names(run->FilesAdded), ElementsAre("dst/src/top.txt"));
            EXPECT_EQ(2u, run->FilesProcessed.Size());
        }
        EXPECT_THAT(Log(), HasSubstr("Failed to create folder " + S("dst/src/sub", true)));
    }
}

TEST_F(BackupPassTest, CancelBeforeThePassDoesNothing) {
    WriteFile(P("src/a"), "a");
    WriteFile(P("dst/src/orphan"), "orphan");
    AddEntry();
    Settings.BackupDelete = true;
    Settings.BackupTrash = false;
    auto job = List(0);
    // The cancel is set after listing, before the pass starts.
    Cancel = 1;
    CActionRun run(Cancel, Settings, &Ui, false, Services);
    run.TakeFileInfo(*job);
    BackupPass(run);
    // The pass returns at once; without Finish, the Deleting flag still reads 1.
    EXPECT_EQ(1, run.Deleting.load());
    EXPECT_EQ(0u, run.FilesDeleted.Size());
    EXPECT_EQ(0u, run.FilesProcessed.Size());
    EXPECT_TRUE(fs::exists(P("dst/src/orphan")));
    EXPECT_FALSE(fs::exists(P("dst/src/a")));
}

// The copy of the second file sees the cancel at its first chunk: it is dropped whole, with
// no prompt and no temporary left; the first stays.
TEST_F(BackupPassTest, CancelDuringCopyingKeepsWhatWasCopied) {
    for (const char* name : {"a", "b", "c"})
        WriteFile(P(std::string("src/") + name), name);
    AddEntry();
    auto calls = std::make_shared<int>(0);
    // The second copy call sets Cancel, which the copy sees at its first chunk.
    Fs.CopyFault = [this, calls](const std::string&, const std::string&) {
        if (++*calls == 2)
            Cancel = 1; // the Cancel button, pressed while the second file is copied
        return std::error_code{};
    };
    auto run = Run(0);
    EXPECT_THAT(Names(run->FilesAdded), ElementsAre("dst/src/a"));
    EXPECT_EQ(1u, run->FilesProcessed.Size());
    EXPECT_FALSE(fs::exists(P("dst/src/b")));
    EXPECT_FALSE(fs::exists(P("dst/src/c")));
    EXPECT_THAT(Ui.PromptTexts(), IsEmpty());
    // Only the first file remains in the backup folder, with no temporary beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(P("dst/src")), fs::directory_iterator()), 1);
}

// A large file read slowly: Cancel is seen between two chunks, long before the file would be
// complete. The old backup copy stays as it was and no temporary is left.
TEST_F(BackupPassTest, CancelStopsALargeCopyBetweenChunks) {
    // The old copy must survive the cancelled replacement unchanged.
    WriteFile(P("dst/src/big.bin"), "the old backup copy");
    std::filesystem::create_directories(P("src"));
    {
        std::ofstream big(P("src/big.bin"), std::ios::binary);
        // 32 blocks of 1 MiB make 32 MiB, the total checked below.
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 32; ++i)
            big << block;
    }
    AddEntry();
    std::atomic<int> chunks{0};
    // 32 MiB in chunks of 1 MiB, 400 ms each: the whole copy would take 13 seconds.
    Fs.ChunkHook = [&chunks](std::uint64_t) {
        ++chunks;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    };
    auto job = List(0);
    CActionRun run(Cancel, Settings, RunUi, false, Services);
    run.TakeFileInfo(*job);
    run.CountTotals();
    EXPECT_EQ(run.BytesTotal.load(), 32u << 20);
    std::thread worker([&run] {
        BackupPass(run);
        run.Finish();
    });
    // Waits until the first chunk has started or the run has stopped, so the cancel lands within
    // the copy.
    while (chunks.load() == 0 && run.Running.load() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto pressed = std::chrono::steady_clock::now();
    Cancel = 1;
    worker.join();
    // Well under the roughly 13 seconds the whole copy would take.
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(5));
    // At most the chunk in progress and one more may start before the cancel is seen.
    EXPECT_LE(chunks.load(), 2);
    // A non-zero progress within the current file shows the cancel arrived mid-file.
    EXPECT_GT(run.CurrentFileDone.load(), 0u); // it was within the file
    EXPECT_LT(run.BytesDone.load(), run.BytesTotal.load());
    EXPECT_EQ(ReadFile(P("dst/src/big.bin")), "the old backup copy");
    EXPECT_EQ(std::distance(fs::directory_iterator(P("dst/src")), fs::directory_iterator()), 1);
    EXPECT_EQ(0u, run.FilesProcessed.Size());
    EXPECT_THAT(Ui.PromptTexts(), IsEmpty());
}

// Without a cancel every counter ends at its total: files, folders and bytes, the files that
// needed no copy included.
TEST_F(BackupPassTest, CountersEndAtTheirTotals) {
    WriteFile(P("src/a.txt"), "12345");
    WriteFile(P("src/sub/b.txt"), "123");
    WriteFile(P("src/sub/deeper/c.txt"), std::string(100000, 'c'));
    // a.txt's backup matches in size and time, so it needs no copy but still counts toward every
    // total.
    WriteFile(P("dst/src/a.txt"), "12345");
    SetTime(P("src/a.txt"), BaseTime);
    SetTime(P("dst/src/a.txt"), BaseTime);
    AddEntry().Recursive = 1;
    std::uint64_t lastReport = 0;
    bool increasing = true;
    // Stays true only while every reported value is above zero; the last value is kept to check
    // the final report.
    Fs.ChunkHook = [&](std::uint64_t done) {
        increasing = increasing && done > 0;
        lastReport = done;
    };
    auto job = List(0);
    CActionRun run(Cancel, Settings, RunUi, false, Services);
    run.TakeFileInfo(*job);
    const CFileInfoCounts counts = run.CountTotals();
    BackupPass(run);
    run.Finish();
    EXPECT_EQ(counts.SourceFiles, 3);
    EXPECT_EQ(counts.SourceFolders, 2);
    EXPECT_EQ(run.FilesProcessed.Size(), 3u);
    EXPECT_EQ(run.FoldersProcessed.Size(), 2u);
    // 5 + 3 + 100000 bytes, the equal file included.
    EXPECT_EQ(run.BytesTotal.load(), 100008u);
    EXPECT_EQ(run.BytesDone.load(), run.BytesTotal.load());
    // Progress within the current file is back at zero once the pass ends.
    EXPECT_EQ(run.CurrentFileDone.load(), 0u);
    EXPECT_TRUE(increasing);
    EXPECT_EQ(lastReport, 100000u); // the last file copied, reported whole
}

TEST_F(BackupPassTest, EntriesAreHandledFolderPhaseFirst) {
    WriteFile(P("one/x/1.txt"), "1");
    WriteFile(P("two/y/2.txt"), "2");
    // Two entries back up into the same destination folder.
    AddEntry("one", "dst");
    AddEntry("two", "dst");
    auto run = Run(0);
    // The name says every entry's folder phase comes first; both lists follow the order of the
    // entries.
    EXPECT_THAT(Names(run->FoldersProcessed), ElementsAre("one/x", "two/y"));
    EXPECT_THAT(Names(run->FilesAdded), ElementsAre("dst/one/x/1.txt", "dst/two/y/2.txt"));
    EXPECT_EQ("2", ReadFile(P("dst/two/y/2.txt")));
}

} // namespace
} // namespace corvane::test
