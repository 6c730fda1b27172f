// Tests of the summary scans: numbers and lists of a scan, a stopped scan, the entries of a
// session copied, moved, edited, removed and reset while their scans run, and the service
// going with scans running. Run under ThreadSanitizer as well.
#include "engine/SummaryScans.h"

#include "platform/LocalFileSystem.h"
#include "session/Session.h"

#include "support/FaultyFileSystem.h"
#include "support/TestEnv.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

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
    CSummaryScans scans(Fs);
    scans.Start(entry, 4096);
    ASSERT_TRUE(WaitUntil([&] { return !scans.Scanning(entry.Id); }));
    EXPECT_TRUE(scans.TakeComplete(entry.Id));
    EXPECT_FALSE(scans.TakeComplete(entry.Id)); // told once
    EXPECT_FALSE(scans.StopRequested(entry.Id));
    const CScanNumbers numbers = scans.Numbers(entry.Id);
    EXPECT_EQ(2, numbers.Files);
    EXPECT_EQ(1, numbers.Folders);
    EXPECT_EQ(4098u, numbers.Total);
    EXPECT_EQ(4096u + 8192u, numbers.OnDisk);
    EXPECT_EQ(3u, scans.Found(entry.Id)->size());
    // An entry never scanned has nothing.
    const CBackup other = EntryFor(S("src"));
    EXPECT_FALSE(scans.Scanning(other.Id));
    EXPECT_EQ(scans.Numbers(other.Id).Files, 0);
    EXPECT_TRUE(scans.Found(other.Id)->empty());
}

// The window thread asks for the list while scans run: it sees the previous list or the
// scan's whole list, never one half-replaced.
TEST_F(SummaryScanTest, ListAskedForWhileTheScanHandsItOver) {
    for (int i = 0; i < 20; ++i)
        WriteFile(P("src/f" + std::to_string(i)), "x");
    const CBackup entry = EntryFor(S("src"));
    CSummaryScans scans(Fs);
    for (int round = 0; round < 20; ++round) {
        scans.Start(entry, 4096);
        do {
            const std::size_t size = scans.Found(entry.Id)->size();
            EXPECT_TRUE(size == 0 || size == 20) << size;
        } while (scans.Scanning(entry.Id));
    }
    EXPECT_EQ(20u, scans.Found(entry.Id)->size());
}

TEST_F(SummaryScanTest, StoppedScanLeavesZerosAndThePreviousList) {
    WriteFile(P("src/a.txt"), "1");
    const CBackup entry = EntryFor(S("src"));
    CFaultyFileSystem files;
    CSummaryScans scans(files);
    scans.Start(entry, 4096);
    ASSERT_TRUE(WaitUntil([&] { return !scans.Scanning(entry.Id); }));
    const std::size_t previous = scans.Found(entry.Id)->size();
    ASSERT_EQ(previous, 1u);

    // This time the scan is asked to stop while it reads its folder.
    files.ReadFolderFault = [&](const std::string&) {
        scans.RequestStop(entry.Id);
        return std::error_code();
    };
    scans.Start(entry, 4096);
    ASSERT_TRUE(WaitUntil([&] { return !scans.Scanning(entry.Id); }));
    EXPECT_TRUE(scans.StopRequested(entry.Id));
    EXPECT_FALSE(scans.TakeComplete(entry.Id));
    const CScanNumbers numbers = scans.Numbers(entry.Id);
    EXPECT_EQ(0, numbers.Files);
    EXPECT_EQ(0u, numbers.Total);
    EXPECT_EQ(0u, numbers.OnDisk);
    EXPECT_EQ(previous, scans.Found(entry.Id)->size());
}

// Scans that read their folder until they are asked to stop, as a long scan of a slow disk
// does. Each entry's folder tells the reads which scan they belong to.
class EndlessScanTest : public TempDirTest {
  protected:
    CFaultyFileSystem Files;
    std::mutex Guard;
    std::map<std::string, EntryId> Owners; // source folder -> entry
    std::atomic<int> Ended{0};
    // Last: its scans, which read the members above, end before those go.
    CSummaryScans Scans{Files};

    void SetUp() override {
        TempDirTest::SetUp();
        Files.ReadFolderFault = [this](const std::string& path) {
            std::string folder = path;
            while (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            EntryId owner = 0;
            {
                std::lock_guard lock(Guard);
                owner = Owners.at(folder);
            }
            while (Scans.Scanning(owner) && !Scans.StopRequested(owner))
                std::this_thread::sleep_for(100us);
            Ended.fetch_add(1);
            return std::error_code();
        };
    }

    CBackup Entry(const std::string& name) {
        std::filesystem::create_directories(P(name));
        CBackup entry = EntryFor(S(name));
        std::lock_guard lock(Guard);
        Owners[S(name)] = entry.Id;
        return entry;
    }
};

TEST_F(EndlessScanTest, CopiesAndMovesOfEntriesLeaveTheirScansAlone) {
    CSet set;
    for (int i = 0; i < 6; ++i) {
        set.AddBackup(Entry("src" + std::to_string(i)));
        Scans.Start(set.Backups.back(), 4096);
    }
    const EntryId third = set.BackupAt(2).Id;
    const EntryId fourth = set.BackupAt(3).Id;

    // A copy is the same entry in another snapshot: same id, and the scan goes on.
    const CBackup copy(set.BackupAt(3));
    EXPECT_EQ(copy.Id, fourth);
    EXPECT_TRUE(Scans.Scanning(copy.Id));

    // Removing one moves the entries after it; their ids go along and their scans go on.
    set.RemoveBackup(2);
    EXPECT_EQ(set.BackupAt(2).Id, fourth);
    CSet moved(std::move(set));
    EXPECT_EQ(Ended.load(), 0);
    for (const CBackup& entry : moved.Backups)
        EXPECT_TRUE(Scans.Scanning(entry.Id));

    // The removed entry's scan ends once the window tells which entries are left.
    std::vector<EntryId> kept;
    for (const CBackup& entry : moved.Backups)
        kept.push_back(entry.Id);
    Scans.Retain(kept);
    EXPECT_EQ(Ended.load(), 1);
    EXPECT_FALSE(Scans.Scanning(third));
    for (const CBackup& entry : moved.Backups)
        EXPECT_TRUE(Scans.Scanning(entry.Id));

    // New entries and a duplicated set's entries are others.
    CSet duplicate(moved);
    duplicate.RenewEntryIds();
    for (std::ptrdiff_t i = 0; i < duplicate.BackupCount(); ++i)
        EXPECT_NE(duplicate.BackupAt(i).Id, moved.BackupAt(i).Id);
    EXPECT_NE(CBackup().Id, CBackup().Id);

    // Stopping one waits for it; the rest end with the service.
    Scans.StopAndWait(fourth);
    EXPECT_EQ(Ended.load(), 2);
    EXPECT_FALSE(Scans.Scanning(fourth));
}

TEST_F(EndlessScanTest, TheServiceGoesWithItsScansRunning) {
    {
        CFaultyFileSystem files;
        std::atomic<bool> reading{false};
        files.ReadFolderFault = [&](const std::string&) {
            reading = true;
            std::this_thread::sleep_for(20ms);
            return std::error_code();
        };
        CSummaryScans scans(files);
        for (int i = 0; i < 4; ++i)
            scans.Start(Entry("gone" + std::to_string(i)), 4096);
        ASSERT_TRUE(WaitUntil([&] { return reading.load(); }));
    }
    // The service joined every thread before the file system went.
    SUCCEED();
}

class EntryScanFolderTest : public TempDirTest {
  protected:
    CLocalFileSystem Fs;
    CSummaryScans Scans{Fs};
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
    live.Scans = &Scans;
    CSet set;
    set.Name = "Scanned";
    for (int i = 0; i < 8; ++i)
        set.AddBackup(EntryFor(S("src")));
    live.AddSet(set);

    for (int round = 0; round < 5; ++round) {
        CSet& active = live.SetAt(0);
        for (const CBackup& entry : active.Backups)
            Scans.Start(entry, 4096);
        saved.AssignFrom(live);
        const CSet copy(active);
        active.RemoveBackup(round % active.BackupCount());
        active.AddBackup(copy.BackupAt(0));
        Scans.Start(active.Backups.back(), 4096);
        live.SetAt(0) = copy;
        for (const CBackup& entry : live.SetAt(0).Backups)
            Scans.Start(entry, 4096);
    }
    // Scans left running finish; a finished scan has the whole tree.
    for (const CBackup& entry : live.SetAt(0).Backups) {
        ASSERT_TRUE(WaitUntil([&] { return !Scans.Scanning(entry.Id); }));
        Scans.TakeComplete(entry.Id);
        EXPECT_EQ(Scans.Numbers(entry.Id).Files, 400);
        EXPECT_EQ(Scans.Numbers(entry.Id).Folders, 20);
        EXPECT_EQ(Scans.Found(entry.Id)->size(), 420u);
    }
    for (const CBackup& entry : live.SetAt(0).Backups)
        Scans.Start(entry, 4096);
    live.RemoveSet(0); // the entries go while their scans run
    Scans.Retain({});
    for (const CBackup& entry : saved.SetAt(0).Backups)
        EXPECT_FALSE(Scans.Scanning(entry.Id));
}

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
    live.Scans = &Scans;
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
        const CBackup& entry = live.SetAt(0).BackupAt(0);
        Scans.Start(entry, 4096);
        const bool toSmall = round % 2 == 0;
        const CEntryValues values{S(toSmall ? "small" : "big"), S("backup"), "", "*.txt", "", true};
        EXPECT_EQ(live.StoreEntry(0, 0, values, /*backupForAll=*/round == 3), 0);
        EXPECT_FALSE(Scans.Scanning(entry.Id));
        if (!Scans.TakeComplete(entry.Id)) { // stopped midway: nothing of the old folder shown
            EXPECT_EQ(Scans.Numbers(entry.Id).Files, 0);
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
    const CBackup& entry = live.SetAt(0).BackupAt(2);
    Scans.Start(entry, 4096);
    ASSERT_TRUE(WaitUntil([&] { return !Scans.Scanning(entry.Id); }));
    EXPECT_EQ(Scans.Numbers(entry.Id).Files, 1);
    EXPECT_EQ(entry.Recursive, 0);
    EXPECT_THROW(live.StoreEntry(0, 3, added), std::invalid_argument);
}

} // namespace
} // namespace corvane::test
