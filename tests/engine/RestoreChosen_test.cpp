// Restoring chosen backup items on real trees: files, folders, a chosen folder, the question
// before a newer file is replaced, failures, links in the way and the log line.
#include "engine/RestoreChosen.h"

#include "PassFixture.h"

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Restore tests built on PassTest. SetUp gives the entry's backup folder four files, all stamped
// BaseTime, so a source copy made by Newer is newer by an exact number of seconds.
class RestoreChosenTest : public PassTest {
  protected:
    void SetUp() override {
        // The base fixture runs first, because AddEntry, P and WriteFile all work inside the
        // folder and settings it prepares.
        PassTest::SetUp();
        // The backup folder of an entry backing up Dir/src into Dir/dst.
        AddEntry();
        WriteFile(P("dst/src/a.txt"), "a backup");
        WriteFile(P("dst/src/docs/b.txt"), "b backup");
        WriteFile(P("dst/src/docs/deep/c.txt"), "c backup");
        WriteFile(P("dst/src/other.txt"), "other backup");
        // The source folder exists but is empty, so every restored item has to be made in it.
        fs::create_directories(P("src"));
        for (const char* file : {"a.txt", "docs/b.txt", "docs/deep/c.txt", "other.txt"})
            SetTime(P(std::string("dst/src/") + file), BaseTime);
    }

    // Builds the request for the first entry with RestoreToSource. An empty target keeps that
    // request's own folder, and a given one replaces TargetFolder. The default `ask` is an empty
    // question callback.
    CRestoreResult Restore(std::vector<std::string> items, const OverwriteQuestion& ask = {},
                           const std::string& target = {}) {
        CChosenRestore request = RestoreToSource(Settings, Set.Backups[0], std::move(items));
        if (!target.empty())
            request.TargetFolder = S(target);
        return RestoreChosen(Fs, request, ask);
    }

    // A source file newer than its backup copy by `seconds`.
    void Newer(const std::string& file, const std::string& content, int seconds = 10) {
        WriteFile(P("src/" + file), content);
        SetTime(P("src/" + file), BaseTime + seconds);
    }
};

TEST_F(RestoreChosenTest, FilesAndFoldersGoBackToTheSourceFolderAndNothingElse) {
    ASSERT_EQ(::chmod(P("dst/src/docs/deep").c_str(), 0750), 0);
    SetTime(P("dst/src/docs/deep"), BaseTime - 100);
    fs::create_symlink("a.txt", P("dst/src/docs/link"));

    // The file inside the chosen folder is restored once, with the folder.
    const CRestoreResult result = Restore({"a.txt", "docs/", "docs/b.txt"});

    // docs/b.txt is chosen both alone and through "docs/" but counts once, so the total is 4. Made
    // folders are not counted.
    EXPECT_EQ(result.Restored, 4u); // a.txt, b.txt, c.txt and the link
    EXPECT_EQ(result.Skipped, 0u);
    EXPECT_THAT(result.Failed, IsEmpty());
    EXPECT_EQ(ReadFile(P("src/a.txt")), "a backup");
    EXPECT_EQ(ReadFile(P("src/docs/b.txt")), "b backup");
    EXPECT_EQ(ReadFile(P("src/docs/deep/c.txt")), "c backup");
    EXPECT_EQ(fs::read_symlink(P("src/docs/link")), "a.txt");
    EXPECT_FALSE(fs::exists(P("src/other.txt")));
    // Copies keep their time, made folders their mode and time.
    EXPECT_EQ(fs::last_write_time(P("src/a.txt")), fs::last_write_time(P("dst/src/a.txt")));
    struct stat st {};
    ASSERT_EQ(::stat(P("src/docs/deep").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(st.st_mtim.tv_sec, BaseTime - 100);
}

TEST_F(RestoreChosenTest, AFileDeepInAMissingSourceFolderGetsItsFoldersMade) {
    // Emptying the source removes docs and docs/deep, so the restore has to make both parents
    // before it writes c.txt.
    fs::remove_all(P("src"));
    fs::create_directories(P("src"));
    const CRestoreResult result = Restore({"docs/deep/c.txt"});
    EXPECT_EQ(result.Restored, 1u);
    EXPECT_EQ(ReadFile(P("src/docs/deep/c.txt")), "c backup");
    EXPECT_FALSE(fs::exists(P("src/docs/b.txt")));
}

// With a target folder, each item keeps its path under that folder, and the newer src/a.txt is
// never compared, so no question is asked.
TEST_F(RestoreChosenTest, AChosenFolderReceivesTheItemsWithTheirPaths) {
    fs::create_directories(P("elsewhere"));
    Newer("a.txt", "newer source"); // the source place is not touched, so nothing is asked
    int asked = 0;
    const CRestoreResult result = Restore(
        {"a.txt", "docs/deep"},
        [&asked](const std::string&, const std::string&) {
            ++asked;
            return OverwriteAnswer::Skip;
        },
        "elsewhere");
    // a.txt, plus c.txt as the only file under docs/deep.
    EXPECT_EQ(result.Restored, 2u);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ReadFile(P("elsewhere/a.txt")), "a backup");
    EXPECT_EQ(ReadFile(P("elsewhere/docs/deep/c.txt")), "c backup");
    EXPECT_EQ(ReadFile(P("src/a.txt")), "newer source");
}

// The answers given in turn for the newer files a.txt, docs/b.txt and docs/deep/c.txt.
struct OverwriteCase {
    const char* Name;
    std::vector<OverwriteAnswer> Answers;
    std::vector<std::string> Expected; // contents of the three files afterwards
    std::size_t Restored, Skipped;
    bool Cancelled;
};

class RestoreChosenOverwriteTest : public RestoreChosenTest,
                                   public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(RestoreChosenOverwriteTest, NewerSourceFilesAreReplacedOnlyAsAnswered) {
    const OverwriteCase& c = GetParam();
    Newer("a.txt", "new a");
    Newer("docs/b.txt", "new b");
    Newer("docs/deep/c.txt", "new c");
    // Being newer by 3 seconds is not enough to ask, so other.txt is overwritten and counted in
    // Restored whenever the run gets that far.
    Newer("other.txt", "by 3 seconds", 3); // not newer by more than 3 seconds: no question
    std::vector<std::string> asked;
    std::size_t next = 0;
    const CRestoreResult result = Restore(
        {"a.txt", "docs", "other.txt"}, [&](const std::string& backup, const std::string& to) {
            // The backup path must match the target: the path under src/ is put under dst/src/.
            EXPECT_EQ(backup, S("dst/src/") + to.substr(S("src/").size()));
            asked.push_back(to.substr(S("").size()));
            return next < c.Answers.size() ? c.Answers[next++] : OverwriteAnswer::Cancel;
        });
    EXPECT_EQ(asked.size(), c.Answers.size()) << "one question per answer";
    EXPECT_EQ(ReadFile(P("src/a.txt")), c.Expected[0]);
    EXPECT_EQ(ReadFile(P("src/docs/b.txt")), c.Expected[1]);
    EXPECT_EQ(ReadFile(P("src/docs/deep/c.txt")), c.Expected[2]);
    EXPECT_EQ(result.Restored, c.Restored);
    EXPECT_EQ(result.Skipped, c.Skipped);
    EXPECT_EQ(result.Cancelled, c.Cancelled);
    EXPECT_THAT(result.Failed, IsEmpty());
}

using A = OverwriteAnswer;
// Traced for OverwriteAll: Skip leaves a. OverwriteAll then replaces b and c without asking, and
// other.txt follows, giving Restored 3 and Skipped 1. For Cancel: a is overwritten, the run stops
// at b, and other.txt is never reached, so Restored is 1 and Skipped is 0.
INSTANTIATE_TEST_SUITE_P(
    Answers, RestoreChosenOverwriteTest,
    ::testing::Values(
        OverwriteCase{"OneByOne",
                      {A::Overwrite, A::Skip, A::Overwrite},
                      {"a backup", "new b", "c backup"},
                      3,
                      1,
                      false},
        OverwriteCase{"OverwriteAll",
                      {A::Skip, A::OverwriteAll},
                      {"new a", "b backup", "c backup"},
                      3,
                      1,
                      false},
        OverwriteCase{"SkipAll", {A::SkipAll}, {"new a", "new b", "new c"}, 1, 3, false},
        OverwriteCase{
            "Cancel", {A::Overwrite, A::Cancel}, {"a backup", "new b", "new c"}, 1, 0, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RestoreChosenTest, FailuresAreCountedWithTheirReasonAndTheRestGoesOn) {
    // A folder stands where a.txt goes and a file stands where docs goes. Both must fail without
    // being replaced, and other.txt must still be restored.
    fs::create_directories(P("src/a.txt")); // a folder in the way of a file
    WriteFile(P("src/docs"), "a file in the way of a folder");
    const CRestoreResult result = Restore({"a.txt", "docs", "missing.txt", "../x", "other.txt"});

    EXPECT_EQ(result.Restored, 1u);
    EXPECT_EQ(ReadFile(P("src/other.txt")), "other backup");
    ASSERT_EQ(result.Failed.size(), 4u);
    std::vector<std::string> paths;
    for (const CRestoreFailure& failure : result.Failed) {
        paths.push_back(failure.Path);
        EXPECT_FALSE(failure.Reason.empty()) << failure.Path;
    }
    // "../x" comes first and is kept exactly as given, while the other failures follow item order.
    // Failures of the target place give the target path, and a missing item gives its backup path.
    EXPECT_THAT(paths,
                ElementsAre("../x", S("src/a.txt"), S("src/docs"), S("dst/src/missing.txt")));
    EXPECT_EQ(ReadFile(P("src/docs")), "a file in the way of a folder");
}

TEST_F(RestoreChosenTest, TheLogTellsTheCountsAndEachFailure) {
    const CChosenRestore request = RestoreToSource(Settings, Set.Backups[0], {"a.txt", "nope"});
    const CRestoreResult result = RestoreChosen(Fs, request, {});
    // Writes one line for each failure with its reason, then a summary with the restored, skipped
    // and failed counts.
    LogRestoreChosen(Settings, request, result);
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("Failed to restore " + S("dst/src/nope") + ": "));
    EXPECT_THAT(log, HasSubstr("Restored 1 files of '" + S("dst/src") + "' to '" + S("src") +
                               "' (0 skipped, 1 failed)"));
}

TEST_F(RestoreChosenTest, PathsOfARunsListsGoBackToTheirOwnEntries) {
    AddEntry("src2", "dst");
    WriteFile(P("dst/src2/x.txt"), "x backup");
    fs::create_directories(P("src2"));
    // Backup-side and source-side paths alike, and one of no entry.
    const auto requests = RestoresOfPaths(
        Settings, Set, {S("dst/src/docs/b.txt"), S("src2/x.txt"), S("src/a.txt"), S("elsewhere")});
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].TargetFolder, S("src"));
    EXPECT_THAT(requests[0].Items, ElementsAre("docs/b.txt", "a.txt"));
    EXPECT_EQ(requests[1].BackupRoot, S("dst/src2"));
    EXPECT_THAT(requests[1].Items, ElementsAre("x.txt"));
    for (const CChosenRestore& request : requests)
        EXPECT_EQ(RestoreChosen(Fs, request, {}).Restored, request.Items.size());
    EXPECT_EQ(ReadFile(P("src2/x.txt")), "x backup");
}

TEST_F(RestoreChosenTest, ALinkPlantedInTheSourcePlaceIsNotFollowed) {
    CORVANE_SKIP_UNLESS_ROOT("gives the source folder to another user, who plants a link");
    // Opening the test folder lets "nobody" reach src, while victim stays owner-only.
    fs::permissions(Dir, fs::perms::all);
    WriteFile(P("victim/b.txt"), "root's b");
    fs::permissions(P("victim"), fs::perms::owner_all);
    ASSERT_EQ(::chown(P("src").c_str(), 65534, 65534), 0);
    // As the new owner of src, "nobody" can put a link to victim where the docs folder would be
    // made.
    ASSERT_EQ(RunAsNobody("ln -s \"" + S("victim") + "\" \"" + S("src/docs") + "\""), 0);

    const CRestoreResult result = Restore({"docs/b.txt", "docs/deep"});

    // Both items lie under the link, so both fail and nothing is written into victim.
    EXPECT_EQ(result.Restored, 0u);
    EXPECT_EQ(result.Failed.size(), 2u);
    EXPECT_EQ(ReadFile(P("victim/b.txt")), "root's b");
    EXPECT_FALSE(fs::exists(P("victim/deep")));
    // The planted link is left in place, not replaced by a folder.
    EXPECT_TRUE(fs::is_symlink(P("src/docs")));
}

} // namespace
} // namespace corvane::test
