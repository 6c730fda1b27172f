// Tests of the listing threads.
#include "engine/FileInfoPhase.h"

#include "PassFixture.h"

#include <chrono>

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fixture adds a helper that makes listed paths relative, so expectations do not depend on
// where the temporary folder lies.
class FileInfoPhaseTest : public PassTest {
protected:
    // Each record's path is assumed to start with prefix; that many characters are cut from the
    // front.
    static std::vector<std::string> Paths(const CFileInfoList& list, const std::string& prefix) {
        std::vector<std::string> paths;
        for (const CFileInfo& record : list)
            paths.push_back(record.Path.substr(prefix.size()));
        return paths;
    }
};

// The source side applies the "*.tmp" mask and, with Recursive set to 0, leaves out sub/c.txt,
// while the backup side under dst/src lists every file and folder; "src/" and "dst//" come back
// without trailing separators.
TEST_F(FileInfoPhaseTest, SourceSideIsMaskedAndBackupSideComplete) {
    WriteFile(P("src/a.txt"), "aa");
    WriteFile(P("src/b.tmp"), "b");
    WriteFile(P("src/sub/c.txt"), "c");
    WriteFile(P("dst/src/old.tmp"), "old");
    WriteFile(P("dst/src/sub/deep/d.txt"), "dddd");
    CBackup& entry = AddEntry("src/", "dst//");
    entry.ExcludeFiles = "*.tmp";
    entry.Recursive = 0;

    auto job = List(0);
    const CBackup& listed = job->Set.Backups[0];
    EXPECT_EQ(S("src"), listed.SourceFolder);
    EXPECT_EQ(S("dst"), listed.DestinationFolder);
    EXPECT_THAT(Paths(*listed.SourceFiles(), S("src", true)), ElementsAre("a.txt"));
    EXPECT_THAT(Paths(listed.BackupFiles, S("dst/src", true)),
                ElementsAre("old.tmp", "sub", "sub/deep", "sub/deep/d.txt"));
    // The source has one file, a.txt, of 2 bytes; the backup has old.tmp (3) and d.txt (4), giving
    // 7 bytes, plus the folders sub and sub/deep.
    EXPECT_EQ(1, job->SourceFileCount.load());
    EXPECT_EQ(0, job->SourceFolderCount.load());
    EXPECT_EQ(2u, job->SourceBytes.load());
    EXPECT_EQ(2, job->BackupFileCount.load());
    EXPECT_EQ(2, job->BackupFolderCount.load());
    EXPECT_EQ(7u, job->BackupBytes.load());
    // Both running counters are back at zero once List returns.
    EXPECT_EQ(0, job->SourceRunning.load());
    EXPECT_EQ(0, job->BackupRunning.load());
    EXPECT_NE(0u, listed.SourceVolumeFlags.load());
    EXPECT_NE(0u, listed.BackupVolumeFlags.load()); // asked where the backup root will be
    EXPECT_THAT(job->UnreadableSource[0], IsEmpty());
}

// A missing source folder gives an empty list, and its path, with a trailing separator, is
// recorded as unread.
TEST_F(FileInfoPhaseTest, MissingSourceListsNothingAndIsRecordedAsUnread) {
    AddEntry("missing", "dst");
    auto job = List(0);
    EXPECT_TRUE(job->Set.Backups[0].SourceFiles()->empty());
    EXPECT_THAT(job->UnreadableSource[0], ElementsAre(S("missing", true)));
}

// %CORVANE_TEST_DIR% is replaced from the environment in both folders before listing, so both
// sides find their one file.
TEST_F(FileInfoPhaseTest, PathTagsAreExpandedOnBothSides) {
    setenv("CORVANE_TEST_DIR", Dir.c_str(), 1);
    WriteFile(P("src/a"), "a");
    WriteFile(P("dst/src/b"), "b");
    CBackup entry;
    entry.SourceFolder = "%CORVANE_TEST_DIR%/src";
    entry.DestinationFolder = "%CORVANE_TEST_DIR%/dst";
    entry.IncludeFiles = "*";
    Set.AddBackup(entry);
    auto job = List(0);
    EXPECT_EQ(S("src"), job->Set.Backups[0].SourceFolder);
    EXPECT_EQ(1u, job->Set.Backups[0].SourceFiles()->size());
    EXPECT_EQ(1u, job->Set.Backups[0].BackupFiles.size());
}

// With Cancel set before listing, the second entry's folder is still resolved, but its file list
// stays empty.
TEST_F(FileInfoPhaseTest, CancelStopsBeforeFurtherEntries) {
    WriteFile(P("one/a"), "a");
    WriteFile(P("two/b"), "b");
    AddEntry("one", "dst");
    AddEntry("two", "dst");
    Cancel = 1;
    auto job = List(0);
    EXPECT_EQ(0, job->SourceRunning.load());
    EXPECT_EQ(0, job->BackupRunning.load());
    EXPECT_EQ("two", fs::path(job->Set.Backups[1].SourceFolder).filename());
    EXPECT_TRUE(job->Set.Backups[1].SourceFiles()->empty());
}

// The name is the last component with a leading slash, and trailing separators are ignored; the
// root gets a fixed name.
TEST(BackupNameTest, LastComponentOrTheRootName) {
    EXPECT_EQ("/Docs", BackupName("/home/ann/Docs"));
    EXPECT_EQ("/Docs", BackupName("/home/ann/Docs//"));
    EXPECT_EQ("/Root [Fixed Drive]", BackupName("/"));
}

} // namespace
} // namespace corvane::test
