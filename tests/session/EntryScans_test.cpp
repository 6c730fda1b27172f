// Tests of entries owning their summary scans: moves, removals, copies and destruction while
// scans run. Run under ThreadSanitizer as well.
#include "engine/FileInfoPhase.h"
#include "platform/LocalFileSystem.h"
#include "session/Session.h"

#include "support/TestEnv.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

// A scan that writes results until it is asked to stop, as a long scan of a slow disk does.
struct EndlessScan {
    std::shared_ptr<std::atomic<int>> Ended = std::make_shared<std::atomic<int>>(0);
    mutable int Started = 0;

    void Start(CBackup& entry) const {
        ++Started;
        entry.StopScan = 0;
        entry.Scanning = 1;
        entry.StartScanThread([&entry, ended = Ended](std::stop_token token) {
            for (int round = 1; !token.stop_requested(); ++round) {
                entry.FileCount = round;
                entry.SetFilesText(std::to_string(round));
                CFileInfoList list;
                CFileInfo record;
                record.Path = "/src/" + std::to_string(round);
                list.Insert(record, InsertAppend);
                entry.PublishSourceFiles(std::move(list));
                std::this_thread::sleep_for(100us);
            }
            entry.FileCount = 0;
            entry.Scanning = 0;
            ended->fetch_add(1);
        });
    }
};

bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000 && !done(); ++i)
        std::this_thread::sleep_for(1ms);
    return done();
}

CBackup EntryFor(const std::string& source) {
    CBackup entry;
    entry.SourceFolder = source;
    entry.IncludeFiles = "*";
    return entry;
}

TEST(EntryScanTest, ACopyTakenMidScanIsNotScanningAndTheScanGoesOn) {
    CBackup entry = EntryFor("/src");
    EndlessScan scan;
    scan.Start(entry);
    ASSERT_TRUE(WaitUntil([&] { return entry.FileCount.load() > 2; }));

    const CBackup copy(entry);
    EXPECT_EQ(copy.Scanning.load(), 0);
    EXPECT_EQ(copy.StopScan.load(), 1); // its numbers are not shown
    EXPECT_EQ(copy.FileCount.load(), 0);
    EXPECT_EQ(copy.FilesText(), "-");
    EXPECT_EQ(copy.SourceFolder, "/src");
    EXPECT_EQ(entry.Scanning.load(), 1);
    EXPECT_EQ(scan.Ended->load(), 0);

    // Assigning over a scanning entry ends its scan before the values change.
    CBackup other = EntryFor("/other");
    entry = other;
    EXPECT_EQ(scan.Ended->load(), 1);
    EXPECT_EQ(entry.SourceFolder, "/other");
    EXPECT_EQ(entry.Scanning.load(), 0);
}

TEST(EntryScanTest, MovesRemovalsAndDestructionStopAndJoinTheScan) {
    EndlessScan scan;
    {
        CSet set;
        for (int i = 0; i < 6; ++i) {
            set.AddBackup(EntryFor("/src/" + std::to_string(i)));
            scan.Start(set.Backups.back());
        }
        // Appending does not move the others, so their scans go on.
        set.AddBackup(EntryFor("/src/new"));
        EXPECT_EQ(scan.Ended->load(), 0);

        // Removing one closes the gap by moving entries: a moved entry's scan has ended and
        // left no numbers; the others still run.
        set.RemoveBackup(2);
        EXPECT_GE(scan.Ended->load(), 1);
        ASSERT_EQ(set.BackupCount(), 6);
        const char* expected[] = {"/src/0", "/src/1", "/src/3", "/src/4", "/src/5", "/src/new"};
        for (int i = 0; i < 6; ++i) {
            const CBackup& entry = set.BackupAt(i);
            EXPECT_EQ(entry.SourceFolder, expected[i]);
            if (entry.Scanning.load() == 0) {
                EXPECT_EQ(entry.FileCount.load(), 0) << i;
            }
        }
        // Moving the whole array (a set relocated in the session's array) moves no entry.
        const int ended = scan.Ended->load();
        CSet moved(std::move(set));
        EXPECT_EQ(scan.Ended->load(), ended);

        // The set is destroyed with scans running.
        for (CBackup& entry : moved.Backups)
            if (entry.Scanning.load() == 0)
                scan.Start(entry);
    }
    EXPECT_EQ(scan.Ended->load(), scan.Started);
}

class EntryScanFolderTest : public TempDirTest {
  protected:
    CLocalFileSystem Fs;
};

// Real scans over a tree while the window thread works on the session: sets are copied
// (saving, working copies), entries removed, sets assigned over and the session reset.
TEST_F(EntryScanFolderTest, SessionWorkWhileRealScansRun) {
    for (int folder = 0; folder < 20; ++folder)
        for (int file = 0; file < 20; ++file)
            WriteFile(P("src/" + std::to_string(folder) + "/" + std::to_string(file)), "x");

    CSession saved;
    CSession live;
    live.SavedState = &saved;
    CSet set;
    set.Name = "Scanned";
    for (int i = 0; i < 8; ++i)
        set.AddBackup(EntryFor(S("src")));
    live.AddSet(set);

    for (int round = 0; round < 5; ++round) {
        CSet& active = live.SetAt(0);
        for (CBackup& entry : active.Backups)
            StartSummaryScan(entry, 4096, Fs);
        saved.AssignFrom(live);
        for (const CBackup& entry : saved.SetAt(0).Backups)
            EXPECT_EQ(entry.Scanning.load(), 0);
        const CSet copy(active);
        active.RemoveBackup(round % active.BackupCount());
        active.AddBackup(copy.BackupAt(0));
        StartSummaryScan(active.Backups.back(), 4096, Fs);
        live.SetAt(0) = copy;
        for (CBackup& entry : live.SetAt(0).Backups)
            StartSummaryScan(entry, 4096, Fs);
    }
    // Scans left running finish; a finished scan has the whole tree.
    for (CBackup& entry : live.SetAt(0).Backups) {
        ASSERT_TRUE(WaitUntil([&] { return entry.Scanning.load() == 0; }));
        EXPECT_EQ(entry.ScanComplete.load(), 1);
        EXPECT_EQ(entry.FileCount.load(), 400);
        EXPECT_EQ(entry.FolderCount.load(), 20);
        EXPECT_EQ(entry.SourceFiles()->size(), 420u);
    }
    for (CBackup& entry : live.SetAt(0).Backups)
        StartSummaryScan(entry, 4096, Fs);
    live.RemoveSet(0); // destroys entries whose scans run
}

} // namespace
} // namespace corvane::test

namespace corvane::test {
namespace {

// The entry editor stores its texts while the entry's scan runs and another thread copies the
// set (as a scheduled run does): the scan has ended when the store returns, so no numbers of
// the old folder reach the edited entry, and the next scan lists the new folder.
TEST_F(EntryScanFolderTest, StoringAnEditedEntryStopsItsScanFirst) {
    for (int folder = 0; folder < 20; ++folder)
        for (int file = 0; file < 20; ++file)
            WriteFile(P("big/" + std::to_string(folder) + "/" + std::to_string(file)), "x");
    WriteFile(P("small/a.txt"), "a");
    WriteFile(P("small/b.doc"), "b");

    CSession saved;
    CSession live;
    live.SavedState = &saved;
    CSet set;
    set.AddBackup(EntryFor(S("big")));
    set.AddBackup(EntryFor(S("small")));
    live.AddSet(set);

    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            std::lock_guard lock(live.Lock);
            const CSet copy(live.SetAt(0));
            EXPECT_FALSE(copy.BackupAt(0).SourceFolder.empty());
        }
    });
    for (int round = 0; round < 10; ++round) {
        CBackup& entry = live.SetAt(0).BackupAt(0);
        StartSummaryScan(entry, 4096, Fs);
        const bool toSmall = round % 2 == 0;
        const CEntryValues values{S(toSmall ? "small" : "big"), S("backup"), "", "*.txt", "", true};
        EXPECT_EQ(live.StoreEntry(0, 0, values, /*backupForAll=*/round == 3), 0);
        EXPECT_EQ(entry.Scanning.load(), 0);
        if (entry.ScanComplete.load() == 0) { // stopped midway: nothing of the old folder shown
            EXPECT_EQ(entry.FileCount.load(), 0);
        }
    }
    done = true;
    reader.join();

    CBackup& edited = live.SetAt(0).BackupAt(0);
    EXPECT_EQ(edited.SourceFolder, S("big"));
    EXPECT_EQ(edited.IncludeFiles, "*.txt");
    EXPECT_EQ(live.SetAt(0).LastDestinationFolder, S("backup"));
    EXPECT_EQ(live.SetAt(0).BackupAt(1).DestinationFolder, S("backup")); // round 3 changed all
    EXPECT_TRUE(live.IsModified());

    // A new entry goes to the end; the scan after the edit lists with the new mask.
    const CEntryValues added{S("small"), S("backup"), "", "*.doc", "", false};
    EXPECT_EQ(live.StoreEntry(0, CSession::kNewEntry, added), 2);
    CBackup& entry = live.SetAt(0).BackupAt(2);
    StartSummaryScan(entry, 4096, Fs);
    ASSERT_TRUE(WaitUntil([&] { return entry.Scanning.load() == 0; }));
    EXPECT_EQ(entry.FileCount.load(), 1);
    EXPECT_EQ(entry.Recursive, 0);
    EXPECT_THROW(live.StoreEntry(0, 3, added), std::invalid_argument);
}

} // namespace
} // namespace corvane::test
