// Volume facts: file-system flags of a path, the drive-type label from the mount table and
// the drive root (a removable or mounted drive, else "/") of a path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvane {

inline constexpr std::uint32_t VolumePersistentAcls = 0x08;  // keeps owner, group, mode, ACLs
inline constexpr std::uint32_t VolumeFileCompression = 0x10; // per-file compression (btrfs)

// Flags for a statfs file-system type (f_type magic number).
std::uint32_t VolumeFlagsForFsType(std::int64_t fsType);

// Flags of the volume holding `path`; 0 and the error when statfs fails.
std::error_code GetVolumeFlags(const std::string& path, std::uint32_t& flags);
std::uint32_t VolumeFlags(const std::string& path); // 0 on failure

// One line of /proc/self/mountinfo.
struct CMountEntry {
    unsigned Major = 0;
    unsigned Minor = 0;
    std::string MountPoint; // octal escapes (\040 etc.) decoded
    std::string FsType;
    std::string Source;
};

// Parses mountinfo text; malformed lines are skipped.
std::vector<CMountEntry> ParseMountInfo(std::string_view text);

// Where the mount table and the block-device facts are read; tests point these at samples.
struct CMountSources {
    std::string MountInfoPath = "/proc/self/mountinfo";
    std::string SysDevBlockPath = "/sys/dev/block"; // <major>:<minor>/removable
};

// Whether a mount table's file-system type is a network file system (NFS, SMB, sshfs, ...).
bool IsNetworkFileSystem(const std::string& fsType);

// The label of the drive type of `path`: a mount point's type gives "[Network Drive]",
// "[CD-ROM Drive]", "[RAM Drive]", "[Removable Drive]" or "[Fixed Drive]"; a path that is
// not a mount point "[Invalid Drive]"; an unreadable mount table "[Unknown Drive]".
// Trailing "/" characters of `path` are ignored ("/" itself stays "/").
std::string DriveTypeLabel(const std::string& path, const CMountSources& sources = {});
// The same from a parsed table; `sysDevBlockPath` is used for the removable test.
std::string DriveTypeLabel(const std::string& path, const std::vector<CMountEntry>& mounts,
                           const std::string& sysDevBlockPath);

// The drive root of a path, ending in "/": "/media/USER/NAME/", "/run/media/USER/NAME/" or
// "/mnt/NAME/" when the path lies there, else "/".
std::string DriveRoot(const std::string& path);

// Whether a drive root is present: "/" always; any other root only while it is a mount point.
bool IsDrivePresent(const std::string& root, const CMountSources& sources = {});
bool IsDrivePresent(const std::string& root, const std::vector<CMountEntry>& mounts);

// The mount point of the file system that holds `path`: the longest listed mount point that
// is `path` or one of its parent folders ("/" when only the root is). `path` is taken as
// written (absolute, links already resolved by the caller).
std::string MountPointOf(const std::string& path, const std::vector<CMountEntry>& mounts);

// The mount points of the removable drives that hold any of `paths`, each once, in the order
// first met. A path that exists is looked at with its links resolved.
std::vector<std::string> RemovableMountPoints(const std::vector<std::string>& paths,
                                              const CMountSources& sources = {});
std::vector<std::string> RemovableMountPoints(const std::vector<std::string>& paths,
                                              const std::vector<CMountEntry>& mounts,
                                              const std::string& sysDevBlockPath);

// Writes out to its device everything the file system holding `path` has not written yet
// (syncfs), so the drive can be pulled.
std::error_code SyncFileSystem(const std::string& path);

} // namespace corvane
