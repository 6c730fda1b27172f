// Tests of the listing threads and the summary scan.
#include "engine/FileInfoPhase.h"

#include "PassFixture.h"

#include <chrono>

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FileInfoPhaseTest : public PassTest {
protected:
    static std::vector<std::string> Paths(const CFileInfoList& list, const std::string& prefix) {
        std::vector<std::string> paths;
        for (const CFileInfo& record : list)
            paths.push_back(record.Path.substr(prefix.size()));
        return paths;
    }
};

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
    EXPECT_EQ(1, job->SourceFileCount.load());
    EXPECT_EQ(0, job->SourceFolderCount.load());
    EXPECT_EQ(2u, job->SourceBytes.load());
    EXPECT_EQ(2, job->BackupFileCount.load());
    EXPECT_EQ(2, job->BackupFolderCount.load());
    EXPECT_EQ(7u, job->BackupBytes.load());
    EXPECT_EQ(0, job->SourceRunning.load());
    EXPECT_EQ(0, job->BackupRunning.load());
    EXPECT_NE(0u, listed.SourceVolumeFlags.load());
    EXPECT_NE(0u, listed.BackupVolumeFlags.load()); // asked where the backup root will be
    EXPECT_THAT(job->UnreadableSource[0], IsEmpty());
}

TEST_F(FileInfoPhaseTest, MissingSourceListsNothingAndIsRecordedAsUnread) {
    AddEntry("missing", "dst");
    auto job = List(0);
    EXPECT_TRUE(job->Set.Backups[0].SourceFiles()->empty());
    EXPECT_THAT(job->UnreadableSource[0], ElementsAre(S("missing", true)));
}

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

TEST(BackupNameTest, LastComponentOrTheRootName) {
    EXPECT_EQ("/Docs", BackupName("/home/ann/Docs"));
    EXPECT_EQ("/Docs", BackupName("/home/ann/Docs//"));
    EXPECT_EQ("/Root [Fixed Drive]", BackupName("/"));
}

class SummaryScanTest : public TempDirTest {
  protected:
    CLocalFileSystem Fs;
};

TEST_F(SummaryScanTest, CountsTheSourceAndKeepsItsList) {
    WriteFile(P("src/a.txt"), "1");
    WriteFile(P("src/sub/b.txt"), std::string(4097, 'b'));
    WriteFile(P("src/skip.tmp"), "skip");
    CBackup entry;
    entry.SourceFolder = S("src");
    entry.IncludeFiles = "*.*";
    entry.ExcludeFiles = "*.tmp";
    StartSummaryScan(entry, 4096, Fs);
    while (entry.Scanning.load() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(1, entry.ScanComplete.load());
    EXPECT_EQ(2, entry.FileCount.load());
    EXPECT_EQ(1, entry.FolderCount.load());
    EXPECT_EQ(4098u, entry.TotalSize.load());
    EXPECT_EQ(4096u + 8192u, entry.SizeOnDisk.load());
    EXPECT_EQ(3u, entry.SourceFiles()->size());
}

// The window thread copies entries (a save, the scheduler's set copy) while scans run: each
// copy sees the previous list or the scan's whole list, never one half-replaced.
TEST_F(SummaryScanTest, EntryCopiedWhileTheScanHandsOverItsList) {
    for (int i = 0; i < 20; ++i)
        WriteFile(P("src/f" + std::to_string(i)), "x");
    CBackup entry;
    entry.SourceFolder = S("src");
    entry.IncludeFiles = "*";
    for (int round = 0; round < 20; ++round) {
        StartSummaryScan(entry, 4096, Fs);
        do {
            const CBackup copy(entry);
            const std::size_t size = copy.SourceFiles()->size();
            EXPECT_TRUE(size == 0 || size == 20) << size;
        } while (entry.Scanning.load() != 0);
    }
    EXPECT_EQ(20u, entry.SourceFiles()->size());
}

TEST_F(SummaryScanTest, StoppedScanLeavesZeros) {
    WriteFile(P("src/a.txt"), "1");
    CBackup entry;
    entry.SourceFolder = S("src");
    entry.IncludeFiles = "*.*";
    CFileInfoList previous;
    previous.Insert(CFileInfo{}, InsertAppend);
    entry.PublishSourceFiles(std::move(previous));
    PrepareSummaryScan(entry);
    entry.StopScan = 1;
    RunSummaryScan(entry, 4096, Fs);
    EXPECT_EQ(0, entry.Scanning.load());
    EXPECT_EQ(0, entry.ScanComplete.load());
    EXPECT_EQ(0, entry.FileCount.load());
    EXPECT_EQ(0u, entry.TotalSize.load());
    EXPECT_EQ(0u, entry.SizeOnDisk.load());
    EXPECT_EQ(1u, entry.SourceFiles()->size()); // the previous list stays
}

} // namespace
} // namespace corvane::test
