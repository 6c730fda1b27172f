// Tests of volume flags, the mount-table parse, drive-type labels, drive roots and presence.
#include "platform/Volume.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Sample mount table in mountinfo layout: the fields after the separator "-" are the type and the
// source, and one line has no fields to parse. The octal escape in the USB mount point stands for
// a space. Each major:minor pair matches a symlink name under sys/block in DriveTypeTest.
const char* const SampleMountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 22 0:40 / /mnt/nas rw shared:5 master:2 - nfs4 server:/export rw\n"
    "31 22 11:0 / /media/ann/DVD ro - iso9660 /dev/sr0 ro\n"
    "32 22 0:41 / /tmp rw - tmpfs tmpfs rw\n"
    "not a mount line\n"
    "33 22 8:17 / /media/ann/USB\\040STICK rw - vfat /dev/sdb1 rw\n"
    "34 22 8:16 / /mnt/whole rw - ext4 /dev/sdb rw\n"
    "35 22 8:33 / /run/media/ann/Backup rw - exfat /dev/sdc1 rw\n"
    "36 22 8:2 / /mnt/data rw - xfs /dev/sda2 rw\n"
    "37 22 0:42 / /mnt/share rw - cifs //srv/share rw";

// Each row pairs a file-system type number with the flag bits VolumeFlagsForFsType must return for
// it.
TEST(VolumeFlags, ByFileSystemType) {
    const struct {
        std::int64_t Type;
        std::uint32_t Flags;
    } cases[] = {
        {0xEF53, 0x08},     {0x58465342, 0x08}, {0x9123683E, 0x18}, {0x01021994, 0x08},
        {0x794C7630, 0x08}, {0x4D44, 0},        {0x2011BAB0, 0},    {0x9660, 0},
    };
    // Printing the type in hex on failure shows which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(VolumeFlagsForFsType(c.Type), c.Flags) << std::hex << c.Type;
}

TEST(VolumeFlags, OfPaths) {
    // The nonzero start value shows that a failing lookup writes 0 rather than leaving flags as it
    // was.
    std::uint32_t flags = 77;
    // GetVolumeFlags reports failure with a true result, so false here means "/" was read.
    EXPECT_FALSE(GetVolumeFlags("/", flags));
    EXPECT_TRUE(GetVolumeFlags("/no/such/folder", flags));
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(VolumeFlags("/no/such/folder"), 0u);
}

TEST(MountInfo, ParsesFieldsAndEscapes) {
    const std::vector<CMountEntry> mounts = ParseMountInfo(SampleMountInfo);
    // Nine of the ten lines parse; the line without fields is dropped, so every later index moves
    // down by one.
    ASSERT_EQ(mounts.size(), 9u);
    EXPECT_EQ(mounts[1].MountPoint, "/mnt/nas");
    EXPECT_EQ(mounts[1].FsType, "nfs4"); // found behind the optional fields
    EXPECT_EQ(mounts[1].Source, "server:/export");
    // Index 4 is the vfat line, because the dropped line came before it.
    EXPECT_EQ(mounts[4].MountPoint, "/media/ann/USB STICK");
    EXPECT_EQ(mounts[4].Major, 8u);
    EXPECT_EQ(mounts[4].Minor, 17u);
    // Empty text gives an empty list rather than failing.
    EXPECT_TRUE(ParseMountInfo("").empty());
}

class DriveTypeTest : public test::TempDirTest {
  protected:
    // A sysfs-like tree: sdb is removable (its partition sdb1 says nothing itself), sda is
    // fixed, sdc hangs off a USB bus.
    void SetUp() override {
        TempDirTest::SetUp();
        // Only the parent device sdb carries a removable flag, so a partition's type must be
        // looked up through its parent directory.
        test::WriteFile(P("sys/devices/sdb/removable"), "1\n");
        fs::create_directories(P("sys/devices/sdb/sdb1"));
        test::WriteFile(P("sys/devices/sda/removable"), "0\n");
        fs::create_directories(P("sys/devices/sda/sda1"));
        fs::create_directories(P("sys/devices/sda/sda2"));
        // sdc says 0, yet its partition's mount is expected to be labelled removable, so a USB bus
        // among its ancestors decides.
        test::WriteFile(P("sys/devices/pci0/usb2/sdc/removable"), "0\n");
        fs::create_directories(P("sys/devices/pci0/usb2/sdc/sdc1"));
        fs::create_directories(P("sys/block"));
        // Each link is named major:minor, as in the mount lines, and points relative to sys/block
        // into the device tree.
        fs::create_symlink("../devices/sdb", P("sys/block/8:16"));
        fs::create_symlink("../devices/sdb/sdb1", P("sys/block/8:17"));
        fs::create_symlink("../devices/sda/sda1", P("sys/block/8:1"));
        fs::create_symlink("../devices/sda/sda2", P("sys/block/8:2"));
        fs::create_symlink("../devices/pci0/usb2/sdc/sdc1", P("sys/block/8:33"));
        test::WriteFile(P("mountinfo"), SampleMountInfo);
        // Both sources point into the temporary directory, so the tests never read the machine's
        // own tables.
        Sources.MountInfoPath = S("mountinfo");
        Sources.SysDevBlockPath = S("sys/block");
    }
    CMountSources Sources;
};

// A path only gets a type when it is itself a mount point, with or without a trailing slash.
// Example: "/mnt/data/sub" lies on /mnt/data but is labelled invalid.
TEST_F(DriveTypeTest, LabelsByMountTable) {
    const struct {
        const char* Path;
        const char* Label;
    } cases[] = {
        {"/", "[Fixed Drive]"},
        {"/mnt/data/", "[Fixed Drive]"},
        {"/mnt/nas", "[Network Drive]"},
        {"/mnt/share", "[Network Drive]"},
        {"/media/ann/DVD/", "[CD-ROM Drive]"},
        {"/tmp", "[RAM Drive]"},
        {"/media/ann/USB STICK/", "[Removable Drive]"},
        {"/mnt/whole", "[Removable Drive]"},
        {"/run/media/ann/Backup", "[Removable Drive]"},
        {"/media/ann/Gone", "[Invalid Drive]"},
        {"/mnt/data/sub", "[Invalid Drive]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveTypeLabel(c.Path, Sources), c.Label) << c.Path;
    // With no mount table at all the label is unknown rather than invalid.
    Sources.MountInfoPath = S("missing");
    EXPECT_EQ(DriveTypeLabel("/", Sources), "[Unknown Drive]");
}

TEST_F(DriveTypeTest, PresenceNeedsAMountPoint) {
    EXPECT_TRUE(IsDrivePresent("/", Sources));
    EXPECT_TRUE(IsDrivePresent("/media/ann/USB STICK/", Sources));
    EXPECT_TRUE(IsDrivePresent("/mnt/nas", Sources));
    EXPECT_FALSE(IsDrivePresent("/media/ann/Gone/", Sources));
    Sources.MountInfoPath = S("missing");
    // Without a table "/" still counts as present, but any other path does not.
    EXPECT_TRUE(IsDrivePresent("/", Sources));
    EXPECT_FALSE(IsDrivePresent("/mnt/nas/", Sources));
    // These calls give no sources, so the system's own mount table is read.
    EXPECT_TRUE(IsDrivePresent("/")); // the real mount table
}

// What a run flushes when it ends: only the removable drives its targets lie on, each once.
TEST_F(DriveTypeTest, RemovableDrivesOfTheTargetsAreChosenForFlushing) {
    // Each target is matched to the mount point it lies on. Only removable mounts are kept, in the
    // order first seen, and each only once. "/mnt/wholesale/backups" lies on "/", not on
    // /mnt/whole, because a match must end at a slash.
    const std::vector<std::string> targets = {
        "/media/ann/USB STICK/Backups", "/home/ann/Backups",      "/media/ann/USB STICK/",
        "/mnt/data/sub/backups",        "/tmp/backups",           "/mnt/nas/backups",
        "/run/media/ann/Backup/x/y",    "/mnt/wholesale/backups", "/mnt/whole"};
    EXPECT_EQ(
        RemovableMountPoints(targets, Sources),
        (std::vector<std::string>{"/media/ann/USB STICK", "/run/media/ann/Backup", "/mnt/whole"}));
    EXPECT_TRUE(RemovableMountPoints({"/home/ann", "/mnt/data"}, Sources).empty());
    Sources.MountInfoPath = S("missing");
    // A missing mount table gives no drives to flush.
    EXPECT_TRUE(RemovableMountPoints(targets, Sources).empty());

    const std::vector<CMountEntry> mounts = ParseMountInfo(SampleMountInfo);
    EXPECT_EQ(MountPointOf("/mnt/data/sub", mounts), "/mnt/data");
    // The match is by whole path components: /mnt/database does not lie on /mnt/data, so it falls
    // back to "/".
    EXPECT_EQ(MountPointOf("/mnt/database", mounts), "/");
    EXPECT_EQ(MountPointOf("/mnt/nas/", mounts), "/mnt/nas");
}

TEST(SyncFileSystem, FlushesOrSaysWhyNot) {
    // SyncFileSystem returns an error code: empty on success, or the reason it could not flush.
    EXPECT_FALSE(SyncFileSystem("/"));
    EXPECT_EQ(SyncFileSystem("/no/such/drive"), std::errc::no_such_file_or_directory);
}

// The root is found from the text of the path alone. Under /media and /run/media the root is two
// components deeper, and under /mnt one deeper. Every other path, including empty and relative
// ones, gives "/". Repeated slashes are collapsed, so "/mnt//nas" gives "/mnt/nas/".
TEST(DriveRoot, Table) {
    const struct {
        const char* Path;
        const char* Root;
    } cases[] = {
        {"/media/ann/USB/Backups/2026", "/media/ann/USB/"},
        {"/media/ann/USB", "/media/ann/USB/"},
        {"/media/ann", "/"},
        {"/run/media/ann/Disk/x/", "/run/media/ann/Disk/"},
        {"/run/media/ann", "/"},
        {"/mnt/nas/share", "/mnt/nas/"},
        {"/mnt//nas", "/mnt/nas/"},
        {"/mnt/", "/"},
        {"/home/ann/Documents", "/"},
        {"/", "/"},
        {"", "/"},
        {"relative/media/a/b", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveRoot(c.Path), c.Root) << c.Path;
}

} // namespace
} // namespace corvane
