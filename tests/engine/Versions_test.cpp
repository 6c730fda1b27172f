// Tests of earlier versions: what a backup keeps and where, runs in the same second, a copy
// that fails, pruning across simulated days, planted links, scans and restoring a version.
#include "engine/Versions.h"

#include "PassFixture.h"

#include <filesystem>

#include <unistd.h>

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Seconds in one day, 86400, used to move the fixed clock across simulated days.
constexpr std::int64_t Day = 24 * 60 * 60;

// Each test starts with versions switched on for the set and with one entry added by AddEntry.
class VersionsTest : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        Set.KeepVersions = 1;
        AddEntry();
    }

    // A backup pass with the clock at `time`.
    std::unique_ptr<CActionRun> BackupAt(std::int64_t time) {
        // The pass reads this clock, so the time set here both names the run folder and is what
        // pruning measures ages against.
        Clock.Time = time;
        auto job = List(0);
        // The run is built with TimedServices so that the pass uses the fixture's fixed clock.
        auto run = std::make_unique<CActionRun>(Cancel, Settings, RunUi, false, TimedServices);
        run->TakeFileInfo(*job);
        // Runs the pass and Finish on a worker thread and joins it at once, so the caller always
        // gets a finished run.
        std::thread worker([&run] {
            BackupPass(*run);
            run->Finish();
        });
        worker.join();
        return run;
    }

    // Writes a source file with a content and a time that a backup sees as changed.
    void Change(const std::string& path, const std::string& content, std::int64_t time) {
        WriteFile(P("src/" + path), content);
        SetTime(P("src/" + path), time);
    }

    // A second run in the same second takes the suffix "-2", as
    // RunsWithinOneSecondKeepTheirOwnFolders shows.
    fs::path RunFolder(std::int64_t time, const std::string& suffix = {}) const {
        return P("dst/src.versions/" + VersionRunName(time) + suffix);
    }

    // Declared before TimedServices, which holds its address.
    FixedClock Clock{BaseTime};
    CServices TimedServices = TestServices(&Clock, nullptr, &Fs);
};

TEST_F(VersionsTest, ReplacedAndRemovedFilesAreKeptBelowTheRunFolder) {
    Settings.BackupDelete = true;
    Settings.BackupTrash = true; // versions take the trash's place
    Change("a.txt", "a1", BaseTime);
    Change("sub/b.txt", "b1", BaseTime);
    Change("sub/gone.txt", "g1", BaseTime);
    Change("old/deep/c.txt", "c1", BaseTime);
    Change("same.txt", "s1", BaseTime);
    BackupAt(BaseTime);
    EXPECT_FALSE(fs::exists(P("dst/src.versions"))) << "a first backup replaces nothing";

    Change("a.txt", "a2", BaseTime + 10);
    Change("sub/b.txt", "b2", BaseTime + 10);
    fs::remove(P("src/sub/gone.txt"));
    fs::remove_all(P("src/old"));
    // In this run a.txt and sub/b.txt are replaced, while sub/gone.txt and old/deep/c.txt are
    // removed. All four old copies go under this run's folder at their relative paths; same.txt is
    // unchanged, so it is not kept.
    auto run = BackupAt(BaseTime + 100);

    EXPECT_EQ(0, Cancel.load());
    const fs::path kept = RunFolder(BaseTime + 100);
    EXPECT_EQ("a1", ReadFile(kept / "a.txt"));
    EXPECT_EQ("b1", ReadFile(kept / "sub/b.txt"));
    EXPECT_EQ("g1", ReadFile(kept / "sub/gone.txt"));
    EXPECT_EQ("c1", ReadFile(kept / "old/deep/c.txt"));
    EXPECT_FALSE(fs::exists(kept / "same.txt"));
    // The backup holds the new state.
    EXPECT_EQ("a2", ReadFile(P("dst/src/a.txt")));
    EXPECT_EQ("b2", ReadFile(P("dst/src/sub/b.txt")));
    EXPECT_FALSE(fs::exists(P("dst/src/sub/gone.txt")));
    EXPECT_FALSE(fs::exists(P("dst/src/old")));
    EXPECT_THAT(Names(run->FilesDeleted),
                ElementsAre("dst/src/old/deep/c.txt", "dst/src/sub/gone.txt"));
    // With no limits set on the set, the log reports the default limits of 30 days and 10
    // versions.
    EXPECT_THAT(Log(), HasSubstr("Removed earlier versions: 0 older than 30 days, 0 beyond 10"));

    // A later backup neither sees the versions folder as part of the backup nor removes it.
    auto third = BackupAt(BaseTime + 200);
    EXPECT_THAT(Names(third->FilesDeleted), IsEmpty());
    EXPECT_EQ("a1", ReadFile(kept / "a.txt"));
}

TEST_F(VersionsTest, SetWithoutVersionsReplacesAndRemovesAsBefore) {
    // With versions off, a replaced or removed backup file is simply gone, and no versions folder
    // or log line appears.
    Set.KeepVersions = 0;
    Settings.BackupDelete = true;
    Change("a.txt", "a1", BaseTime);
    Change("b.txt", "b1", BaseTime);
    BackupAt(BaseTime);
    Change("a.txt", "a2", BaseTime + 10);
    fs::remove(P("src/b.txt"));
    BackupAt(BaseTime + 100);
    EXPECT_EQ("a2", ReadFile(P("dst/src/a.txt")));
    EXPECT_FALSE(fs::exists(P("dst/src/b.txt")));
    EXPECT_FALSE(fs::exists(P("dst/src.versions")));
    EXPECT_THAT(Log(), Not(HasSubstr("earlier versions")));
}

TEST_F(VersionsTest, RunsWithinOneSecondKeepTheirOwnFolders) {
    Change("a.txt", "a1", BaseTime);
    BackupAt(BaseTime);
    Change("a.txt", "a2", BaseTime + 10);
    BackupAt(BaseTime + 50);
    Change("a.txt", "a3", BaseTime + 20);
    // Both runs are at BaseTime + 50. The first keeps a1 in the plain run folder and the second
    // keeps a2 under the "-2" suffix. ListVersions returns the "-2" run first.
    BackupAt(BaseTime + 50);
    EXPECT_EQ("a1", ReadFile(RunFolder(BaseTime + 50) / "a.txt"));
    EXPECT_EQ("a2", ReadFile(RunFolder(BaseTime + 50, "-2") / "a.txt"));
    EXPECT_EQ("a3", ReadFile(P("dst/src/a.txt")));
    const auto versions = ListVersions(Fs, S("dst/src"), "a.txt");
    ASSERT_EQ(2u, versions.size());
    EXPECT_EQ(VersionRunName(BaseTime + 50) + "-2", versions[0].RunName) << "newest first";
}

TEST_F(VersionsTest, WithoutHardLinksTheOldFileIsMovedAndAFailedCopyPutsItBack) {
    Change("a.txt", "a1", BaseTime);
    Change("b.txt", "b1", BaseTime);
    BackupAt(BaseTime);
    // Failing the link makes the pass move the old file into the run folder. When b.txt's copy
    // then fails, b1 is moved back, so b.txt keeps no version.
    Fs.LinkFault = [](const std::string&) {
        return std::make_error_code(std::errc::operation_not_permitted);
    };
    Fs.CopyFault = [](const std::string& from, const std::string&) {
        return from.ends_with("b.txt") ? std::make_error_code(std::errc::io_error)
                                       : std::error_code{};
    };
    Change("a.txt", "a2", BaseTime + 10);
    Change("b.txt", "b2", BaseTime + 10);
    BackupAt(BaseTime + 100);
    EXPECT_EQ("a1", ReadFile(RunFolder(BaseTime + 100) / "a.txt"));
    EXPECT_EQ("a2", ReadFile(P("dst/src/a.txt")));
    EXPECT_EQ("b1", ReadFile(P("dst/src/b.txt"))) << "the backup keeps the file it had";
    EXPECT_FALSE(fs::exists(RunFolder(BaseTime + 100) / "b.txt"));
}

TEST_F(VersionsTest, AFailedCopyAfterTheLinkLeavesNoVersion) {
    Change("a.txt", "a1", BaseTime);
    BackupAt(BaseTime);
    // The link succeeds but every copy fails. The version is dropped, the backup keeps a1, and the
    // run folder, now empty, is removed.
    Fs.CopyFault = [](const std::string&, const std::string&) {
        return std::make_error_code(std::errc::io_error);
    };
    Change("a.txt", "a2", BaseTime + 10);
    BackupAt(BaseTime + 100);
    EXPECT_EQ("a1", ReadFile(P("dst/src/a.txt")));
    EXPECT_THAT(ListVersions(Fs, S("dst/src"), "a.txt"), IsEmpty());
    EXPECT_FALSE(fs::exists(RunFolder(BaseTime + 100))) << "an empty run folder is pruned";
}

// A file changed once a day, backed up on each of `days`; which runs' versions remain.
struct PruneCase {
    // A value of 0 means no limit by age, as in the log text "none by age (no limit)".
    std::int32_t KeepDays;
    std::int32_t KeepCount;
    // The days on which a.txt changes. Each run that day keeps the content from the day before.
    // Worked example for the first case, {0, 2, {1..5}, {5, 4}}: the day-5 run sees three versions
    // (days 3, 4 and 5) and removes 1 beyond 2, leaving runs 5 and 4.
    std::vector<int> Days;
    std::vector<int> Remaining; // newest first
    const char* LogLine;        // of the last run
};

class VersionPruningTest : public VersionsTest, public ::testing::WithParamInterface<PruneCase> {};

TEST_P(VersionPruningTest, AcrossSimulatedDays) {
    const PruneCase& c = GetParam();
    Set.VersionDays = c.KeepDays;
    Set.VersionCount = c.KeepCount;
    // The first backup at BaseTime replaces nothing, so it keeps no version of "day 0".
    Change("a.txt", "day 0", BaseTime);
    Change("sub/b.txt", "b", BaseTime);
    BackupAt(BaseTime);
    for (int day : c.Days) {
        Change("a.txt", "day " + std::to_string(day), BaseTime + day * Day);
        // Each run happens 60 seconds after that day's change, and the expected run names are
        // built from the same time.
        BackupAt(BaseTime + day * Day + 60);
    }
    const auto versions = ListVersions(Fs, S("dst/src"), "/a.txt");
    std::vector<std::string> names;
    for (const CFileVersion& version : versions)
        names.push_back(version.RunName);
    std::vector<std::string> expected;
    for (int day : c.Remaining)
        expected.push_back(VersionRunName(BaseTime + day * Day + 60));
    EXPECT_THAT(names, ElementsAreArray(expected));
    // Each run keeps the content the file had before it.
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const auto day = std::find(c.Days.begin(), c.Days.end(), c.Remaining[i]);
        // A remaining run keeps the content of the previous day in Days, or "day 0" for the first.
        // For Days {1, 2, 10} with remaining run 10, that is "day 2".
        const int before = day == c.Days.begin() ? 0 : *(day - 1);
        EXPECT_EQ("day " + std::to_string(before), ReadFile(versions[i].Path));
        EXPECT_EQ(versions[i].Size, fs::file_size(versions[i].Path));
    }
    const std::string log = Log();
    // Only the log line of the last run is checked. For {2, 1, {1, 2, 10}}, run 1 was already
    // dropped by count on day 2, so on day 10 only run 2 is removed by age.
    EXPECT_THAT(log.substr(log.rfind("Removed earlier versions")), HasSubstr(c.LogLine));
    EXPECT_EQ("b", ReadFile(P("dst/src/sub/b.txt")));
    // Only run folders that still hold versions are left.
    std::size_t folders = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(P("dst/src.versions")))
        ++folders;
    EXPECT_EQ(c.Remaining.size(), folders);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, VersionPruningTest,
    ::testing::Values(
        PruneCase{0, 2, {1, 2, 3, 4, 5}, {5, 4}, "none by age (no limit), 1 beyond 2 per file"},
        PruneCase{3, 0, {1, 2, 3, 4, 9}, {9}, "4 older than 3 days, none by count (no limit)"},
        PruneCase{0, 0, {1, 2, 3}, {3, 2, 1}, "none by age (no limit), none by count"},
        PruneCase{2, 1, {1, 2, 10}, {10}, "1 older than 2 days, 0 beyond 1 per file"},
        PruneCase{30, 10, {1, 2, 3, 4}, {4, 3, 2, 1}, "0 older than 30 days, 0 beyond 10"}));

TEST_F(VersionsTest, PruningNeverFollowsPlantedLinks) {
    WriteFile(P("outside/keep.txt"), "keep");
    WriteFile(P("outside/a.txt"), "outside");
    // Plants two run folders whose sub is a link to outside: a 2001 folder old enough to be
    // pruned, and one a second before the new run.
    fs::create_directories(P("dst/src.versions/2001-01-01 000000"));
    fs::create_directory_symlink(P("outside"), P("dst/src.versions/2001-01-01 000000/sub"));
    fs::create_directories(RunFolder(BaseTime - 1));
    fs::create_directory_symlink(P("outside"), RunFolder(BaseTime - 1) / "sub");
    Set.VersionCount = 1;
    Change("a.txt", "a1", BaseTime);
    Change("sub/a.txt", "a1", BaseTime);
    BackupAt(BaseTime);
    Change("sub/a.txt", "a2", BaseTime + 10);
    BackupAt(BaseTime + 100);
    // Pruning removed the planted folders without going through the links, so the files in outside
    // are untouched.
    EXPECT_EQ("keep", ReadFile(P("outside/keep.txt")));
    EXPECT_EQ("outside", ReadFile(P("outside/a.txt")));
    EXPECT_FALSE(fs::exists(P("dst/src.versions/2001-01-01 000000"))) << "old enough to go";
    EXPECT_EQ("a1", ReadFile(RunFolder(BaseTime + 100) / "sub/a.txt"));
}

TEST_F(VersionsTest, AVersionsFolderThatIsALinkIsRefused) {
    Change("a.txt", "a1", BaseTime);
    BackupAt(BaseTime);
    fs::create_directories(P("outside"));
    // Replaces the versions folder with a link to outside before the next run needs it.
    fs::create_directory_symlink(P("outside"), P("dst/src.versions"));
    Change("a.txt", "a2", BaseTime + 10);
    auto run = BackupAt(BaseTime + 100);
    // Nothing is written through the link. The file is not replaced without its version, and the
    // run records an error.
    EXPECT_TRUE(fs::is_empty(P("outside")));
    EXPECT_EQ("a1", ReadFile(P("dst/src/a.txt"))) << "not replaced without its version";
    EXPECT_NE(0u, run->Errors.Size());
}

TEST_F(VersionsTest, SourceScansLeaveOutTheVersionsFolder) {
    // The backup folder lies inside the source: src/bak/src and src/bak/src.versions.
    Set.Backups.back().DestinationFolder = S("src/bak");
    Change("a.txt", "a", BaseTime);
    WriteFile(P("src/bak/src.versions/2001-01-01 000000/a.txt"), "old");
    WriteFile(P("src/bak/other/b.txt"), "b");
    auto job = List(0);
    std::vector<std::string> paths;
    const CFileInfoList& found = *job->Set.Backups[0].SourceFiles();
    for (std::size_t i = 0; i < found.size(); ++i)
        paths.push_back(found.PathAt(i).substr(S("src").size()));
    // src/bak/src.versions and its a.txt are left out of the scan, while bak/other and its file
    // are kept.
    EXPECT_THAT(
        paths, ::testing::UnorderedElementsAre("/a.txt", "/bak", "/bak/other", "/bak/other/b.txt"));
}

TEST_F(VersionsTest, RestoreCopiesAVersionToTheBackupOrAnotherFolder) {
    Change("sub/a.txt", "a1", BaseTime);
    BackupAt(BaseTime);
    Change("sub/a.txt", "a2", BaseTime + 10);
    BackupAt(BaseTime + 100);
    const auto versions = ListVersions(Fs, S("dst/src"), "sub/a.txt");
    ASSERT_EQ(1u, versions.size());
    // Size is that of the kept content "a1", 2 bytes. RunTime is the run's clock time, read back
    // from the folder name.
    EXPECT_EQ(2u, versions[0].Size);
    EXPECT_EQ(BaseTime + 100, versions[0].RunTime);

    // RestoreVersion returns an error code; an empty one means the version was copied. Here it
    // overwrites the file in the backup.
    ASSERT_FALSE(RestoreVersion(Fs, versions[0], S("dst/src"), S("dst/src/sub/a.txt")));
    EXPECT_EQ("a1", ReadFile(P("dst/src/sub/a.txt")));
    fs::create_directory(P("elsewhere"));
    // Restoring to another folder creates the missing x parent folder.
    ASSERT_FALSE(RestoreVersion(Fs, versions[0], S("elsewhere"), S("elsewhere/x/a.txt")));
    EXPECT_EQ("a1", ReadFile(P("elsewhere/x/a.txt")));
    EXPECT_EQ("a1", ReadFile(versions[0].Path)) << "copied, never moved";
    // A target that is not inside the given folder is refused with invalid_argument.
    EXPECT_EQ(std::errc::invalid_argument,
              RestoreVersion(Fs, versions[0], S("elsewhere"), S("other/a.txt")));
}

TEST(VersionPlaces, SourceAndBackupFilesOfAnEntryShareTheirVersions) {
    CSet set;
    CBackup entry;
    entry.SourceFolder = "/home/ann";
    // The backup inside its source, so one path can fall under both the source folder and the
    // backup copy.
    entry.DestinationFolder = "/home/ann/bak"; // the backup inside its source
    set.AddBackup(entry);
    struct Case {
        const char* Path;
        const char* Relative; // null: no place
    } cases[] = {
        {"/home/ann/doc/a.txt", "doc/a.txt"},
        {"/home/ann/bak/ann/doc/a.txt", "doc/a.txt"},
        {"/home/anna/a.txt", nullptr},
        {"/home/ann", nullptr},
        {"/srv/a.txt", nullptr},
    };
    for (const Case& c : cases) {
        const auto place = VersionPlaceOf(set, c.Path);
        ASSERT_EQ(c.Relative != nullptr, place.has_value()) << c.Path;
        if (place) {
            // A file in the source and the same file in its backup copy (under bak/ann) map to the
            // same backup folder and relative path. /home/anna shares only a text prefix with
            // /home/ann and gets no place, and neither does the source folder itself.
            EXPECT_EQ("/home/ann/bak/ann", place->BackupFolder) << c.Path;
            EXPECT_EQ(c.Relative, place->RelativePath) << c.Path;
        }
    }
}

TEST(VersionRunNames, SortByTimeAndReadBack) {
    const std::int64_t time = BaseTime + 3 * Day + 7;
    const std::string name = VersionRunName(time);
    // 17 characters, the same shape as the planted folder "2001-01-01 000000", with no colon so
    // the name is valid as a folder name.
    EXPECT_EQ(17u, name.size());
    EXPECT_EQ(std::string::npos, name.find(':'));
    EXPECT_EQ(time, VersionRunTime(name));
    EXPECT_EQ(time, VersionRunTime(name + "-2"));
    EXPECT_LT(name, VersionRunName(time + 1));
    // A "-2" suffix still sorts before the next second's run and reads back the same time.
    EXPECT_LT(name + "-2", VersionRunName(time + 1));
    // Empty text, other words, and names that are short by a digit or use other separators give no
    // time.
    for (const char* other : {"", "notes", "2026-12-14 01300", "2026/12/14 013000"})
        EXPECT_FALSE(VersionRunTime(other)) << other;
}

} // namespace
} // namespace corvane::test
