// Tests of the restore pass: what it brings back, what it never removes, and its answers.
#include "engine/ActionUi.h"

#include "PassFixture.h"

#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using RestorePassTest = PassTest;

TEST_F(RestorePassTest, RecreatesAMissingSourceFolderWithItsParents) {
    WriteFile(P("dst/docs/sub/a.txt"), "a");
    AddEntry("gone/docs", "dst");
    auto run = Run(1);
    EXPECT_THAT(Names(run->FoldersAdded), ElementsAre("gone", "gone/docs", "gone/docs/sub"));
    EXPECT_THAT(Names(run->FilesAdded), ElementsAre("gone/docs/sub/a.txt"));
    EXPECT_THAT(Names(run->FoldersProcessed), ElementsAre("dst/docs/sub"));
    EXPECT_THAT(Names(run->FilesProcessed), ElementsAre("dst/docs/sub/a.txt"));
    EXPECT_EQ("a", ReadFile(P("gone/docs/sub/a.txt")));
}

TEST_F(RestorePassTest, NeverRemovesAndIgnoresMasksAndRecursion) {
    WriteFile(P("src/extra.txt"), "only in the source");
    WriteFile(P("dst/src/excluded.tmp"), "tmp");
    WriteFile(P("dst/src/sub/deep.txt"), "deep");
    CBackup& entry = AddEntry();
    entry.ExcludeFiles = "*.tmp";
    entry.Recursive = 0;
    Settings.BackupDelete = true;
    auto run = Run(1);
    EXPECT_TRUE(fs::exists(P("src/extra.txt")));
    EXPECT_EQ("tmp", ReadFile(P("src/excluded.tmp")));
    EXPECT_EQ("deep", ReadFile(P("src/sub/deep.txt")));
    EXPECT_THAT(Names(run->FilesDeleted), IsEmpty());
    EXPECT_THAT(Names(run->FoldersDeleted), IsEmpty());
    EXPECT_EQ(1, run->Deleting.load());
}

// A restore from a backup with a folder it cannot read tells of it instead of ending as if
// all was brought back. Run as nobody in a child so access is really denied.
TEST_F(RestorePassTest, UnreadableBackupFolderIsReported) {
    CORVANE_SKIP_UNLESS_ROOT("restores as the user \"nobody\" (setuid)");
    WriteFile(P("dst/src/open/a.txt"), "a");
    WriteFile(P("dst/src/closed/b.txt"), "b");
    fs::create_directories(P("src"));
    fs::permissions(Dir, fs::perms::all, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(Dir))
        fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(P("dst/src/closed"), fs::perms::owner_all, fs::perm_options::replace);
    AddEntry();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        auto run = Run(1);
        const bool told = Ui.PromptTexts().size() == 1 && !run->NothingToCopyFrom();
        _exit(told && run->FilesAdded.Size() == 1 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    fs::permissions(P("dst/src/closed"), fs::perms::all, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ("a", ReadFile(P("src/open/a.txt")));
    EXPECT_FALSE(fs::exists(P("src/closed/b.txt")));
    EXPECT_THAT(Log(), HasSubstr("\t2\t1\tCould not read the backup folder " + S("dst/src/closed") +
                                 ": permission denied ("));
}

// Without the backup root nothing can be restored: that is told, and the run knows it.
TEST_F(RestorePassTest, MissingBackupFolderIsReported) {
    fs::create_directories(P("src"));
    AddEntry();
    auto run = Run(1);
    EXPECT_TRUE(run->NothingToCopyFrom());
    ASSERT_EQ(Ui.PromptTexts().size(), 1u);
    EXPECT_THAT(Log(), HasSubstr("\t2\t1\tCould not read the backup folder " + S("dst/src") +
                                 ": it no longer exists ("));
}

TEST_F(RestorePassTest, NewerSourceFileIsOverwrittenUnlessTheSettingKeepsIt) {
    for (const bool keepNewer : {false, true}) {
        SCOPED_TRACE(keepNewer);
        WriteFile(P("dst/src/a.txt"), "backup");
        WriteFile(P("src/a.txt"), "newer source");
        SetTime(P("dst/src/a.txt"), BaseTime);
        SetTime(P("src/a.txt"), BaseTime + 4);
        Set = CSet();
        AddEntry();
        Settings.RestoreOverwrite = keepNewer;
        auto run = Run(1);
        EXPECT_EQ(keepNewer ? "newer source" : "backup", ReadFile(P("src/a.txt")));
        EXPECT_EQ(keepNewer ? 0u : 1u, run->FilesModified.Size());
        EXPECT_EQ(1u, run->FilesProcessed.Size());
    }
}

TEST_F(RestorePassTest, ReadOnlyBackupCopyStaysReadOnly) {
    WriteFile(P("dst/src/locked.txt"), "locked");
    fs::permissions(P("dst/src/locked.txt"), fs::perms::owner_read, fs::perm_options::replace);
    AddEntry();
    Run(1);
    EXPECT_EQ(fs::perms::owner_read, fs::status(P("src/locked.txt")).permissions());
}

// A source folder reached through a link is an existing folder: the restore creates nothing
// there and leaves the real folder's security alone.
TEST_F(RestorePassTest, SourceFolderBehindALinkKeepsItsSecurity) {
    fs::create_directories(P("real"));
    fs::permissions(P("real"), fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directory_symlink(P("real"), P("src"));
    WriteFile(P("dst/src/a.txt"), "a");
    fs::permissions(P("dst/src"), fs::perms::all, fs::perm_options::replace);
    Settings.RestoreSecurity = true;
    AddEntry();
    auto run = Run(1);
    EXPECT_EQ(fs::perms::owner_all, fs::status(P("real")).permissions());
    EXPECT_THAT(Names(run->FoldersAdded), IsEmpty());
    EXPECT_EQ("a", ReadFile(P("real/a.txt")));
}

// The prompt names the file copied from as "Source" and the one copied to as "Backup".
// z.txt is large, so its copy is not already under way beside the failed one when Abort comes.
TEST_F(RestorePassTest, FailedCopyIsReportedWithTheBackupFileAsSource) {
    WriteFile(P("dst/src/clash"), "file");
    WriteFile(P("dst/src/z.txt"), std::string(2 << 20, 'z'));
    fs::create_directories(P("src/clash"));
    AddEntry();
    Ui.ScriptAnswers({PromptRetry, PromptAbort});
    auto run = Run(1);
    const auto prompts = Ui.PromptTexts();
    ASSERT_EQ(2u, prompts.size());
    EXPECT_THAT(prompts[0],
                HasSubstr("\n\nSource: " + S("dst/src/clash") + "\nBackup: " + S("src/clash")));
    EXPECT_EQ(1, Cancel.load());
    EXPECT_THAT(Names(run->FilesProcessed), IsEmpty());
    EXPECT_FALSE(fs::exists(P("src/z.txt")));
}

} // namespace
} // namespace corvane::test
