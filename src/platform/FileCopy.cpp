// File copy on Linux: reflink, copy_file_range or read/write into a temporary file in the target
// folder (data ranges only for a sparse source), an optional read-back, then a rename over the
// target. Both sides are reached through their opened parent folders, so no link below a
// chosen folder is followed. Only POSIX and Linux calls belong here.
#include "platform/FileCopy.h"
#include "platform/ChosenFolders.h"
#include "platform/CopyMetadata.h"
#include "platform/Crc32.h"
#include "platform/ExtendedAttributes.h"
#include "platform/FdGuard.h"
#include "platform/PathParts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace corvane {
namespace {

std::error_code LastError() {
    return {errno, std::system_category()};
}

constexpr off_t SequentialHintSize = 256 * 1024;
constexpr std::size_t MaxBufferSize = 1 << 20;
// How often a source that changes while it is read is read again before the copy fails.
constexpr int ChangedSourceAttempts = 3;

class CopyErrorCategory final : public std::error_category {
  public:
    const char* name() const noexcept override { return "copy"; }
    std::string message(int code) const override {
        if (code == VerifyFailed)
            return "The copy read back differs from the source";
        return "The file changed while it was copied";
    }
    static constexpr int SourceChanged = 1;
    static constexpr int VerifyFailed = 2;
};

const CopyErrorCategory& CopyCategory() {
    static const CopyErrorCategory category;
    return category;
}

std::error_code BeforePublish(const CCopyOptions& options, const std::string& temporaryPath) {
    return options.BeforePublish ? options.BeforePublish(temporaryPath) : std::error_code{};
}

std::string RandomSuffix() {
    std::array<unsigned char, CopyTemporarySuffixLength> bytes{};
    if (getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) !=
        static_cast<ssize_t>(bytes.size())) {
        static std::atomic<unsigned> counter{0};
        unsigned value = counter.fetch_add(1) ^ static_cast<unsigned>(getpid() << 12);
        for (auto& b : bytes) {
            b = static_cast<unsigned char>(value);
            value = value * 2654435761u + 1;
        }
    }
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text;
    for (auto b : bytes)
        text += digits[b % 36];
    return text;
}

std::string TemporaryName() {
    return CopyTemporaryPrefix + RandomSuffix();
}

// The target side of a copy: its opened folder, the target's name in it and, for the test
// hook and messages, the folder's path.
struct CTarget {
    CParentFolder Parent;
    std::string FolderPath;
    int Fd() const { return Parent.Fd.Get(); }
    const char* Name() const { return Parent.Name.c_str(); }
};

// Moves a complete temporary file or link over (or, with failIfExists, beside no existing)
// target. Removes the temporary on failure.
std::error_code Publish(const CTarget& target, const std::string& temporary, bool failIfExists) {
    const int dir = target.Fd();
    std::error_code error;
    if (!failIfExists) {
        if (::renameat(dir, temporary.c_str(), dir, target.Name()) == 0)
            return {};
        error = LastError();
    } else if (::renameat2(dir, temporary.c_str(), dir, target.Name(), RENAME_NOREPLACE) == 0) {
        return {};
    } else if (errno != EINVAL && errno != ENOSYS) {
        error = LastError();
    } else if (::linkat(dir, temporary.c_str(), dir, target.Name(), 0) == 0) {
        ::unlinkat(dir, temporary.c_str(), 0);
        return {};
    } else if (errno != EPERM && errno != ENOTSUP) {
        error = LastError();
    } else {
        // A file system without hard links or RENAME_NOREPLACE: test, then rename.
        struct stat st;
        if (::fstatat(dir, target.Name(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            error = std::make_error_code(std::errc::file_exists);
        else if (::renameat(dir, temporary.c_str(), dir, target.Name()) == 0)
            return {};
        else
            error = LastError();
    }
    ::unlinkat(dir, temporary.c_str(), 0);
    return error;
}

std::error_code CopyLink(const CParentFolder& source, const CTarget& target, const struct stat& st,
                         const CCopyFlags& flags, const CCopyOptions& options) {
    std::vector<char> text(static_cast<size_t>(st.st_size) + 1);
    for (;;) {
        ssize_t length =
            ::readlinkat(source.Fd.Get(), source.Name.c_str(), text.data(), text.size());
        if (length < 0)
            return LastError();
        if (static_cast<size_t>(length) < text.size()) {
            text.resize(static_cast<size_t>(length));
            break;
        }
        text.resize(text.size() * 2);
    }
    text.push_back('\0');
    std::string temporary;
    for (int attempt = 0;; ++attempt) {
        temporary = TemporaryName();
        if (::symlinkat(text.data(), target.Fd(), temporary.c_str()) == 0)
            break;
        if (errno != EEXIST || attempt > 100)
            return LastError();
    }
    auto fail = [&](std::error_code error) {
        ::unlinkat(target.Fd(), temporary.c_str(), 0);
        return error;
    };
    if (flags.KeepOwner)
        ::fchownat(target.Fd(), temporary.c_str(), st.st_uid, st.st_gid, AT_SYMLINK_NOFOLLOW);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(target.Fd(), temporary.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(LastError());
    if (auto error = BeforePublish(options, target.FolderPath + "/" + temporary))
        return fail(error);
    return Publish(target, temporary, flags.FailIfExists);
}

// Where one reading of a file's content stands; every chunk moved is told to the progress.
struct CContentChunks {
    std::uint64_t ChunkBytes;
    bool Reflink;
    const CopyProgress& Progress;
    // The bytes pass through here and are summed into Crc (holes as zeros), for the read-back.
    bool Verify = false;
    std::uint64_t Done = 0;
    std::uint32_t Crc = 0xFFFFFFFF;

    // Counts `bytes` more; false when the progress asks to stop.
    bool Moved(std::uint64_t bytes) {
        Done += bytes;
        return !Progress || Progress(Done);
    }
};

std::error_code Stopped() {
    return std::make_error_code(std::errc::operation_canceled);
}

std::error_code CopyBuffered(int in, int out, CContentChunks& chunks) {
    const auto bufferSize = static_cast<size_t>(std::min(chunks.ChunkBytes, MaxBufferSize));
    std::unique_ptr<char[]> buffer(new char[bufferSize]);
    for (;;) {
        ssize_t got = ::read(in, buffer.get(), bufferSize);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        if (got == 0)
            return {};
        if (chunks.Verify)
            chunks.Crc = Crc32Update(chunks.Crc, buffer.get(), static_cast<std::size_t>(got));
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(out, buffer.get() + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return LastError();
            }
            done += put;
        }
        if (!chunks.Moved(static_cast<std::uint64_t>(got)))
            return Stopped();
    }
}

bool CopyRangeUnsupported(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP ||
           error == EBADF || error == ETXTBSY || error == EPERM;
}

// Copies `length` bytes at `offset` of `in` to the same place in `out`: by copy_file_range,
// unless the bytes must pass through here for their checksum; else by pread and pwrite.
std::error_code CopyRange(int in, int out, off_t offset, off_t length, CContentChunks& chunks) {
    const off_t end = offset + length;
    while (!chunks.Verify && offset < end) {
        const auto want = std::min(chunks.ChunkBytes, static_cast<std::uint64_t>(end - offset));
        off_t from = offset;
        off_t to = offset;
        ssize_t moved = ::copy_file_range(in, &from, out, &to, static_cast<size_t>(want), 0);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0 && !CopyRangeUnsupported(errno))
            return LastError();
        if (moved <= 0)
            break;
        offset += moved;
        if (!chunks.Moved(static_cast<std::uint64_t>(moved)))
            return Stopped();
    }
    const auto bufferSize =
        static_cast<size_t>(std::min<std::uint64_t>(chunks.ChunkBytes, MaxBufferSize));
    std::unique_ptr<char[]> buffer;
    while (offset < end) {
        if (!buffer)
            buffer.reset(new char[bufferSize]);
        const auto want =
            std::min<std::uint64_t>(bufferSize, static_cast<std::uint64_t>(end - offset));
        const ssize_t got = ::pread(in, buffer.get(), static_cast<size_t>(want), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return LastError();
        if (got == 0)
            return {}; // shrunk meanwhile: the check for changes after the copy sees it
        if (chunks.Verify)
            chunks.Crc = Crc32Update(chunks.Crc, buffer.get(), static_cast<std::size_t>(got));
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                ::pwrite(out, buffer.get() + done, static_cast<size_t>(got - done), offset + done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return LastError();
            done += put;
        }
        offset += got;
        if (!chunks.Moved(static_cast<std::uint64_t>(got)))
            return Stopped();
    }
    return {};
}

// Passes over a hole of `length` bytes: nothing is written, but it reads as zeros.
std::error_code SkipHole(off_t length, CContentChunks& chunks) {
    static const std::array<unsigned char, 64 * 1024> zeros{};
    if (chunks.Verify)
        for (off_t left = length; left > 0;) {
            const auto part = static_cast<std::size_t>(std::min<off_t>(left, zeros.size()));
            chunks.Crc = Crc32Update(chunks.Crc, zeros.data(), part);
            left -= static_cast<off_t>(part);
        }
    return chunks.Moved(static_cast<std::uint64_t>(length)) ? std::error_code{} : Stopped();
}

// A file with fewer blocks than its size needs has holes (or, for a tiny file, data kept
// inside its inode, which the range copy handles as well).
bool HasHoles(const struct stat& st) {
    return st.st_size > 0 &&
           static_cast<std::uint64_t>(st.st_blocks) * 512 < static_cast<std::uint64_t>(st.st_size);
}

// Copies only the data ranges of `in` (SEEK_DATA, SEEK_HOLE) and gives `out` the full size,
// so that the holes stay holes instead of becoming blocks of zeros.
std::error_code CopySparse(int in, int out, off_t size, CContentChunks& chunks) {
    for (off_t at = 0; at < size;) {
        off_t data = ::lseek(in, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            data = size; // only a hole is left
        else if (data < 0 && errno == EINVAL)
            data = at; // no map of holes here: the rest counts as data
        else if (data < 0)
            return LastError();
        data = std::min(data, size);
        if (data > at)
            if (auto error = SkipHole(data - at, chunks))
                return error;
        if (data >= size)
            break;
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0 && errno != EINVAL)
            return LastError();
        hole = hole < 0 ? size : std::min(hole, size);
        if (auto error = CopyRange(in, out, data, hole - data, chunks))
            return error;
        at = hole;
    }
    if (::ftruncate(out, size) != 0)
        return LastError();
    return {};
}

// Reads `size` bytes of `fd` from its start into a running CRC-32; `read` says how many there
// were. A stop asked for through the progress is seen between reads.
std::error_code ReadChecksum(int fd, off_t size, std::uint32_t& crc, off_t& read,
                             CContentChunks& chunks) {
    const auto bufferSize =
        static_cast<std::size_t>(std::min<off_t>(std::max<off_t>(size, 1), MaxBufferSize));
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[bufferSize]);
    for (read = 0; read < size;) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(size - read, bufferSize));
        const ssize_t got = ::pread(fd, buffer.get(), want, read);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return LastError();
        if (got == 0)
            break;
        crc = Crc32Update(crc, buffer.get(), static_cast<std::size_t>(got));
        read += got;
        if (!chunks.Moved(0))
            return Stopped();
    }
    return {};
}

// Copies the content of `in` into the empty file `out`, in chunks (a reflink in one step).
std::error_code CopyContent(int in, int out, const struct stat& st, CContentChunks& chunks) {
    const off_t size = st.st_size;
    if (chunks.Reflink && size > 0 && ::ioctl(out, FICLONE, in) == 0) {
        // The blocks are shared: the source is read only for the checksum the read-back is
        // compared with.
        off_t read = 0;
        if (chunks.Verify)
            if (auto error = ReadChecksum(in, size, chunks.Crc, read, chunks))
                return error;
        return chunks.Moved(static_cast<std::uint64_t>(size)) ? std::error_code{} : Stopped();
    }
    if (HasHoles(st))
        return CopySparse(in, out, size, chunks);
    off_t copied = 0;
    while (!chunks.Verify && copied < size) {
        const auto want = std::min(chunks.ChunkBytes, static_cast<std::uint64_t>(size - copied));
        ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(want), 0);
        if (moved < 0) {
            if (errno == EINTR)
                continue;
            if (CopyRangeUnsupported(errno))
                break;
            return LastError();
        }
        if (moved == 0)
            break; // end of file earlier than expected, or a file system that reports nothing
        copied += moved;
        if (!chunks.Moved(static_cast<std::uint64_t>(moved)))
            return Stopped();
    }
    if (size > 0 && copied == size)
        return {};
    // The rest (all of it without copy_file_range or with a checksum, or a file whose size
    // says nothing, as in /proc) by read/write; both offsets stand where copy_file_range left
    // them.
    return CopyBuffered(in, out, chunks);
}

// Reads the written copy back, from the disk where the file system lets go of its cached
// pages, and compares it with what was read from the source.
std::error_code VerifyCopy(int out, off_t size, CContentChunks& chunks, const CCopyOptions& options,
                           const std::string& path) {
    if (options.BeforeVerify)
        options.BeforeVerify(path);
    // Only clean pages can be dropped, so the data goes to the disk first: written out and
    // waited for, without the journal commit and cache flush of fdatasync, which cost ten
    // times as much per file (making the backup durable is the end of the pass's business).
    constexpr unsigned WriteOut =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    if (::sync_file_range(out, 0, 0, WriteOut) != 0 && ::fdatasync(out) != 0)
        return LastError();
    ::posix_fadvise(out, 0, 0, POSIX_FADV_DONTNEED);
    std::uint32_t crc = 0xFFFFFFFF;
    off_t read = 0;
    // One byte more than the source has: a longer copy differs too.
    if (auto error = ReadChecksum(out, size + 1, crc, read, chunks))
        return error;
    if (read != size || crc != chunks.Crc)
        return CopyVerifyError();
    return {};
}

std::error_code FinishMetadata(int in, int out, const struct stat& st, bool keepOwner,
                               CCopyOutcome& outcome) {
    // The owner first: a change of owner clears set-uid and set-gid.
    if (keepOwner && ::fchown(out, st.st_uid, st.st_gid) != 0 && !KeepsNoModes(errno))
        return LastError();
    // The mode after the ACL: it sets the ACL's mask from the group bits, which on the source
    // are the mask, so the copy's ACL ends as the source's.
    if (auto error = CopyExtendedAttributes(in, out, false, outcome.AttributesNotKept))
        return error;
    struct stat copy;
    if (::fstat(out, &copy) != 0)
        return LastError();
    if (::fchmod(out, GrantedMode(st, copy)) != 0 && !KeepsNoModes(errno))
        return LastError();
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out, times) != 0)
        return LastError();
    return {};
}

// The path that reaches the temporary file: its name in the target folder, or for an unnamed
// one its descriptor in /proc.
std::string TemporaryPath(const CTarget& target, const std::string& temporary, int fd) {
    return temporary.empty() ? "/proc/self/fd/" + std::to_string(fd)
                             : target.FolderPath + "/" + temporary;
}

// Opens an unnamed temporary file in the target folder, or -1 when the file system has none.
// Opened for reading too, for the read-back of a verified copy.
int OpenUnnamed(const CTarget& target) {
    return ::openat(target.Fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

// Gives an unnamed file the name `name` in `dir` (failing with EEXIST when it is taken):
// AT_EMPTY_PATH where the process may use it (the capability to search any folder, or a
// kernel that lets a file's opener link it); once refused, through /proc.
int LinkUnnamed(int fd, int dir, const std::string& name) {
    static std::atomic<bool> emptyPathRefused{false};
    if (!emptyPathRefused.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM && errno != EINVAL)
            return -1;
        emptyPathRefused.store(true, std::memory_order_relaxed);
    }
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, procPath.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW);
}

// Gives an unnamed temporary file a temporary name in the target folder.
std::error_code NameUnnamed(int fd, const CTarget& target, std::string& temporary) {
    for (int attempt = 0;; ++attempt) {
        temporary = TemporaryName();
        if (LinkUnnamed(fd, target.Fd(), temporary) == 0)
            return {};
        if (errno != EEXIST || attempt > 100)
            return LastError();
    }
}

// Opens a new temporary file for the copy: unnamed where the file system has them, so that
// nothing is left even when the process dies mid-copy; else under a temporary name, locked
// so that a later run can tell a live copy's file from one left by a killed process.
std::error_code OpenTemporary(const CTarget& target, const CCopyOptions& options, FdGuard& out,
                              std::string& temporary) {
    temporary.clear();
    out.Reset(options.NamedTemporary ? -1 : OpenUnnamed(target));
    for (int attempt = 0; !out.Valid(); ++attempt) {
        temporary = TemporaryName();
        out.Reset(::openat(target.Fd(), temporary.c_str(),
                           O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.Valid() && (errno != EEXIST || attempt > 100)) {
            temporary.clear();
            return LastError();
        }
    }
    ::flock(out.Get(), LOCK_EX | LOCK_NB);
    return {};
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The file-system clock: file systems stamp changes with the coarse clock, so a write in the
// tick in which a file was looked at may leave the stamp it had.
struct timespec CoarseNow() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

bool NotBefore(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

// Waits until the coarse clock has moved on by a tick or two.
void WaitForNextTick() {
    struct timespec tick;
    if (::clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0)
        return;
    tick.tv_nsec *= 2;
    ::nanosleep(&tick, nullptr);
}

// Whether the file read as `before` (looked at when the coarse clock said `lookedAt`) is still
// the same, unchanged file: its descriptor's facts (size, modification and change time) and
// the inode its name leads to. A change time of the tick it was looked at in cannot tell and
// counts as a change. (Only the kernel sets change times, so a modification time in the
// future does not disturb this.)
bool Unchanged(int in, const CParentFolder& source, const struct stat& before,
               const struct timespec& lookedAt) {
    struct stat after;
    struct stat named;
    if (::fstat(in, &after) != 0 ||
        ::fstatat(source.Fd.Get(), source.Name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return after.st_size == before.st_size && SameTime(after.st_mtim, before.st_mtim) &&
           SameTime(after.st_ctim, before.st_ctim) && named.st_dev == before.st_dev &&
           named.st_ino == before.st_ino && !NotBefore(after.st_ctim, lookedAt);
}

// One read of the source into a new temporary file, which is left open in `out` (named in
// `temporary` when it has a name). `changed` tells that the source changed meanwhile.
std::error_code CopyOnce(const CParentFolder& source, const CTarget& target,
                         const CCopyFlags& flags, const CCopyOptions& options,
                         const CopyProgress& progress, FdGuard& out, std::string& temporary,
                         bool& changed, CCopyOutcome& outcome) {
    changed = false;
    // O_NONBLOCK: a fifo that took the file's place opens at once and is refused below.
    FdGuard in(::openat(source.Fd.Get(), source.Name.c_str(),
                        O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!in.Valid())
        return LastError();
    const struct timespec lookedAt = CoarseNow();
    struct stat st;
    if (::fstat(in.Get(), &st) != 0)
        return LastError();
    if (!S_ISREG(st.st_mode))
        return std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory
                                                        : std::errc::not_supported);
    // Read-ahead already covers a small file whole.
    if (st.st_size > SequentialHintSize)
        ::posix_fadvise(in.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    if (auto error = OpenTemporary(target, options, out, temporary))
        return error;
    CContentChunks chunks{std::max<std::uint64_t>(options.ChunkBytes, 4096), options.Reflink,
                          progress, flags.Verify};
    if (auto error = CopyContent(in.Get(), out.Get(), st, chunks))
        return error;
    if (options.AfterContent)
        options.AfterContent();
    if (!Unchanged(in.Get(), source, st, lookedAt)) {
        changed = true;
        return {};
    }
    if (flags.Verify)
        if (auto error = VerifyCopy(out.Get(), st.st_size, chunks, options,
                                    TemporaryPath(target, temporary, out.Get())))
            return error;
    return FinishMetadata(in.Get(), out.Get(), st, flags.KeepOwner, outcome);
}

std::error_code CopyRegular(const CParentFolder& source, const CTarget& target,
                            const CCopyFlags& flags, const CCopyOptions& options,
                            const CopyProgress& progress, CCopyOutcome& outcome) {
    FdGuard out;
    std::string temporary;
    auto fail = [&](std::error_code error) {
        out.Reset();
        if (!temporary.empty())
            ::unlinkat(target.Fd(), temporary.c_str(), 0);
        temporary.clear();
        return error;
    };
    for (int attempt = 1;; ++attempt) {
        bool changed = false;
        if (auto error = CopyOnce(source, target, flags, options, progress, out, temporary, changed,
                                  outcome))
            return fail(error);
        if (!changed)
            break;
        fail({});
        if (attempt == ChangedSourceAttempts)
            return SourceChangedError();
        WaitForNextTick();
    }
    const bool unnamed = temporary.empty();
    if (auto error = BeforePublish(options, TemporaryPath(target, temporary, out.Get())))
        return fail(error);
    if (unnamed && flags.FailIfExists) {
        // A new file: the link itself refuses an existing target, no temporary name needed.
        if (LinkUnnamed(out.Get(), target.Fd(), target.Parent.Name) != 0)
            return fail(LastError());
        if (auto error = out.Close()) {
            ::unlinkat(target.Fd(), target.Name(), 0);
            return error;
        }
        return {};
    }
    if (unnamed) {
        if (auto error = NameUnnamed(out.Get(), target, temporary)) {
            temporary.clear();
            return fail(error);
        }
    }
    struct stat written;
    if (::fstat(out.Get(), &written) != 0)
        return fail(LastError());
    // A failed close can be a delayed write error (network file systems): the copy failed.
    if (auto error = out.Close())
        return fail(error);
    if (auto error = Publish(target, temporary, flags.FailIfExists))
        return error;
    // Some file systems (fusefat) stamp a renamed file with the time of the rename: its times
    // are given again, or the next comparison would take it for changed.
    struct stat published;
    if (::fstatat(target.Fd(), target.Name(), &published, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(published.st_mode) && published.st_mtim.tv_sec != written.st_mtim.tv_sec) {
        const struct timespec times[2] = {written.st_atim, written.st_mtim};
        if (::utimensat(target.Fd(), target.Name(), times, AT_SYMLINK_NOFOLLOW) != 0)
            return LastError();
    }
    return {};
}

} // namespace

std::error_code SourceChangedError() {
    return {CopyErrorCategory::SourceChanged, CopyCategory()};
}

std::error_code CopyVerifyError() {
    return {CopyErrorCategory::VerifyFailed, CopyCategory()};
}

bool IsCopyTemporaryName(const std::string& name) {
    const std::string prefix = CopyTemporaryPrefix;
    if (name.size() != prefix.size() + CopyTemporarySuffixLength ||
        name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

bool RemoveStaleTemporary(int folderFd, const std::string& name) {
    if (!IsCopyTemporaryName(name))
        return false;
    struct stat st;
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISREG(st.st_mode)) {
        // A copy in progress holds a lock on its named temporary file.
        FdGuard fd(
            ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.Valid() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            return false;
    } else if (!S_ISLNK(st.st_mode)) {
        return false;
    }
    return ::unlinkat(folderFd, name.c_str(), 0) == 0;
}

std::error_code CopyFileItem(const std::string& from, const std::string& to,
                             const CCopyFlags& flags, const CCopyOptions& options,
                             const CopyProgress& progress, CCopyOutcome* outcome) {
    CCopyOutcome ignored;
    CCopyOutcome& told = outcome ? *outcome : ignored;
    told = {};
    CParentFolder source;
    if (auto error = OpenParentFolder(from, source))
        return error;
    struct stat st;
    if (::fstatat(source.Fd.Get(), source.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return LastError();
    if (S_ISDIR(st.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) // a fifo, device or socket: no content
        return std::make_error_code(std::errc::not_supported);
    CTarget target;
    if (auto error = OpenParentFolder(to, target.Parent))
        return error;
    target.FolderPath = ParentFolder(to);
    if (S_ISLNK(st.st_mode))
        return CopyLink(source, target, st, flags, options);
    return CopyRegular(source, target, flags, options, progress, told);
}

} // namespace corvane
