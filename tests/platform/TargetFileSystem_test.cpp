// Names a target file system refuses, and which file systems keep FAT's times.
#include "platform/TargetFileSystem.h"

#include "platform/FileSystemIdentity.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace corvane {
namespace {

// Each case pairs a rule set and a name with the exact reason text expected. An empty reason means
// the name is accepted.
TEST(RefusedNameReasonTest, ReasonsPerRuleSet) {
    // A name of 255 one-byte characters is exactly at the limit, and one more character is
    // refused.
    const std::string long255(255, 'x');
    // 128 characters beyond U+FFFF are 256 UTF-16 units but only 128 characters.
    std::string wide;
    // The Fat case below expects this name to be refused, so the length check counts UTF-16 units
    // (here 256) rather than characters (128).
    for (int i = 0; i < 128; ++i)
        wide += "\xF0\x9F\x98\x80";
    struct Case {
        NameRules Rules;
        std::string Name;
        std::string Reason;
    };
    // Only a trailing dot or space is refused, while leading spaces and inner dots pass. Unchecked
    // accepts anything, even ':' with a trailing dot or 256 characters. FuseFat refuses 'é', which
    // Fat takes.
    const Case cases[] = {
        {NameRules::Fat, "report.txt", ""},
        {NameRules::Fat, "a:b", "does not allow ':' in names"},
        {NameRules::Windows, "what?", "does not allow '?' in names"},
        {NameRules::Fat, "back\\slash", "does not allow '\\' in names"},
        {NameRules::Fat, "q\"uote", "does not allow '\"' in names"},
        {NameRules::Fat, std::string("tab\there"),
         "does not allow control characters (here 0x09) in names"},
        {NameRules::Fat, "dot.", "does not allow names that end in a dot"},
        {NameRules::Windows, "space ", "does not allow names that end in a space"},
        {NameRules::Fat, " leading and .inner", ""},
        {NameRules::Fat, long255, ""},
        {NameRules::Fat, long255 + "y", "does not allow names longer than 255 characters"},
        {NameRules::Fat, wide, "does not allow names longer than 255 characters"},
        // A device name is taken by vfat and by fusefat alike.
        {NameRules::FuseFat, "CON", ""},
        {NameRules::Fat, "été.txt", ""},
        {NameRules::FuseFat, "été.txt", "does not allow 'é' in names"},
        {NameRules::Unchecked, "a:b.", ""},
        {NameRules::Unchecked, long255 + "y", ""},
    };
    // The rule set is printed as its integer value to tell failing cases apart.
    for (const Case& c : cases)
        EXPECT_EQ(RefusedNameReason(c.Rules, c.Name), c.Reason)
            << static_cast<int>(c.Rules) << " " << c.Name;
}

// Rules come from the mount type, and for fuseblk the device type matters too. msdos keeps FAT
// times yet gets Unchecked names. fuseblk gets Windows rules whatever the device, and of its cases
// only the exfat device keeps FAT times.
TEST(TargetFileSystemTest, RulesAndTimesByType) {
    struct Case {
        std::string Type;
        std::string DeviceType;
        NameRules Rules;
        bool FatTimes;
    };
    const Case cases[] = {
        {"ext4", "", NameRules::Unchecked, false},
        {"btrfs", "", NameRules::Unchecked, false},
        {"vfat", "", NameRules::Fat, true},
        {"msdos", "", NameRules::Unchecked, true},
        {"exfat", "", NameRules::Fat, true},
        {"fuse.fusefat", "", NameRules::FuseFat, true},
        {"fuseblk", "ntfs", NameRules::Windows, false},
        {"fuseblk", "exfat", NameRules::Windows, true},
        {"fuseblk", "", NameRules::Windows, false},
        {"cifs", "", NameRules::Windows, false},
    };
    // Only Type and DeviceType are set, and the other identity fields keep their defaults.
    for (const Case& c : cases) {
        CFileSystemIdentity identity;
        identity.Type = c.Type;
        identity.DeviceType = c.DeviceType;
        EXPECT_EQ(NameRulesOf(identity), c.Rules) << c.Type;
        EXPECT_EQ(KeepsFatTimes(identity), c.FatTimes) << c.Type << " " << c.DeviceType;
    }
}

class FileSystemTypeTest : public test::TempDirTest {};

// A FUSE block device tells nothing of its own type in the mount table: udev's record does.
TEST_F(FileSystemTypeTest, FuseBlockDeviceTypeComesFromUdev) {
    // The drive folder shares the temporary folder's device. Its major:minor number goes into a
    // made-up mount table so that the folder appears mounted as fuseblk.
    std::filesystem::create_directories(P("drive/backup"));
    struct stat facts {};
    ASSERT_EQ(::stat(S("drive").c_str(), &facts), 0);
    const std::string device =
        std::to_string(major(facts.st_dev)) + ":" + std::to_string(minor(facts.st_dev));
    // Both lines name the same device, root as ext4 and the drive folder as fuseblk. The test
    // expects fuseblk, so the deeper mount point covering the path is the one used.
    test::WriteFile(P("mountinfo"), "22 1 " + device + " / / rw - ext4 /dev/root rw\n" + "40 22 " +
                                        device + " / " + S("drive") +
                                        " rw - fuseblk /dev/sdz1 rw,user_id=0\n");
    std::filesystem::create_directories(P("udev"));
    // The udev record for that block device carries ID_FS_TYPE=exfat, which the test expects as
    // DeviceType.
    test::WriteFile(P("udev/b" + device), "S:disk/by-label/STICK\nE:ID_FS_TYPE=exfat\n");
    CIdentitySources sources;
    sources.Mounts.MountInfoPath = S("mountinfo");
    // This path is never created, so no UUID lookup can succeed.
    sources.UuidLinks = S("none");
    sources.UdevData = S("udev");

    CFileSystemIdentity identity;
    // The last part of the path does not exist yet. The identity is still filled from its existing
    // ancestors, and the call's result must be false.
    ASSERT_FALSE(IdentifyFileSystem(S("drive/backup/not yet"), identity, sources));
    EXPECT_EQ(identity.Type, "fuseblk");
    EXPECT_EQ(identity.DeviceType, "exfat");
    // An exfat device under fuseblk keeps FAT times, as in the table of the test above.
    EXPECT_TRUE(KeepsFatTimes(identity));
}

} // namespace
} // namespace corvane
