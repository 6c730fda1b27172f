// Linux implementation of file-system identities: the mount table for the mount point and
// source, /dev/disk/by-uuid for a block device's UUID, statfs f_fsid otherwise, and syncfs
// per file system. Only POSIX/Linux calls belong here.
#include "platform/FileSystemIdentity.h"

#include "platform/FdGuard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The folder with its links resolved, or its nearest existing parent's.
std::error_code NearestExisting(const std::string& folder, std::string& resolved, bool& exists) {
    fs::path path = folder;
    exists = true;
    for (;;) {
        std::error_code error;
        const fs::path real = fs::canonical(path, error);
        if (!error) {
            resolved = real.string();
            return {};
        }
        if (error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
            return error;
        exists = false;
        if (!path.has_relative_path() || path.parent_path() == path)
            return error;
        path = path.parent_path();
    }
}

std::vector<CMountEntry> ReadMounts(const std::string& mountInfoPath, std::error_code& error) {
    std::ifstream in(mountInfoPath);
    if (!in) {
        error = {errno ? errno : ENOENT, std::generic_category()};
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseMountInfo(text.str());
}

// The mount entry of the file system on `device` mounted at `point`; the last one listed
// there when none matches the device (an over-mount hides what lies below).
const CMountEntry* MountAt(const std::vector<CMountEntry>& mounts, const std::string& point,
                           dev_t device) {
    const CMountEntry* found = nullptr;
    for (const CMountEntry& mount : mounts) {
        if (mount.MountPoint != point)
            continue;
        if (mount.Major == major(device) && mount.Minor == minor(device))
            return &mount;
        found = &mount;
    }
    return found;
}

std::string UuidOf(const std::string& linksFolder, dev_t device) {
    std::error_code error;
    for (const fs::directory_entry& link : fs::directory_iterator(linksFolder, error)) {
        struct stat facts {};
        if (::stat(link.path().c_str(), &facts) == 0 && S_ISBLK(facts.st_mode) &&
            facts.st_rdev == device)
            return link.path().filename().string();
    }
    return {};
}

std::string FsidOf(const std::string& path) {
    struct statfs facts {};
    if (::statfs(path.c_str(), &facts) != 0)
        return {};
    int words[2] = {};
    static_assert(sizeof(words) == sizeof(facts.f_fsid));
    std::memcpy(words, &facts.f_fsid, sizeof(words));
    char text[32];
    std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(words[0]),
                  static_cast<unsigned>(words[1]));
    return text;
}

// The file-system type udev recorded for a block device ("E:ID_FS_TYPE=exfat"), or "".
std::string UdevFsType(const std::string& dataFolder, unsigned deviceMajor, unsigned deviceMinor) {
    std::ifstream in(dataFolder + "/b" + std::to_string(deviceMajor) + ":" +
                     std::to_string(deviceMinor));
    constexpr std::string_view key = "E:ID_FS_TYPE=";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size(), key) == 0)
            return line.substr(key.size());
    return {};
}

// Whether a folder holds nothing a person put there (a new file system's lost+found aside).
bool HoldsNothing(const std::string& folder, bool mountRoot) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    bool empty = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || (mountRoot && name == "lost+found"))
            continue;
        empty = false;
        break;
    }
    ::closedir(dir);
    return empty;
}

} // namespace

std::error_code IdentifyFileSystem(const std::string& folder, CFileSystemIdentity& identity,
                                   const CIdentitySources& sources) {
    identity = {};
    std::string resolved;
    bool exists = false;
    if (const std::error_code error = NearestExisting(folder, resolved, exists))
        return error;
    struct stat facts {};
    if (::stat(resolved.c_str(), &facts) != 0)
        return {errno, std::generic_category()};
    std::error_code error;
    const std::vector<CMountEntry> mounts = ReadMounts(sources.Mounts.MountInfoPath, error);
    if (error)
        return error;
    identity.Exists = exists;
    identity.MountPoint = MountPointOf(resolved, mounts);
    identity.IsMountRoot = exists && resolved == identity.MountPoint;
    identity.Empty = !exists || HoldsNothing(resolved, identity.IsMountRoot);
    const CMountEntry* mount = MountAt(mounts, identity.MountPoint, facts.st_dev);
    if (mount) {
        identity.Type = mount->FsType;
        if (mount->FsType == "fuseblk")
            identity.DeviceType = UdevFsType(sources.UdevData, mount->Major, mount->Minor);
    }
    if (const std::string uuid = UuidOf(sources.UuidLinks, facts.st_dev); !uuid.empty()) {
        identity.Id = "uuid:" + uuid;
        return {};
    }
    identity.Id =
        (mount ? mount->FsType + ":" + mount->Source : std::string("?:?")) + ":" + FsidOf(resolved);
    return {};
}

bool MountLiesBelow(const std::string& mountPoint, const std::string& parent) {
    if (mountPoint.size() <= parent.size() || mountPoint.compare(0, parent.size(), parent) != 0)
        return false;
    return parent == "/" || mountPoint[parent.size()] == '/';
}

std::vector<std::pair<std::string, std::error_code>>
SyncFileSystemsOf(const std::vector<std::string>& paths) {
    std::vector<std::pair<std::string, std::error_code>> failed;
    std::vector<dev_t> done;
    for (const std::string& path : paths) {
        std::string resolved;
        bool exists = false;
        if (NearestExisting(path, resolved, exists))
            continue;
        // Only ever a folder: a FIFO or a device planted in a target's place must not be
        // opened (the open could hang, or act on the device).
        const int fd = ::open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            failed.emplace_back(resolved, std::error_code(errno, std::generic_category()));
            continue;
        }
        FdGuard guard(fd);
        struct stat facts {};
        if (::fstat(fd, &facts) != 0 ||
            std::find(done.begin(), done.end(), facts.st_dev) != done.end())
            continue;
        done.push_back(facts.st_dev);
        if (::syncfs(fd) != 0)
            failed.emplace_back(resolved, std::error_code(errno, std::generic_category()));
    }
    return failed;
}

} // namespace corvane
