// Tests of the session model: defaults, copy and equality rules, and index checks.
#include "session/Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

namespace corvane {
namespace {

// Every entry built here shares the same destination and include pattern, so entries made by this
// helper differ only in their source folder.
CBackup Entry(const std::string& source) {
    CBackup entry;
    entry.SourceFolder = source;
    entry.DestinationFolder = "/backup";
    entry.IncludeFiles = "*.*";
    return entry;
}

// The name, condition and e-mail differ from the defaults, so the change cases below can alter
// just their case (for example "Work" to "WORK") and still count as a change.
CSet SampleSet() {
    CSet set;
    set.Name = "Work";
    set.AddBackup(Entry("/home/a"));
    set.AddBackup(Entry("/home/b"));
    set.Scheduler.Condition = 2;
    set.Scheduler.Email = "ann@example.org";
    return set;
}

// A new entry gets a nonzero Id when it is built. SourceFiles() returns a pointer to a list that
// starts empty rather than null. Both event times of a new set start at DefaultEventTime().
TEST(SessionModelTest, Defaults) {
    const CBackup entry;
    EXPECT_EQ(entry.Recursive, 1);
    EXPECT_NE(entry.Id, 0u);
    EXPECT_TRUE(entry.SourceFiles()->empty());

    const CSet set;
    EXPECT_EQ(set.BackupCount(), 0);
    EXPECT_EQ(set.Scheduler.NextEvent.load(), DefaultEventTime());
    EXPECT_EQ(set.Scheduler.PreviousEvent.load(), DefaultEventTime());

    const CSession session;
    EXPECT_TRUE(session.FileName.empty());
    EXPECT_EQ(session.ActiveSet, 0);
    EXPECT_EQ(session.SetCount(), 0);
    EXPECT_EQ(session.SavedState, nullptr);
}

// Adding entries never moves the ones there (their scans would have to stop), beyond 500 too.
TEST(SessionModelTest, AddedEntriesNeverMoveTheOthers) {
    CSet set;
    set.AddBackup(Entry("/first"));
    // The test compares addresses, not values. So it proves that the first entry object stays
    // where it is while 599 more entries are added.
    const CBackup* first = &set.Backups.front();
    for (int i = 1; i < 600; ++i)
        set.AddBackup(Entry("/e"));
    EXPECT_EQ(&set.Backups.front(), first);
    // A copy made by the copy constructor must keep the same rule for its own storage. The test
    // checks this on the copy's first entry.
    CSet copy(set);
    const CBackup* copied = &copy.Backups.front();
    copy.AddBackup(Entry("/e"));
    EXPECT_EQ(&copy.Backups.front(), copied);
}

// Which changes make a session differ from its saved state.
struct ChangeCase {
    // This label appears in the test names and in the failure messages.
    const char* What;
    // This change is applied to the live session once it matches its saved state.
    std::function<void(CSession&)> Change;
    // The IsModified() result expected after Change runs.
    bool Modifies;
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.What;
}

// Each ChangeCase value becomes a separate test of this fixture.
class SessionChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SessionChangeTest, ModifiedOnlyByPersistentChanges) {
    CSession saved;
    CSession live;
    // IsModified() is judged against the session that SavedState points at.
    live.SavedState = &saved;
    live.AddSet(SampleSet());
    live.AddSet(SampleSet());
    // This makes saved equal to live, with two sets, so the cases can use index 1 and the
    // ASSERT_FALSE starts from an unmodified state.
    saved.AssignFrom(live);
    ASSERT_FALSE(live.IsModified());
    GetParam().Change(live);
    EXPECT_EQ(live.IsModified(), GetParam().Modifies) << GetParam().What;
}

// The cases expected as false change UI or run-time state, which IsModified ignores. The cases
// expected as true change persistent content. Names and e-mail addresses are compared with case,
// so a change of case alone still counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionChangeTest,
    ::testing::Values(
        ChangeCase{"active action",
                   [](CSession& s) { s.SetAt(0).ActiveAction = ActionKind::Restore; }, false},
        ChangeCase{"last destination", [](CSession& s) { s.SetAt(1).LastDestinationFolder = "/x"; },
                   false},
        ChangeCase{"active set", [](CSession& s) { s.ActiveSet = 1; }, false},
        ChangeCase{"file name", [](CSession& s) { s.FileName = "/a.cvn"; }, false},
        ChangeCase{"event times", [](CSession& s) { s.SetAt(0).Scheduler.NextEvent = 5; }, false},
        ChangeCase{"run-time state",
                   [](CSession& s) {
                       // Both run-time members change together. A fresh Id from NewEntryId() must
                       // not count as a change, so equality does not look at Ids.
                       s.SetAt(0).BackupAt(0).BackupVolumeFlags = 9;
                       s.SetAt(0).BackupAt(0).Id = NewEntryId();
                   },
                   false},
        ChangeCase{"rename", [](CSession& s) { s.SetAt(0).Name = "Home"; }, true},
        ChangeCase{"name case only", [](CSession& s) { s.SetAt(0).Name = "WORK"; }, true},
        ChangeCase{"schedule integer", [](CSession& s) { s.SetAt(1).Scheduler.Monthday = 3; },
                   true},
        ChangeCase{"schedule email case",
                   [](CSession& s) { s.SetAt(1).Scheduler.Email = "Ann@example.org"; }, true},
        ChangeCase{"source folder", [](CSession& s) { s.SetAt(0).BackupAt(1).SourceFolder = "/c"; },
                   true},
        ChangeCase{"exclude files",
                   [](CSession& s) { s.SetAt(0).BackupAt(0).ExcludeFiles = "*.tmp"; }, true},
        ChangeCase{"recursive", [](CSession& s) { s.SetAt(0).BackupAt(0).Recursive = 0; }, true},
        ChangeCase{"entry added", [](CSession& s) { s.SetAt(0).AddBackup(CBackup()); }, true},
        ChangeCase{"entry removed", [](CSession& s) { s.SetAt(0).RemoveBackup(0); }, true},
        ChangeCase{"set added", [](CSession& s) { s.AddSet(CSet()); }, true},
        ChangeCase{"set removed", [](CSession& s) { s.RemoveSet(1); }, true}),
    [](const auto& info) {
        // Every non-alphanumeric character becomes '_', so "run-time state" becomes
        // "run_time_state". The cast to unsigned char keeps isalnum defined for negative char
        // values.
        std::string name = info.param.What;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Copy assignment takes all members from the source except the event times, so the target keeps 7
// and 3 rather than 100 and 50. Copy construction gives the new set DefaultEventTime() instead of
// the source's 100.
TEST(SessionModelTest, SetCopyKeepsTheTargetsEventTimes) {
    CSet source = SampleSet();
    source.ActiveAction = ActionKind::Restore;
    source.LastDestinationFolder = "/last";
    source.Scheduler.NextEvent = 100;
    source.Scheduler.PreviousEvent = 50;
    CSet target;
    target.Scheduler.NextEvent = 7;
    target.Scheduler.PreviousEvent = 3;
    target = source;
    EXPECT_TRUE(target.Equals(source));
    // ActionNumber maps Restore to 1.
    EXPECT_EQ(ActionNumber(target.ActiveAction), 1);
    EXPECT_EQ(target.LastDestinationFolder, "/last");
    EXPECT_EQ(target.Scheduler.Email, "ann@example.org");
    EXPECT_EQ(target.Scheduler.NextEvent.load(), 7);
    EXPECT_EQ(target.Scheduler.PreviousEvent.load(), 3);
    const CSet constructed(source);
    EXPECT_EQ(constructed.Scheduler.NextEvent.load(), DefaultEventTime());
}

// Set i gets NextEvent 1000+i. After index 0 is removed, position i holds the former set i+1 with
// time 1001+i. So RemoveSet moves each set's times along with it, even though plain assignment
// keeps the target's times.
TEST(SessionModelTest, SetsKeepTheirEventTimesWhenTheArrayGrowsOrCloses) {
    CSession session;
    for (int i = 0; i < 20; ++i) {
        CSet set;
        set.Name = std::to_string(i);
        session.AddSet(set);
        session.SetAt(i).Scheduler.NextEvent = 1000 + i;
    }
    session.RemoveSet(0);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(session.SetAt(i).Name, std::to_string(i + 1));
        EXPECT_EQ(session.SetAt(i).Scheduler.NextEvent.load(), 1001 + i);
    }
}

// Event times belong to a set's position: committing a working copy with more sets keeps
// the times of the positions that existed and gives the new ones the defaults.
TEST(SessionModelTest, AssignFromKeepsEventTimesOfExistingPositions) {
    // An existing position keeps its times through AssignFrom. A position added by AssignFrom gets
    // the defaults.
    CSession live;
    live.AddSet(SampleSet());
    live.SetAt(0).Scheduler.NextEvent = 1000;
    live.SetAt(0).Scheduler.PreviousEvent = 900;
    CSession working;
    // working starts as a copy of live's single set, with default event times of its own.
    working.AssignFrom(live);
    for (int i = 0; i < 3; ++i)
        working.AddSet(SampleSet());
    working.SetAt(0).Name = "Renamed";
    // Committing four sets onto one: position 0 keeps 1000 and 900 despite the rename, and
    // positions 1 to 3 are new.
    live.AssignFrom(working);
    ASSERT_EQ(live.SetCount(), 4);
    EXPECT_EQ(live.SetAt(0).Name, "Renamed");
    EXPECT_EQ(live.SetAt(0).Scheduler.NextEvent.load(), 1000);
    EXPECT_EQ(live.SetAt(0).Scheduler.PreviousEvent.load(), 900);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(live.SetAt(i).Scheduler.NextEvent.load(), DefaultEventTime()) << i;
    // Equals ignores event times, so live still equals working after the times differ.
    EXPECT_TRUE(live.Equals(working));

    // Fewer sets: the remaining positions keep their times.
    live.SetAt(1).Scheduler.NextEvent = 2000;
    CSession shorter;
    shorter.AddSet(SampleSet());
    shorter.AddSet(SampleSet());
    // Shrinking from four sets to two keeps 1000 and 2000, although the sets in shorter have
    // default times.
    live.AssignFrom(shorter);
    ASSERT_EQ(live.SetCount(), 2);
    EXPECT_EQ(live.SetAt(0).Scheduler.NextEvent.load(), 1000);
    EXPECT_EQ(live.SetAt(1).Scheduler.NextEvent.load(), 2000);
}

// Unlike assignment on a set, copying an entry keeps its Id, its atomic volume flags and its
// published file list.
TEST(SessionModelTest, EntryCopyTakesItsIdRunTimeMembersAndFileLists) {
    CBackup entry = Entry("/src");
    entry.BackupVolumeFlags = 0x10;
    CFileInfo info;
    info.Path = "/src/a";
    CFileInfoList list;
    list.Insert(info, InsertAppend);
    // The whole list is handed over as one moved value, which replaces the entry's current list.
    entry.PublishSourceFiles(std::move(list));
    const CBackup copy(entry);
    EXPECT_TRUE(copy.Equals(entry));
    EXPECT_EQ(copy.Id, entry.Id); // the same entry in another snapshot
    EXPECT_EQ(copy.BackupVolumeFlags.load(), 0x10u);
    ASSERT_EQ(copy.SourceFiles()->size(), 1u);
    EXPECT_EQ((*copy.SourceFiles())[0].Path, "/src/a");
}

// A listing thread hands an entry new lists while another thread copies the set (as when
// the session is saved or a working copy is made); the copies must see whole lists.
TEST(SessionModelTest, EntryCopiesWhileAListIsHandedOver) {
    CSet set = SampleSet();
    // Holding this reference while the set is copied relies on entries never moving.
    CBackup& entry = set.BackupAt(0);
    std::atomic<bool> done{false};
    // The scanning thread publishes 2000 one-item lists, one after another.
    std::thread scan([&] {
        for (int i = 0; i < 2000; ++i) {
            CFileInfoList list;
            CFileInfo info;
            info.Path = "/home/a/" + std::to_string(i);
            list.Insert(info, InsertAppend);
            entry.PublishSourceFiles(std::move(list));
        }
        done = true;
    });
    // Until the scanner is done, the set is copied again and again. Each copy's list must be
    // either empty or a whole list whose first path has the expected prefix.
    while (!done) {
        const CSet copy(set);
        const CBackup& seen = copy.BackupAt(0);
        const auto files = seen.SourceFiles();
        if (!files->empty()) {
            // rfind with position 0 returns 0 only when the path starts with the prefix.
            EXPECT_EQ((*files)[0].Path.rfind("/home/a/", 0), 0u);
        }
    }
    scan.join();
    // After join, a copy sees the last list published, which is the one from i = 1999.
    EXPECT_EQ((*CSet(set).BackupAt(0).SourceFiles())[0].Path, "/home/a/1999");
}

// FileName and ActiveSet are copied along with the sets. SavedState still points at this session's
// own saved state, not at anything taken from other.
TEST(SessionModelTest, AssignFromCopiesNameAndActiveSetButNotSavedState) {
    CSession other;
    other.FileName = "/w.cvn";
    other.ActiveSet = 1;
    other.AddSet(SampleSet());
    CSession saved;
    CSession session;
    session.SavedState = &saved;
    session.AssignFrom(other);
    EXPECT_EQ(session.FileName, "/w.cvn");
    EXPECT_EQ(session.ActiveSet, 1);
    EXPECT_TRUE(session.Equals(other));
    EXPECT_EQ(session.SavedState, &saved);
}

// Valid indices are 0 to SetCount()-1 and 0 to BackupCount()-1. Any index outside that range,
// including -1, throws std::invalid_argument from the accessors and from the remove calls.
TEST(SessionModelTest, IndexOutsideTheArraysIsAnInvalidArgument) {
    CSession session;
    session.AddSet(SampleSet());
    EXPECT_NO_THROW(session.SetAt(0));
    EXPECT_THROW(session.SetAt(1), std::invalid_argument);
    EXPECT_THROW(session.SetAt(-1), std::invalid_argument);
    EXPECT_THROW(session.RemoveSet(1), std::invalid_argument);
    CSet& set = session.SetAt(0);
    EXPECT_NO_THROW(set.BackupAt(1));
    EXPECT_THROW(set.BackupAt(2), std::invalid_argument);
    EXPECT_THROW(set.BackupAt(-1), std::invalid_argument);
    EXPECT_THROW(set.RemoveBackup(2), std::invalid_argument);
    // Removing index 0 shifts "/home/b" from position 1 to position 0.
    set.RemoveBackup(0);
    EXPECT_EQ(set.BackupAt(0).SourceFolder, "/home/b");
}

} // namespace
} // namespace corvane
