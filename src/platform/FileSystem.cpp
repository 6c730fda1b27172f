// Linux implementation of folder reading and single-path metadata: one directory read per
// folder, statx on the directory descriptor (lstat semantics), attribute bits synthesised
// from the mode and name. Only POSIX/Linux calls belong here.
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

bool IsListable(std::uint32_t mode) {
    return S_ISREG(mode) || S_ISDIR(mode) || S_ISLNK(mode);
}

std::uint64_t FromStatx(const struct statx_timestamp& t) {
    std::timespec ts{};
    ts.tv_sec = static_cast<std::time_t>(t.tv_sec);
    ts.tv_nsec = static_cast<long>(t.tv_nsec);
    return FileTimeFromTimespec(ts);
}

// Fills everything but the name from a statx result.
void FillFromStatx(const struct statx& st, CDirEntry& entry) {
    entry.Mode = st.stx_mode;
    entry.Attributes = AttributesFromMode(st.stx_mode, entry.Name);
    entry.Size = S_ISDIR(st.stx_mode) ? 0 : st.stx_size;
    entry.Accessed = FromStatx(st.stx_atime);
    entry.Written = FromStatx(st.stx_mtime);
    entry.Created = (st.stx_mask & STATX_BTIME) ? FromStatx(st.stx_btime) : FromStatx(st.stx_ctime);
}

constexpr unsigned StatxMask =
    STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME;
constexpr int StatxFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

} // namespace

std::uint32_t AttributesFromMode(std::uint32_t mode, const std::string& name) {
    std::uint32_t attributes = 0;
    if (S_ISLNK(mode))
        attributes |= FileAttributeReparsePoint;
    else if (S_ISDIR(mode))
        attributes |= FileAttributeDirectory;
    if (!S_ISLNK(mode) && !(mode & S_IWUSR))
        attributes |= FileAttributeReadOnly;
    if (!name.empty() && name[0] == '.')
        attributes |= FileAttributeHidden;
    return attributes ? attributes : FileAttributeNormal;
}

std::uint64_t FileTimeFromTimespec(const std::timespec& time) {
    const std::int64_t perSecond = static_cast<std::int64_t>(FileTimeTicksPerSecond);
    const std::int64_t epoch = static_cast<std::int64_t>(FileTimeUnixEpoch);
    const std::int64_t seconds = static_cast<std::int64_t>(time.tv_sec);
    if (seconds < -epoch / perSecond)
        return 0; // before 1601
    if (seconds > (INT64_MAX - epoch) / perSecond - 1)
        return static_cast<std::uint64_t>(INT64_MAX);
    return static_cast<std::uint64_t>(epoch + seconds * perSecond + time.tv_nsec / 100);
}

std::timespec TimespecFromFileTime(std::uint64_t fileTime) {
    const std::int64_t ticks =
        static_cast<std::int64_t>(fileTime) - static_cast<std::int64_t>(FileTimeUnixEpoch);
    const std::int64_t perSecond = static_cast<std::int64_t>(FileTimeTicksPerSecond);
    std::int64_t seconds = ticks / perSecond;
    std::int64_t rest = ticks % perSecond;
    if (rest < 0) {
        rest += perSecond;
        --seconds;
    }
    std::timespec ts{};
    ts.tv_sec = static_cast<std::time_t>(seconds);
    ts.tv_nsec = static_cast<long>(rest * 100);
    return ts;
}

std::uint64_t FileTimeFromUnixSeconds(std::int64_t seconds) {
    std::timespec ts{};
    ts.tv_sec = static_cast<std::time_t>(seconds);
    return FileTimeFromTimespec(ts);
}

std::int64_t UnixSecondsFromFileTime(std::uint64_t fileTime) {
    return static_cast<std::int64_t>(TimespecFromFileTime(fileTime).tv_sec);
}

std::error_code ReadFolder(const std::string& folderPath, std::vector<CDirEntry>& entries) {
    entries.clear();
    const int fd =
        open(folderPath.empty() ? "." : folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const std::error_code error = LastError();
        close(fd);
        return error;
    }
    std::error_code result;
    for (;;) {
        errno = 0;
        const dirent* item = readdir(dir);
        if (!item) {
            if (errno != 0)
                result = LastError();
            break;
        }
        if (IsDotOrDotDot(item->d_name))
            continue;
        // The entry type is known without a stat for devices and the like.
        if (item->d_type != DT_UNKNOWN && item->d_type != DT_REG && item->d_type != DT_DIR &&
            item->d_type != DT_LNK)
            continue;
        struct statx st {};
        if (statx(fd, item->d_name, StatxFlags, StatxMask, &st) != 0) {
            if (errno != ENOENT) // gone since the read: not an error of the folder
                result = LastError();
            continue;
        }
        if (!IsListable(st.stx_mode))
            continue;
        CDirEntry& entry = entries.emplace_back();
        entry.Name = item->d_name;
        FillFromStatx(st, entry);
    }
    closedir(dir);
    return result;
}

std::error_code StatEntry(const std::string& path, CDirEntry& entry) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    struct statx st {};
    if (statx(AT_FDCWD, path.c_str(), StatxFlags, StatxMask, &st) != 0)
        return LastError();
    if (!IsListable(st.stx_mode))
        return std::make_error_code(std::errc::not_supported);
    entry.Name = name;
    FillFromStatx(st, entry);
    return {};
}

std::error_code RemoveTree(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return error;
}

} // namespace corvane
