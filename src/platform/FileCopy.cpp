// File copy on Linux: reflink, copy_file_range or read/write into a temporary file in the target
// folder, then a rename over the target. Only POSIX and Linux calls belong here.
#include "platform/FileCopy.h"
#include "platform/PathParts.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

std::error_code LastError() {
    return {errno, std::system_category()};
}

constexpr off_t SequentialHintSize = 256 * 1024;

std::error_code BeforePublish(const CCopyOptions& options, const std::string& temporaryPath) {
    return options.BeforePublish ? options.BeforePublish(temporaryPath) : std::error_code{};
}

// Closes a descriptor when it goes out of scope.
class FdGuard {
  public:
    explicit FdGuard(int fd = -1) : Fd(fd) {}
    ~FdGuard() { Reset(); }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int Get() const { return Fd; }
    void Reset(int fd = -1) {
        if (Fd >= 0)
            ::close(Fd);
        Fd = fd;
    }
    // Closes now and reports a failed close (delayed write errors on network file systems).
    std::error_code Close() {
        int fd = Fd;
        Fd = -1;
        if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
            return LastError();
        return {};
    }

  private:
    int Fd;
};

std::string RandomSuffix() {
    std::array<unsigned char, 6> bytes{};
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

std::string TemporaryName(const std::string& folder) {
    return folder + "/" + CopyTemporaryPrefix + RandomSuffix();
}

// Moves a complete temporary file or link over (or, with failIfExists, beside no existing)
// target. Removes the temporary on failure.
std::error_code Publish(const std::string& temporary, const std::string& to, bool failIfExists) {
    std::error_code error;
    if (!failIfExists) {
        if (::rename(temporary.c_str(), to.c_str()) == 0)
            return {};
        error = LastError();
    } else if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) ==
               0) {
        return {};
    } else if (errno != EINVAL && errno != ENOSYS) {
        error = LastError();
    } else if (::link(temporary.c_str(), to.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return {};
    } else if (errno != EPERM && errno != ENOTSUP) {
        error = LastError();
    } else {
        // A file system without hard links or RENAME_NOREPLACE: test, then rename.
        struct stat st;
        if (::lstat(to.c_str(), &st) == 0)
            error = std::make_error_code(std::errc::file_exists);
        else if (::rename(temporary.c_str(), to.c_str()) == 0)
            return {};
        else
            error = LastError();
    }
    ::unlink(temporary.c_str());
    return error;
}

std::error_code CopyLink(const std::string& from, const std::string& to, const struct stat& st,
                         bool failIfExists, const CCopyOptions& options) {
    std::vector<char> target(static_cast<size_t>(st.st_size) + 1);
    for (;;) {
        ssize_t length = ::readlink(from.c_str(), target.data(), target.size());
        if (length < 0)
            return LastError();
        if (static_cast<size_t>(length) < target.size()) {
            target.resize(static_cast<size_t>(length));
            break;
        }
        target.resize(target.size() * 2);
    }
    target.push_back('\0');
    const std::string folder = ParentFolder(to);
    std::string temporary;
    for (int attempt = 0;; ++attempt) {
        temporary = TemporaryName(folder);
        if (::symlink(target.data(), temporary.c_str()) == 0)
            break;
        if (errno != EEXIST || attempt > 100)
            return LastError();
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(AT_FDCWD, temporary.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        auto error = LastError();
        ::unlink(temporary.c_str());
        return error;
    }
    if (auto error = BeforePublish(options, temporary)) {
        ::unlink(temporary.c_str());
        return error;
    }
    return Publish(temporary, to, failIfExists);
}

std::error_code CopyBuffered(int in, int out) {
    constexpr size_t BufferSize = 1 << 20;
    std::unique_ptr<char[]> buffer(new char[BufferSize]);
    for (;;) {
        ssize_t got = ::read(in, buffer.get(), BufferSize);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        if (got == 0)
            return {};
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(out, buffer.get() + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return LastError();
            }
            done += put;
        }
    }
}

bool CopyRangeUnsupported(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP ||
           error == EBADF || error == ETXTBSY || error == EPERM;
}

// Copies the content of `in` into the empty file `out`.
std::error_code CopyContent(int in, int out, off_t size) {
    if (size > 0 && ::ioctl(out, FICLONE, in) == 0)
        return {};
    off_t copied = 0;
    while (copied < size) {
        ssize_t moved =
            ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(size - copied), 0);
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
    }
    if (size > 0 && copied == size)
        return {};
    // The rest (all of it without copy_file_range, or a file whose size says nothing, as in
    // /proc) by read/write; both offsets stand where copy_file_range left them.
    return CopyBuffered(in, out);
}

// Whether a failed fchmod says the file system keeps no mode bits (vfat, exfat: EPERM; FUSE
// drivers: ENOSYS), not that this file may not be changed: the file is our own new one.
bool KeepsNoModes(int error) {
    return error == EPERM || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

std::error_code FinishMetadata(int out, const struct stat& st) {
    if (::fchmod(out, st.st_mode & 07777) != 0 && !KeepsNoModes(errno))
        return LastError();
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out, times) != 0)
        return LastError();
    return {};
}

// Opens an unnamed temporary file in `folder`, or -1 when the file system has none.
int OpenUnnamed(const std::string& folder) {
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives an unnamed file the name `name` (failing with EEXIST when it is taken): through /proc,
// which needs no capability; AT_EMPTY_PATH where /proc is missing.
// AT_EMPTY_PATH is the shorter way where the process may use it (the capability to search
// any folder, or a kernel that lets a file's opener link it); once refused, /proc is used.
int LinkUnnamed(int fd, const std::string& name) {
    static std::atomic<bool> emptyPathRefused{false};
    if (!emptyPathRefused.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM && errno != EINVAL)
            return -1;
        emptyPathRefused.store(true, std::memory_order_relaxed);
    }
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
}

// Gives an unnamed temporary file a temporary name in `folder`.
std::error_code NameUnnamed(int fd, const std::string& folder, std::string& temporary) {
    for (int attempt = 0;; ++attempt) {
        temporary = TemporaryName(folder);
        if (LinkUnnamed(fd, temporary) == 0)
            return {};
        if (errno != EEXIST || attempt > 100)
            return LastError();
    }
}

std::error_code CopyRegular(const std::string& from, const std::string& to, bool failIfExists,
                            const CCopyOptions& options) {
    // O_NONBLOCK: a fifo that took the file's place opens at once and is refused below.
    FdGuard in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (in.Get() < 0)
        return LastError();
    struct stat st;
    if (::fstat(in.Get(), &st) != 0)
        return LastError();
    if (!S_ISREG(st.st_mode))
        return std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory
                                                        : std::errc::not_supported);
    // Read-ahead already covers a small file whole.
    if (st.st_size > SequentialHintSize)
        ::posix_fadvise(in.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    // No look at the target first: publishing refuses an existing one (failIfExists) at the
    // moment it would take its place, which a look beforehand cannot promise anyway.
    const std::string folder = ParentFolder(to);

    // An unnamed temporary file leaves nothing behind even when the process dies mid-copy.
    FdGuard out(options.NamedTemporary ? -1 : OpenUnnamed(folder));
    const bool unnamed = out.Get() >= 0;
    std::string temporary;
    if (!unnamed) {
        for (int attempt = 0;; ++attempt) {
            temporary = TemporaryName(folder);
            out.Reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (out.Get() >= 0)
                break;
            if (errno != EEXIST || attempt > 100)
                return LastError();
        }
    }
    auto fail = [&](std::error_code error) {
        out.Reset();
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        return error;
    };

    if (auto error = CopyContent(in.Get(), out.Get(), st.st_size))
        return fail(error);
    if (auto error = FinishMetadata(out.Get(), st))
        return fail(error);
    if (auto error = BeforePublish(options, unnamed ? "/proc/self/fd/" + std::to_string(out.Get())
                                                    : temporary))
        return fail(error);
    if (unnamed && failIfExists) {
        // A new file: the link itself refuses an existing target, no temporary name needed.
        if (LinkUnnamed(out.Get(), to) != 0)
            return fail(LastError());
        if (auto error = out.Close()) {
            ::unlink(to.c_str());
            return error;
        }
        return {};
    }
    if (unnamed) {
        if (auto error = NameUnnamed(out.Get(), folder, temporary)) {
            temporary.clear();
            return fail(error);
        }
    }
    // A failed close can be a delayed write error (network file systems): the copy failed.
    if (auto error = out.Close())
        return fail(error);
    return Publish(temporary, to, failIfExists);
}

} // namespace

std::error_code CopyFileItem(const std::string& from, const std::string& to, bool failIfExists,
                             const CCopyOptions& options) {
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0)
        return LastError();
    if (S_ISLNK(st.st_mode))
        return CopyLink(from, to, st, failIfExists, options);
    if (S_ISDIR(st.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(st.st_mode)) // a fifo, device or socket has no content to copy
        return std::make_error_code(std::errc::not_supported);
    return CopyRegular(from, to, failIfExists, options);
}

} // namespace corvane
