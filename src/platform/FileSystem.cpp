// Linux implementation of folder reading, single-path metadata and the file operations the
// engine needs: one directory read per folder, statx on the directory descriptor (lstat
// semantics), attribute bits synthesised from the mode and name. Only POSIX/Linux calls and
// std::filesystem belong here.
#include "platform/LocalFileSystem.h"

#include "platform/ChosenFolders.h"
#include "platform/CopyMetadata.h"
#include "platform/ExtendedAttributes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

// Must run right after the failing call: any later call may overwrite errno before it is wrapped
// in the generic category.
std::error_code LastError() {
    return {errno, std::generic_category()};
}

// Only regular files, folders and symbolic links are listed; devices, fifos and sockets are
// skipped by ReadFolder and refused by StatEntry with not_supported.
bool IsListable(std::uint32_t mode) {
    return S_ISREG(mode) || S_ISDIR(mode) || S_ISLNK(mode);
}

// Goes through FileTimeFromTimespec, so statx times are clamped the same way as any other
// timespec.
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
    // A folder always reports size 0, whatever its directory blocks take.
    entry.Size = S_ISDIR(st.stx_mode) ? 0 : st.stx_size;
    entry.Accessed = FromStatx(st.stx_atime);
    entry.Written = FromStatx(st.stx_mtime);
    // Uses the birth time only when the file system reported it in stx_mask; otherwise it falls
    // back to ctime, the last status change, which is not a creation time.
    entry.Created = (st.stx_mask & STATX_BTIME) ? FromStatx(st.stx_btime) : FromStatx(st.stx_ctime);
}

// STATX_BTIME is only asked for; file systems without birth times leave it out of stx_mask, which
// FillFromStatx checks.
constexpr unsigned StatxMask =
    STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME;
// AT_SYMLINK_NOFOLLOW gives lstat semantics, so a link is described as itself. AT_NO_AUTOMOUNT
// keeps a stat from triggering the mount of an automount point.
constexpr int StatxFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;

bool IsDotOrDotDot(const char* name) {
    // Reads name[1] only when name[0] is '.', and name[2] only when name[1] is '.', so it never
    // reads past the terminator.
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

} // namespace

// Example: a folder ".git" with mode 0555 gets Directory, ReadOnly and Hidden. "a.txt" with mode
// 0644 gets no bit and so returns Normal. A link never gets ReadOnly, because its mode bits mean
// nothing.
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

// The tv_nsec / 100 truncates sub-tick nanoseconds. For instance, 1 s and 250 ns gives epoch +
// perSecond + 2, so 50 ns are lost.
std::uint64_t FileTimeFromTimespec(const std::timespec& time) {
    const std::int64_t perSecond = static_cast<std::int64_t>(FileTimeTicksPerSecond);
    const std::int64_t epoch = static_cast<std::int64_t>(FileTimeUnixEpoch);
    const std::int64_t seconds = static_cast<std::int64_t>(time.tv_sec);
    if (seconds < -epoch / perSecond)
        return 0; // before 1601
    // Keeps seconds * perSecond + epoch within int64. The subtracted second leaves room for the
    // tv_nsec part added on top; beyond that the result saturates.
    if (seconds > (INT64_MAX - epoch) / perSecond - 1)
        return static_cast<std::uint64_t>(INT64_MAX);
    return static_cast<std::uint64_t>(epoch + seconds * perSecond + time.tv_nsec / 100);
}

// Inverse of FileTimeFromTimespec, using floor division so that times before the Unix epoch still
// get a tv_nsec that is not negative.
std::timespec TimespecFromFileTime(std::uint64_t fileTime) {
    const std::int64_t ticks =
        static_cast<std::int64_t>(fileTime) - static_cast<std::int64_t>(FileTimeUnixEpoch);
    const std::int64_t perSecond = static_cast<std::int64_t>(FileTimeTicksPerSecond);
    std::int64_t seconds = ticks / perSecond;
    std::int64_t rest = ticks % perSecond;
    // Example: ticks = -1 truncates to seconds 0 with rest -1. It becomes seconds -1 with rest
    // perSecond - 1, one tick before that second ends.
    if (rest < 0) {
        rest += perSecond;
        --seconds;
    }
    std::timespec ts{};
    ts.tv_sec = static_cast<std::time_t>(seconds);
    ts.tv_nsec = static_cast<long>(rest * 100);
    return ts;
}

// Whole seconds only; tv_nsec stays 0.
std::uint64_t FileTimeFromUnixSeconds(std::int64_t seconds) {
    std::timespec ts{};
    ts.tv_sec = static_cast<std::time_t>(seconds);
    return FileTimeFromTimespec(ts);
}

// Floors rather than rounds, since TimespecFromFileTime rounds down even for times before the
// epoch.
std::int64_t UnixSecondsFromFileTime(std::uint64_t fileTime) {
    return static_cast<std::int64_t>(TimespecFromFileTime(fileTime).tv_sec);
}

// Opens the folder with OpenBeneath, with an empty path meaning the current folder. It reads it
// with one readdir pass and statx's each name relative to the folder's descriptor. A failed
// readdir or statx is recorded, later failures overwriting earlier ones, and the entries read so
// far are still returned.
std::error_code ReadFolder(const std::string& folderPath, std::vector<CDirEntry>& entries,
                           bool removeTemporaries) {
    // Cleared first, so that after an early failure the caller never sees a previous folder's
    // entries.
    entries.clear();
    FdGuard folder;
    if (auto error =
            OpenBeneath(folderPath.empty() ? "." : folderPath, O_RDONLY | O_DIRECTORY, folder))
        return error;
    const int fd = folder.Get();
    DIR* dir = fdopendir(fd);
    if (!dir)
        return LastError();
    // On success the DIR owns the descriptor and closedir closes it, so the guard must let go. If
    // fdopendir fails, the guard still closes it.
    folder.Release();
    std::error_code result;
    for (;;) {
        // readdir returns null both at the end and on error; only a nonzero errno tells the two
        // apart.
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
        // Copy temporaries are never listed, whether or not they are removed here.
        if (IsCopyTemporaryName(item->d_name)) {
            if (removeTemporaries)
                RemoveStaleTemporary(fd, item->d_name);
            continue;
        }
        struct statx st {};
        if (statx(fd, item->d_name, StatxFlags, StatxMask, &st) != 0) {
            if (errno != ENOENT) // gone since the read: not an error of the folder
                result = LastError();
            continue;
        }
        // Entries of type DT_UNKNOWN reach this check, and only their statx result decides whether
        // they are listed.
        if (!IsListable(st.stx_mode))
            continue;
        // Added only after statx and the type check succeed, so no entry is left half filled.
        CDirEntry& entry = entries.emplace_back();
        entry.Name = item->d_name;
        FillFromStatx(st, entry);
    }
    closedir(dir);
    return result;
}

// The name is the text after the last slash, so "a/b/" yields an empty name and fails. The item is
// stat'ed relative to its opened parent without following a final link.
std::error_code StatEntry(const std::string& path, CDirEntry& entry) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    CParentFolder parent;
    if (auto error = OpenParentFolder(path, parent))
        return error;
    struct statx st {};
    if (statx(parent.Fd.Get(), parent.Name.c_str(), StatxFlags, StatxMask, &st) != 0)
        return LastError();
    if (!IsListable(st.stx_mode))
        return std::make_error_code(std::errc::not_supported);
    entry.Name = name;
    FillFromStatx(st, entry);
    return {};
}

bool IsFolder(const std::string& path) {
    FdGuard fd;
    // Any failure reads as false: a missing path, a non-folder, or a folder the process may not
    // reach.
    return !OpenBeneath(path, O_PATH | O_DIRECTORY, fd);
}

std::error_code CreateFolder(const std::string& path) {
    CParentFolder parent;
    if (auto error = OpenParentFolder(path, parent))
        return error;
    // The 0777 is narrowed by the process umask. An existing item fails with EEXIST rather than
    // succeeding.
    if (::mkdirat(parent.Fd.Get(), parent.Name.c_str(), 0777) != 0)
        return LastError();
    return {};
}

std::error_code LinkItem(const std::string& from, const std::string& to) {
    CParentFolder source;
    CParentFolder target;
    if (auto error = OpenParentFolder(from, source))
        return error;
    if (auto error = OpenParentFolder(to, target))
        return error;
    // Without AT_SYMLINK_FOLLOW a link is linked as itself.
    if (::linkat(source.Fd.Get(), source.Name.c_str(), target.Fd.Get(), target.Name.c_str(), 0) !=
        0)
        return LastError();
    return {};
}

// Never replaces an existing target. RENAME_NOREPLACE does this in one step, and where the file
// system answers EINVAL the code falls back to a test followed by renameat.
std::error_code MoveItem(const std::string& from, const std::string& to) {
    CParentFolder source;
    CParentFolder target;
    if (auto error = OpenParentFolder(from, source))
        return error;
    if (auto error = OpenParentFolder(to, target))
        return error;
    const int fromFd = source.Fd.Get();
    const int toFd = target.Fd.Get();
    if (::renameat2(fromFd, source.Name.c_str(), toFd, target.Name.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL)
        return LastError();
    // A file system without RENAME_NOREPLACE: test, then rename.
    struct stat st {};
    // NOFOLLOW makes even a dangling link at the target count as existing.
    if (::fstatat(toFd, target.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return std::make_error_code(std::errc::file_exists);
    if (::renameat(fromFd, source.Name.c_str(), toFd, target.Name.c_str()) != 0)
        return LastError();
    return {};
}

namespace {

// Whether `name` in `folder` is a folder (not a link to one); errno is kept for the caller.
bool IsRealFolder(int folder, const char* name) {
    // Callers build their error from the errno of the unlinkat before this, so the fstatat here
    // must not change it.
    const int saved = errno;
    struct stat st {};
    const bool result =
        ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    errno = saved;
    return result;
}

// Removes everything inside the open folder `folder`; the first error is kept, the rest goes
// on.
void RemoveContents(int folder, std::error_code& first) {
    // Takes ownership of `folder`: closedir closes it, or close does when fdopendir fails. Names
    // are gathered first so that removals do not disturb the readdir pass. Recursion depth follows
    // the tree's depth.
    DIR* dir = fdopendir(folder);
    if (!dir) {
        if (!first)
            first = LastError();
        ::close(folder);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* item = readdir(dir))
        if (!IsDotOrDotDot(item->d_name))
            names.emplace_back(item->d_name);
    for (const std::string& name : names) {
        // A plain unlink removes files and links in one call, so a link to a folder is removed as
        // a link and never followed. ENOENT means it is already gone.
        if (::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT)
            continue;
        // Not a folder, so the unlink error is real; its errno was kept by IsRealFolder.
        if (!IsRealFolder(folder, name.c_str())) {
            if (!first)
                first = LastError();
            continue;
        }
        const int inner =
            ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0) {
            if (!first)
                first = LastError();
            continue;
        }
        RemoveContents(inner, first);
        // Fails with ENOTEMPTY when some content could not go; that only counts if no earlier
        // error was kept.
        if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT && !first)
            first = LastError();
    }
    closedir(dir);
}

} // namespace

// A missing parent folder or a missing item is success, since there is nothing to remove.
// Otherwise it unlinks the item, or for a real folder removes its contents first. It returns the
// first error met.
std::error_code RemoveTree(const std::string& path) {
    CParentFolder parent;
    if (auto error = OpenParentFolder(path, parent))
        return error == std::errc::no_such_file_or_directory ? std::error_code{} : error;
    const int fd = parent.Fd.Get();
    const char* name = parent.Name.c_str();
    if (::unlinkat(fd, name, 0) == 0 || errno == ENOENT)
        return {};
    // The errno here is still that of the unlinkat above.
    if (!IsRealFolder(fd, name))
        return LastError();
    // A folder: its content first, even where the folder itself may not go.
    const int folder = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return LastError();
    std::error_code first;
    RemoveContents(folder, first);
    if (::unlinkat(fd, name, AT_REMOVEDIR) != 0 && errno != ENOENT && !first)
        first = LastError();
    return first;
}

// Adds only S_IWUSR and keeps every other bit, set-uid included: for example 0444 becomes 0644 and
// 04555 becomes 04755. Links and items already writable by the owner are left alone.
std::error_code AddOwnerWrite(const std::string& path) {
    CParentFolder parent;
    if (auto error = OpenParentFolder(path, parent))
        return error;
    struct stat st {};
    if (::fstatat(parent.Fd.Get(), parent.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return LastError();
    if (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR))
        return {};
    if (::fchmodat(parent.Fd.Get(), parent.Name.c_str(), (st.st_mode & 07777) | S_IWUSR,
                   AT_SYMLINK_NOFOLLOW) != 0)
        return LastError();
    return {};
}

// Order: owner, then extended attributes and ACL, then mode, then times. A failed fchown is
// ignored for errors KeepsNoModes accepts. An attribute error does not stop the rest; it is
// returned at the end unless a later step fails.
std::error_code CopyFolderMetadata(const std::string& from, const std::string& to,
                                   const CCopyFlags& flags, bool times, bool ownerFull,
                                   CCopyOutcome* outcome) {
    FdGuard source;
    if (auto error = OpenBeneath(from, O_RDONLY | O_DIRECTORY, source))
        return error;
    FdGuard target;
    if (auto error = OpenBeneath(to, O_RDONLY | O_DIRECTORY, target))
        return error;
    struct stat st {};
    if (::fstat(source.Get(), &st) != 0)
        return LastError();
    if (flags.KeepOwner && ::fchown(target.Get(), st.st_uid, st.st_gid) != 0 &&
        !KeepsNoModes(errno))
        return LastError();
    // Before the mode, which sets the access ACL's mask from the group bits as on the source.
    // A failure here (a folder of another user) still lets the mode and times be set.
    bool notKept = false;
    const std::error_code attributes =
        CopyExtendedAttributes(source.Get(), target.Get(), true, notKept);
    // Set even when copying the attributes returned an error.
    if (outcome)
        outcome->AttributesNotKept = notKept;
    // Read again after the attributes, since writing an access ACL can change the target's group
    // bits that the comparison below relies on.
    struct stat copy {};
    if (::fstat(target.Get(), &copy) != 0)
        return LastError();
    // With ownerFull, the owner always gets rwx: for example, a granted 0555 becomes 0755.
    const mode_t mode = GrantedMode(st, copy) | (ownerFull ? S_IRWXU : 0);
    // chmod is skipped when the bits already match.
    if ((copy.st_mode & 07777) != mode && ::fchmod(target.Get(), mode) != 0 && !KeepsNoModes(errno))
        return LastError();
    if (!times)
        return attributes;
    // Access and modification times are copied at nanosecond precision, as the last step.
    const struct timespec stamps[2] = {st.st_atim, st.st_mtim};
    if (::futimens(target.Get(), stamps) != 0)
        return LastError();
    return attributes;
}

// Passes bytes [offset, offset + length) to `sink` in pread chunks of at most 1 MiB, retrying on
// EINTR. Reaching the end of the file early is no error, so the sink simply receives fewer bytes.
// The O_NOFOLLOW makes a final link fail instead of being read.
std::error_code ReadFileContent(const std::string& path, std::uint64_t offset, std::uint64_t length,
                                const ContentSink& sink) {
    // O_NONBLOCK: a fifo in the file's place must not wait for a writer.
    FdGuard file;
    if (auto error = OpenBeneath(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, file))
        return error;
    const int fd = file.Get();
    // Read-ahead already covers a small file whole.
    constexpr std::uint64_t SequentialHintSize = 256 * 1024;
    // Only a hint whose result is ignored; it covers the whole file.
    if (length > SequentialHintSize)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    constexpr std::uint64_t ReadSize = 1 << 20;
    // For example, 3 MiB is read as three 1 MiB preads, and 100 KiB as one read into a 100 KiB
    // buffer. The buffer is at least 1 byte, so length 0 allocates and reads nothing.
    const auto bufferSize = static_cast<std::size_t>(std::min(length, ReadSize));
    std::unique_ptr<unsigned char[]> buffer(
        new unsigned char[std::max<std::size_t>(bufferSize, 1)]);
    std::error_code result;
    for (std::uint64_t done = 0; done < length;) {
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(length - done, bufferSize));
        const ssize_t got = ::pread(fd, buffer.get(), want, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result = LastError();
            break;
        }
        if (got == 0)
            break; // the file is shorter than asked for
        // A short read is passed on as it is, and the loop asks for the rest from the next offset.
        sink(buffer.get(), static_cast<std::size_t>(got));
        done += static_cast<std::uint64_t>(got);
    }
    return result;
}

// readlinkat neither terminates nor reports truncation, so a result that fills the buffer may be
// cut. The buffer then doubles (256, 512, and so on) until the length comes back smaller than the
// buffer. A path that is not a link fails with EINVAL.
std::error_code ReadLinkTarget(const std::string& path, std::string& target) {
    CParentFolder parent;
    if (auto error = OpenParentFolder(path, parent))
        return error;
    std::string text(256, '\0');
    for (;;) {
        const ssize_t length =
            ::readlinkat(parent.Fd.Get(), parent.Name.c_str(), text.data(), text.size());
        if (length < 0)
            return LastError();
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            target = std::move(text);
            return {};
        }
        text.resize(text.size() * 2);
    }
}

CLocalFileSystem::CLocalFileSystem(CCopyOptions copyOptions)
    : CopyOptions(std::move(copyOptions)) {}

std::error_code CLocalFileSystem::ReadFolder(const std::string& folderPath,
                                             std::vector<CDirEntry>& entries) {
    return corvane::ReadFolder(folderPath, entries);
}

std::error_code CLocalFileSystem::StatEntry(const std::string& path, CDirEntry& entry) {
    return corvane::StatEntry(path, entry);
}

bool CLocalFileSystem::IsFolder(const std::string& path) {
    return corvane::IsFolder(path);
}

std::error_code CLocalFileSystem::CreateFolder(const std::string& path) {
    return corvane::CreateFolder(path);
}

std::error_code CLocalFileSystem::LinkItem(const std::string& from, const std::string& to) {
    return corvane::LinkItem(from, to);
}

std::error_code CLocalFileSystem::MoveItem(const std::string& from, const std::string& to) {
    return corvane::MoveItem(from, to);
}

std::error_code CLocalFileSystem::ReadTargetFolder(const std::string& folderPath,
                                                   std::vector<CDirEntry>& entries) {
    // Unlike ReadFolder here, passes true, so stale copy temporaries met while listing a target
    // folder are also removed.
    return corvane::ReadFolder(folderPath, entries, true);
}

std::error_code CLocalFileSystem::CopyFile(const std::string& from, const std::string& to,
                                           const CCopyFlags& flags, const CopyProgress& progress,
                                           CCopyOutcome* outcome) {
    // Copies with the options fixed at construction, not per call.
    return CopyFileItem(from, to, flags, CopyOptions, progress, outcome);
}

std::error_code CLocalFileSystem::CopyFolderMetadata(const std::string& from, const std::string& to,
                                                     const CCopyFlags& flags, bool times,
                                                     bool ownerFull, CCopyOutcome* outcome) {
    return corvane::CopyFolderMetadata(from, to, flags, times, ownerFull, outcome);
}

std::error_code CLocalFileSystem::RemoveTree(const std::string& path) {
    return corvane::RemoveTree(path);
}

std::error_code CLocalFileSystem::AddOwnerWrite(const std::string& path) {
    return corvane::AddOwnerWrite(path);
}

std::error_code CLocalFileSystem::ReadContent(const std::string& path, std::uint64_t offset,
                                              std::uint64_t length, const ContentSink& sink) {
    return ReadFileContent(path, offset, length, sink);
}

std::error_code CLocalFileSystem::ReadLinkTarget(const std::string& path, std::string& target) {
    return corvane::ReadLinkTarget(path, target);
}

} // namespace corvane
