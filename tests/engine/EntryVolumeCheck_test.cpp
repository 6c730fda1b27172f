// Which entries a run refuses for where their folders lie now, from recorded and seen file
// systems (no mounts needed).
#include "engine/EntryVolumeCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Every identity built here exists; the mount-root and empty-mount-point flags are off unless
// passed.
CFileSystemIdentity Seen(const std::string& id, const std::string& mount, bool mountRoot = false,
                         bool empty = false) {
    CFileSystemIdentity identity;
    identity.Id = id;
    identity.MountPoint = mount;
    identity.IsMountRoot = mountRoot;
    identity.Exists = true;
    identity.Empty = empty;
    return identity;
}

// One row of the parameterised refusal test, printed by its Name.
struct RefusalCase {
    const char* Name;
    CEntryVolumes Recorded;
    CSeenVolumes Now;
    ActionKind Action;
    bool Removes;
    const char* Refusal; // part of the refusal; empty: the entry runs
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.Name;
}

class VolumeRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(VolumeRefusalTest, Refusal) {
    const RefusalCase& c = GetParam();
    // The paths are fixed to match the recorded mount points of Usb and Disk; the seen and
    // recorded lists hold the source first and the backup second.
    const std::string text =
        VolumeRefusal(c.Recorded, c.Now, "/data/photos", "/backup", c.Action, c.Removes);
    // An empty Refusal means the entry must run, so the text must be empty, not just lacking some
    // phrase.
    if (std::string(c.Refusal).empty())
        EXPECT_THAT(text, IsEmpty());
    else
        EXPECT_THAT(text, HasSubstr(c.Refusal));
}

// Usb and Disk are what an earlier run recorded; the *Now identities below show the same drives
// mounted where they were.
const CRecordedVolume Usb{"uuid:usb", "/data/photos"};
const CRecordedVolume Disk{"uuid:disk", "/backup"};
// Root is seen at "/" without being a mount root, so a folder reported as Root has no drive of its
// own mounted there.
const CFileSystemIdentity Root = Seen("ext4:/dev/vda:1", "/");
const CFileSystemIdentity UsbNow = Seen("uuid:usb", "/data/photos", true);
const CFileSystemIdentity DiskNow = Seen("uuid:disk", "/backup", true);

// Together the cases show that a missing source drive is refused only when Removes is set or the
// action is a restore, a missing backup drive is refused even without removals, and a different
// drive at the source is refused while one at the backup place is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, VolumeRefusalTest,
    ::testing::Values(
        RefusalCase{"SameAsBefore", {Usb, Disk}, {UsbNow, DiskNow}, ActionKind::Backup, true, ""},
        RefusalCase{"FirstRun", {}, {Root, Root}, ActionKind::Backup, true, ""},
        RefusalCase{"SourceDriveGone",
                    {Usb, Disk},
                    {Root, DiskNow},
                    ActionKind::Backup,
                    true,
                    "is not on its drive (nothing is mounted at /data/photos)"},
        RefusalCase{"SourceDriveGoneNothingRemoved",
                    {Usb, Disk},
                    {Root, DiskNow},
                    ActionKind::Backup,
                    false,
                    ""},
        RefusalCase{"SourceMovedToAnotherDrive",
                    {Usb, Disk},
                    {Seen("uuid:new", "/data/photos", true), DiskNow},
                    ActionKind::Backup,
                    true,
                    "lies on another file system than when the entry last ran"},
        RefusalCase{"EmptyMountPointWithoutRecord",
                    {},
                    {Seen("uuid:usb", "/data/photos", true, true), DiskNow},
                    ActionKind::Backup,
                    true,
                    "is an empty mount point"},
        RefusalCase{"BackupDriveGone",
                    {Usb, Disk},
                    {UsbNow, Root},
                    ActionKind::Backup,
                    false,
                    "Backup folder /backup is not on its drive: nothing is mounted at /backup"},
        // Another drive at the same place (drives used in turn) is written to.
        RefusalCase{"OtherBackupDriveInItsPlace",
                    {Usb, Disk},
                    {UsbNow, Seen("uuid:second", "/backup", true)},
                    ActionKind::Backup,
                    true,
                    ""},
        RefusalCase{"RestoreIntoMissingSourceDrive",
                    {Usb, Disk},
                    {Root, DiskNow},
                    ActionKind::Restore,
                    false,
                    "Source folder /data/photos is not on its drive"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.Name; });

// A source folder seen with Exists false yields no Source record, while the backup side is
// recorded with its id and mount point.
TEST(VolumesToRecord, AFolderThatIsNotThereKeepsItsRecord) {
    CFileSystemIdentity parent = Root;
    parent.Exists = false;
    const CEntryVolumes recorded = VolumesToRecord({parent, DiskNow});
    EXPECT_FALSE(recorded.Source);
    ASSERT_TRUE(recorded.Backup);
    EXPECT_EQ(recorded.Backup->Id, "uuid:disk");
    EXPECT_EQ(recorded.Backup->MountPoint, "/backup");
}

} // namespace
} // namespace corvane
