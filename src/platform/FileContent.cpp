// Whole-file reads and writes on Linux: std streams for reading, descriptors for replacing and
// appending. Only POSIX calls, std::filesystem and std streams belong here.
#include "platform/FileContent.h"

#include "platform/Durability.h"
#include "platform/PathParts.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

std::string RandomSuffix() {
    // Each thread seeds its own generator once, so threads never share generator state.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    // The 64 random bits become 16 hex digits, lowest nibble first: a value ending in 0x1f gives a
    // name starting "f1".
    std::uint64_t value = generator();
    std::string text(16, '0');
    for (char& c : text) {
        c = digits[value & 15];
        value >>= 4;
    }
    return text;
}

// write may accept only part of the data, so the loop advances past what was written and retries
// after EINTR.
std::error_code WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t count = ::write(fd, data.data(), data.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return LastError();
        data.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

} // namespace

std::unique_ptr<std::istream> OpenInputFile(const std::string& path, std::error_code& error) {
    // A folder opens like a file here and then throws on the first read.
    if (struct stat st {}; ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = std::make_error_code(std::errc::is_a_directory);
        return nullptr;
    }
    // errno is cleared first so that a failed open is not reported with an older error; if nothing
    // set errno, io_error is used instead.
    errno = 0;
    auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (in->is_open()) {
        error.clear();
        return in;
    }
    error = errno ? LastError() : std::make_error_code(std::errc::io_error);
    return nullptr;
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat st {};
    // A failed stat, for example a missing file, counts as not read-only. Only the owner's write
    // bit is checked.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR);
}

std::error_code AppendToFile(const std::string& path, std::string_view headerWhenEmpty,
                             std::string_view text, bool& opened) {
    // With O_APPEND every write lands at the current end of the file. The creation mode 0666 is
    // reduced by the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    opened = fd >= 0;
    if (!opened)
        return LastError();
    struct stat st {};
    std::error_code error;
    // The header is written only when the file has no bytes when opened; if fstat fails, the
    // header is skipped.
    if (!headerWhenEmpty.empty() && ::fstat(fd, &st) == 0 && st.st_size < 1)
        error = WriteAll(fd, headerWhenEmpty);
    if (!error)
        error = WriteAll(fd, text);
    // A close error is reported only when no earlier step failed, so the first error wins.
    if (::close(fd) != 0 && !error)
        error = LastError();
    return error;
}

CReplacingFile::~CReplacingFile() {
    Discard();
}

// Used by Open, the destructor and a failed Commit, so a temporary that is never committed is
// closed and deleted.
void CReplacingFile::Discard() {
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
    if (!Temporary.empty())
        ::unlink(Temporary.c_str());
    Temporary.clear();
}

std::error_code CReplacingFile::Open(const std::string& path) {
    Discard();
    namespace fs = std::filesystem;
    std::error_code ec;
    Target = path;
    // If resolving the link fails, Target stays the link's own path.
    if (fs::is_symlink(fs::symlink_status(Target, ec))) {
        const fs::path resolved = fs::weakly_canonical(Target, ec);
        if (!ec)
            Target = resolved.string(); // replace the file the link names, not the link
    }
    struct stat st {};
    // KeepMode is false when the target does not exist yet; the new file then keeps 0666 reduced
    // by the umask.
    KeepMode = ::stat(Target.c_str(), &st) == 0;
    // 07777 keeps the permission bits and the set-uid, set-gid and sticky bits, and drops the file
    // type.
    Mode = st.st_mode & 07777;
    if (KeepMode && !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR))
        return std::make_error_code(std::errc::permission_denied);

    const std::string prefix =
        ParentFolder(Target) + "/." + LastComponent(Target) + ".corvane-save-";
    // O_EXCL refuses an existing name, so up to 16 fresh names are tried; any error other than
    // EEXIST stops the loop at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = prefix + RandomSuffix();
        Fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd >= 0) {
            Temporary = name;
            return {};
        }
        if (errno != EEXIST)
            break;
    }
    return LastError();
}

std::error_code CReplacingFile::Write(std::string_view data) {
    if (Fd < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    return WriteAll(Fd, data);
}

std::error_code CReplacingFile::Commit() {
    if (Fd < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    // On disk before the rename, so a crash leaves the old file or the whole new one.
    std::error_code error;
    if (::fsync(Fd) != 0)
        error = LastError();
    if (::close(Fd) != 0 && !error)
        error = LastError();
    Fd = -1;
    // The mode is applied after close and before the rename, so the target never appears with the
    // wrong mode; a chmod failure is ignored.
    if (!error && KeepMode)
        ::chmod(Temporary.c_str(), Mode);
    // The rename stays within the target's own folder and replaces the old file in one step.
    if (!error && ::rename(Temporary.c_str(), Target.c_str()) != 0)
        error = LastError();
    if (error) {
        Discard();
        return error;
    }
    // Clearing the name stops a later Discard from unlinking that path once it belongs to the
    // target.
    Temporary.clear();
    // Makes the rename itself durable; its error is ignored because some file systems cannot sync
    // folders.
    SyncFolder(ParentFolder(Target));
    return {};
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty())
        return path;
    std::error_code error;
    // On error the path is returned unchanged.
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.string();
}

} // namespace corvane
