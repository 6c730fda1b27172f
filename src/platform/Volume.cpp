// Linux implementation of volume facts: statfs types mapped to volume flags, the mount table
// (/proc/self/mountinfo) for drive types and mount points, and the removable flag of block
// devices from sysfs. Only POSIX/Linux calls belong here.
#include "platform/Volume.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace corvane {
namespace {

// statfs f_type magic numbers.
constexpr std::int64_t Ext234 = 0xEF53;
// These values are matched against statfs's f_type in VolumeFlagsForFsType, and any type not
// listed there gets no flags.
constexpr std::int64_t Xfs = 0x58465342;
constexpr std::int64_t Btrfs = 0x9123683E;
constexpr std::int64_t F2fs = 0xF2F52010;
constexpr std::int64_t Zfs = 0x2FC12FC1;
constexpr std::int64_t Tmpfs = 0x01021994;
constexpr std::int64_t Ramfs = 0x858458F6;
constexpr std::int64_t Nfs = 0x6969;
constexpr std::int64_t Overlay = 0x794C7630;
constexpr std::int64_t Reiserfs = 0x52654973;
constexpr std::int64_t Jfs = 0x3153464A;
constexpr std::int64_t Bcachefs = 0xCA451A4E;
constexpr std::int64_t Nilfs = 0x3434;
constexpr std::int64_t Ceph = 0x00C36400;

// ok tells a file that cannot be opened from an empty one. The whole file is read at once, and the
// text is empty on failure.
std::string ReadText(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Decodes the octal escapes mountinfo uses for blanks, tabs, line feeds and backslashes.
std::string Unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs a backslash followed by three octal digits; anything else, such as a
        // backslash too near the field's end, is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            bool octal = digits.size() == 3;
            for (const char c : digits)
                octal = octal && c >= '0' && c <= '7';
            if (octal) {
                // Example: \040 gives 0*64 + 4*8 + 0 = 32, a blank, so /mnt/my\040disk becomes
                // /mnt/my disk.
                out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                         (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Splits on runs of blanks only. Leading, trailing and repeated blanks produce no empty fields,
// which keeps the field indexes stable.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// "8:1" gives major 8 and minor 1. A missing colon, or a part stoul cannot read (it throws), gives
// false.
bool ParseDevice(std::string_view field, unsigned& major, unsigned& minor) {
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos)
        return false;
    try {
        major = static_cast<unsigned>(std::stoul(std::string(field.substr(0, colon))));
        minor = static_cast<unsigned>(std::stoul(std::string(field.substr(colon + 1))));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The last mount on a mount point is the one visible there.
const CMountEntry* FindMount(const std::string& mountPoint,
                             const std::vector<CMountEntry>& mounts) {
    // Scanning continues after a match, so the last entry for the mount point wins.
    const CMountEntry* found = nullptr;
    for (const CMountEntry& mount : mounts)
        if (mount.MountPoint == mountPoint)
            found = &mount;
    return found;
}

bool FirstCharIsOne(const std::filesystem::path& file) {
    std::ifstream in(file);
    char c = 0;
    // A file that cannot be read, or is empty, counts as false.
    return in.get(c) && c == '1';
}

// A block device counts as removable when it or (for a partition) its disk says so, or when
// it hangs off a USB bus.
bool IsRemovableDevice(unsigned major, unsigned minor, const std::string& sysDevBlockPath) {
    namespace fs = std::filesystem;
    std::error_code error;
    // SYSDEV/MAJOR:MINOR is a link; canonical resolves it to the device's own sysfs folder. A
    // missing link makes the device count as not removable.
    const fs::path link =
        fs::path(sysDevBlockPath) / (std::to_string(major) + ":" + std::to_string(minor));
    const fs::path device = fs::canonical(link, error);
    if (error)
        return false;
    // For a partition the parent folder is its disk, so the disk's removable attribute is checked
    // as well.
    if (FirstCharIsOne(device / "removable") || FirstCharIsOne(device.parent_path() / "removable"))
        return true;
    // The resolved path runs through the device's bus, so a "/usb" part marks a USB device even
    // when removable does not read 1.
    return device.string().find("/usb") != std::string::npos;
}

bool IsOneOf(const std::string& text, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names)
        if (text == name)
            return true;
    return false;
}

} // namespace

std::uint32_t VolumeFlagsForFsType(std::int64_t fsType) {
    switch (fsType) {
    // Btrfs is the only type that also gets file compression.
    case Btrfs:
        return VolumePersistentAcls | VolumeFileCompression;
    case Ext234:
    case Xfs:
    case F2fs:
    case Zfs:
    case Tmpfs:
    case Ramfs:
    case Nfs:
    case Overlay:
    case Reiserfs:
    case Jfs:
    case Bcachefs:
    case Nilfs:
    case Ceph:
        return VolumePersistentAcls;
    // Unlisted types, FAT and FUSE file systems among them, get no flags.
    default:
        return 0;
    }
}

std::error_code GetVolumeFlags(const std::string& path, std::uint32_t& flags) {
    // Flags are zeroed first, so a failed statfs leaves 0.
    flags = 0;
    struct statfs info {};
    if (statfs(path.c_str(), &info) != 0)
        return {errno, std::generic_category()};
    // Going through uint32 keeps a value with its top bit set positive. With a signed 32-bit
    // f_type, Btrfs's value is negative, and widening it straight to int64 would miss the Btrfs
    // case.
    flags = VolumeFlagsForFsType(static_cast<std::int64_t>(
        static_cast<std::uint32_t>(info.f_type))); // f_type is signed on some ABIs
    return {};
}

std::uint32_t VolumeFlags(const std::string& path) {
    std::uint32_t flags = 0;
    // The error is dropped, so a path that cannot be read simply gets no flags.
    GetVolumeFlags(path, flags);
    return flags;
}

std::vector<CMountEntry> ParseMountInfo(std::string_view text) {
    std::vector<CMountEntry> mounts;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a line feed is taken whole.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::vector<std::string_view> fields = SplitFields(line);
        // id parent major:minor root mount-point options [optional...] - type source ...
        std::size_t dash = 6;
        // Optional fields start at index 6 and run up to a lone "-", so the search starts there.
        // Example: "29 1 8:1 / / rw shared:1 - ext4 /dev/sda1 rw" has its dash at 7, giving FsType
        // ext4, Source /dev/sda1, Major 8 and Minor 1.
        while (dash < fields.size() && fields[dash] != "-")
            ++dash;
        CMountEntry mount;
        // Lines that are too short, lack a type after the dash, or have an unreadable device
        // number are skipped, not treated as errors.
        if (fields.size() < 7 || dash + 1 >= fields.size() ||
            !ParseDevice(fields[2], mount.Major, mount.Minor))
            continue;
        mount.MountPoint = Unescape(fields[4]);
        mount.FsType = Unescape(fields[dash + 1]);
        // The source is optional; without it Source stays empty.
        if (dash + 2 < fields.size())
            mount.Source = Unescape(fields[dash + 2]);
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

bool IsNetworkFileSystem(const std::string& fsType) {
    // Only exact names match, FUSE types with their fuse. prefix; any type not listed counts as
    // local.
    return IsOneOf(fsType, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "ceph",
                            "9p", "afs", "davfs", "fuse.davfs", "fuse.rclone"});
}

std::string DriveTypeLabel(const std::string& path, const std::vector<CMountEntry>& mounts,
                           const std::string& sysDevBlockPath) {
    // Only an exact mount point is found, so a path inside a mount gives [Invalid Drive]; a result
    // of MountPointOf is the kind of path this needs.
    const CMountEntry* mount = FindMount(WithoutTrailingSlashes(path), mounts);
    if (!mount)
        return "[Invalid Drive]";
    const std::string& type = mount->FsType;
    // Checks run network, then optical, then RAM, then removable; the first match decides, and
    // anything left counts as fixed.
    if (IsNetworkFileSystem(type))
        return "[Network Drive]";
    if (IsOneOf(type, {"iso9660", "udf"}))
        return "[CD-ROM Drive]";
    if (IsOneOf(type, {"tmpfs", "ramfs"}))
        return "[RAM Drive]";
    // Major 0 means no block device lies behind the mount, so sysfs is not asked and the drive
    // counts as fixed.
    if (mount->Major != 0 && IsRemovableDevice(mount->Major, mount->Minor, sysDevBlockPath))
        return "[Removable Drive]";
    return "[Fixed Drive]";
}

std::string DriveTypeLabel(const std::string& path, const CMountSources& sources) {
    bool ok = false;
    const std::string text = ReadText(sources.MountInfoPath, ok);
    // A mount table that cannot be read gives [Unknown Drive], distinct from [Invalid Drive] for a
    // path that is no mount point.
    if (!ok)
        return "[Unknown Drive]";
    return DriveTypeLabel(path, ParseMountInfo(text), sources.SysDevBlockPath);
}

std::string DriveRoot(const std::string& path) {
    // The path is split into non-empty components, so repeated slashes do not matter.
    std::vector<std::string_view> parts;
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (!part.empty())
            parts.push_back(part);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
    }
    // A relative or empty path gets the root.
    if (path.empty() || path[0] != '/')
        return "/";
    std::size_t depth = 0; // components that make up the root
    // Examples: /media/user/USB/docs gives /media/user/USB/, /run/media/user/USB/x gives
    // /run/media/user/USB/, and /mnt/disk/a gives /mnt/disk/. Too few components, as in
    // /media/user, or any other top folder gives /.
    if (parts.size() >= 3 && parts[0] == "media")
        depth = 3;
    else if (parts.size() >= 4 && parts[0] == "run" && parts[1] == "media")
        depth = 4;
    else if (parts.size() >= 2 && parts[0] == "mnt")
        depth = 2;
    // The root always ends in "/".
    std::string root = "/";
    for (std::size_t i = 0; i < depth; ++i) {
        root += parts[i];
        root += '/';
    }
    return root;
}

bool IsDrivePresent(const std::string& root, const std::vector<CMountEntry>& mounts) {
    const std::string mountPoint = WithoutTrailingSlashes(root);
    // The root file system counts as present without a lookup.
    if (mountPoint == "/")
        return true;
    return FindMount(mountPoint, mounts) != nullptr;
}

bool IsDrivePresent(const std::string& root, const CMountSources& sources) {
    // "/" is checked before the mount table is read, so it counts as present even if the table
    // cannot be read; any other root then counts as absent.
    if (WithoutTrailingSlashes(root) == "/")
        return true;
    bool ok = false;
    const std::string text = ReadText(sources.MountInfoPath, ok);
    return ok && IsDrivePresent(root, ParseMountInfo(text));
}

std::string MountPointOf(const std::string& path, const std::vector<CMountEntry>& mounts) {
    const std::string folder = WithoutTrailingSlashes(path);
    std::string best = "/";
    for (const CMountEntry& mount : mounts) {
        const std::string& point = mount.MountPoint;
        // A mount point holds the folder when it is /, the folder itself, or a prefix ending at a
        // component boundary: /mnt/data holds /mnt/data/x but not /mnt/data2.
        const bool holds =
            point == "/" || folder == point ||
            (folder.size() > point.size() && folder.compare(0, point.size(), point) == 0 &&
             folder[point.size()] == '/');
        // The longest holding point, the innermost mount, wins; with no other match the result
        // stays /. The path itself is not resolved here.
        if (holds && point.size() >= best.size())
            best = point;
    }
    return best;
}

std::vector<std::string> RemovableMountPoints(const std::vector<std::string>& paths,
                                              const std::vector<CMountEntry>& mounts,
                                              const std::string& sysDevBlockPath) {
    std::vector<std::string> found;
    for (const std::string& path : paths) {
        std::error_code error;
        // Links are resolved first, so a path through a link counts for the mount it leads to; if
        // resolving fails, the path is used as given.
        const std::filesystem::path resolved = std::filesystem::canonical(path, error);
        const std::string point = MountPointOf(error ? path : resolved.string(), mounts);
        // Each mount point is checked and listed once, in the order its first path appears.
        if (std::find(found.begin(), found.end(), point) != found.end())
            continue;
        if (DriveTypeLabel(point, mounts, sysDevBlockPath) == "[Removable Drive]")
            found.push_back(point);
    }
    return found;
}

std::vector<std::string> RemovableMountPoints(const std::vector<std::string>& paths,
                                              const CMountSources& sources) {
    bool ok = false;
    const std::string text = ReadText(sources.MountInfoPath, ok);
    // A mount table that cannot be read gives no removable mount points.
    if (!ok)
        return {};
    return RemovableMountPoints(paths, ParseMountInfo(text), sources.SysDevBlockPath);
}

std::error_code SyncFileSystem(const std::string& path) {
    // Opened read-only, which works for a folder as well as a file; syncfs then flushes the whole
    // file system holding it, not just this item.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {errno, std::generic_category()};
    std::error_code error;
    // The descriptor is closed whatever syncfs returned, and only the syncfs error is reported.
    if (::syncfs(fd) != 0)
        error = {errno, std::generic_category()};
    ::close(fd);
    return error;
}

} // namespace corvane
