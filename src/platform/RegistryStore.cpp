// The registry store file: whole-file reads, locked read-change-write cycles, atomic
// replacement, and a damaged file kept aside instead of being overwritten.
#include "platform/RegistryStore.h"

#include "platform/FdGuard.h"

#include "platform/DesktopIntegration.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

class StoreErrorCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "settings store"; }
    std::string message(int code) const override {
        switch (static_cast<StoreError>(code)) {
        case StoreError::NoConfigFolder:
            return "neither XDG_CONFIG_HOME nor HOME names a folder for the settings";
        case StoreError::ForeignFolder:
            return "the settings folder belongs to another user";
        case StoreError::SharedFolder:
            return "the settings folder is shared with other users";
        }
        return "settings store error";
    }
};

// The store's folder must be the user's own and closed to others: the store holds the SMTP
// password, and a folder another user made could be read or changed by them.
std::error_code SecureFolder(const std::filesystem::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return LastError();
    if (!S_ISDIR(info.st_mode))
        return std::make_error_code(std::errc::not_a_directory);
    if (info.st_uid != ::geteuid())
        return make_error_code(StoreError::ForeignFolder);
    // A sticky folder such as /tmp is everyone's, whoever owns it: closing it would break it.
    if (info.st_mode & S_ISVTX)
        return make_error_code(StoreError::SharedFolder);
    if ((info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return LastError();
    return {};
}

// Whole content of `path`; ENOENT gives an empty text and no error.
std::error_code ReadWhole(const std::filesystem::path& path, std::string& text, bool& exists) {
    text.clear();
    exists = false;
    FdGuard fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        return errno == ENOENT ? std::error_code() : LastError();
    exists = true;
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(fd.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return LastError();
        if (count == 0)
            return {};
        text.append(buffer, static_cast<size_t>(count));
    }
}

std::error_code WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return LastError();
        done += static_cast<size_t>(count);
    }
    return {};
}

// Creates the folder and its missing parents, private to the user.
std::error_code MakeFolder(const std::filesystem::path& folder) {
    if (folder.empty())
        return {};
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? std::error_code()
                                     : std::make_error_code(std::errc::not_a_directory);
    if (auto error = MakeFolder(folder.parent_path()))
        return error;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return LastError();
    return {};
}

// Writes `text` to a temporary file beside `path`, flushes it to disk and renames it over.
std::error_code ReplaceFile(const std::filesystem::path& path, const std::string& text) {
    std::string pattern = path.string() + ".XXXXXX";
    int raw = ::mkostemp(pattern.data(), O_CLOEXEC); // mode 0600
    if (raw < 0)
        return LastError();
    std::error_code error;
    {
        FdGuard fd(raw);
        error = WriteAll(fd.Get(), text);
        if (!error && ::fchmod(fd.Get(), 0600) != 0)
            error = LastError();
        if (!error && ::fsync(fd.Get()) != 0)
            error = LastError();
    }
    if (!error && ::rename(pattern.c_str(), path.c_str()) != 0)
        error = LastError();
    if (error)
        ::unlink(pattern.c_str());
    return error;
}

// Creates a free "<name>.bad" or "<name>.<n>.bad" beside the store, private to the user.
int CreateBadCopy(const std::filesystem::path& path, std::filesystem::path& created) {
    for (int n = 1; n < 1000; ++n) {
        std::string target = path.string() + (n == 1 ? "" : "." + std::to_string(n)) + ".bad";
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            created = target;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// The damaged lines as a registry export of their own: each under the key line it stood
// under, so they can be mended and merged back by hand.
std::string BadCopyText(const std::vector<DamagedRegistryLine>& damaged) {
    std::string text = "Windows Registry Editor Version 5.00\n";
    std::string section;
    bool first = true;
    for (const DamagedRegistryLine& line : damaged) {
        if (line.Text.empty())
            continue;
        const size_t start = line.Text.find_first_not_of(" \t");
        const bool keyLine = start != std::string::npos && line.Text[start] == '[';
        if (keyLine || line.Section != section || first) {
            text += '\n';
            if (!keyLine && !line.Section.empty())
                text += line.Section + '\n';
            section = keyLine ? line.Text : line.Section;
        }
        first = false;
        text += line.Text + '\n';
    }
    return text;
}

std::string LineCount(size_t count) {
    return std::to_string(count) + (count == 1 ? " damaged line" : " damaged lines");
}

// What repairing told the user, so that the windows can show it. A store that could not be
// repaired is found damaged again by every read: that is told once.
std::mutex NoticesLock;
std::vector<std::string> PendingNotices;
std::set<std::string> RepeatedNotices;

void Notify(const std::string& text, bool repeats = false) {
    std::lock_guard lock(NoticesLock);
    if (repeats && !RepeatedNotices.insert(text).second)
        return;
    PendingNotices.push_back(text);
    std::fprintf(stderr, "Corvane: %s\n", text.c_str());
}

std::string FirstReason(const std::vector<DamagedRegistryLine>& damaged) {
    return "line " + std::to_string(damaged.front().Number) + ": " + damaged.front().Why;
}

// Keeps the damaged lines in a ".bad" copy and rewrites the store with every value that
// could be read, so that one bad line costs only itself and is reported once.
std::error_code Repair(const std::filesystem::path& path, const RegistryTree& tree,
                       const std::vector<DamagedRegistryLine>& damaged) {
    const std::string what = "The settings file " + path.string() + " has " +
                             LineCount(damaged.size()) + " (" + FirstReason(damaged) + ")";
    std::filesystem::path copy;
    std::error_code error;
    {
        FdGuard fd(CreateBadCopy(path, copy));
        if (fd.Get() < 0)
            error = LastError();
        if (!error)
            error = WriteAll(fd.Get(), BadCopyText(damaged));
        if (!error && ::fsync(fd.Get()) != 0)
            error = LastError();
    }
    if (!error)
        error = ReplaceFile(path, tree.Format());
    if (error) {
        if (!copy.empty())
            ::unlink(copy.c_str());
        Notify(what + ". It could not be repaired (" + error.message() +
                   "): the damaged lines are ignored, and settings are not saved until it is "
                   "mended.",
               /*repeats=*/true);
        return error;
    }
    Notify(what + (damaged.size() == 1 ? ". It was" : ". They were") + " left out and kept in " +
           copy.string() + "; all other settings were kept.");
    return {};
}
class StoreLock {
  public:
    explicit StoreLock(const std::filesystem::path& store)
        : Fd(::open((store.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (Fd.Get() < 0) {
            Error = LastError();
            return;
        }
        while (::flock(Fd.Get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                Error = LastError();
                return;
            }
        }
    }
    std::error_code Error;

  private:
    FdGuard Fd; // closing it releases the lock
};

// Reads and parses the store while its lock is held; damaged lines are moved aside. When
// that fails the readable values are still given, with the error.
std::error_code ReadLocked(const std::filesystem::path& path, RegistryTree& tree) {
    std::string text;
    bool exists = false;
    if (auto error = ReadWhole(path, text, exists))
        return error;
    std::vector<DamagedRegistryLine> damaged;
    tree = RegistryTree::ParseReadable(text, damaged);
    if (damaged.empty())
        return {};
    return Repair(path, tree, damaged);
}

} // namespace

const std::error_category& StoreCategory() {
    static const StoreErrorCategory category;
    return category;
}

std::error_code make_error_code(StoreError error) {
    return {static_cast<int>(error), StoreCategory()};
}

std::vector<std::string> RegistryStore::TakeRepairNotices() {
    std::lock_guard lock(NoticesLock);
    return std::exchange(PendingNotices, {});
}

std::filesystem::path RegistryStore::UserStorePath() {
    const std::filesystem::path config = ConfigHome();
    return config.empty() ? config : config / "Marrowfield" / "Corvane.reg";
}

RegistryStore RegistryStore::UserStore() {
    return RegistryStore(UserStorePath());
}

std::error_code RegistryStore::CheckFolder() const {
    if (File.empty())
        return make_error_code(StoreError::NoConfigFolder);
    std::error_code error = SecureFolder(File.parent_path());
    // A folder not made yet holds nothing to protect; Change makes it.
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
}

RegistryTree RegistryStore::Read(std::error_code* error) const {
    if (std::error_code refused = CheckFolder()) {
        if (error)
            *error = refused;
        return {};
    }
    std::string text;
    bool exists = false;
    std::error_code readError = ReadWhole(File, text, exists);
    if (error)
        *error = readError;
    if (readError)
        return {};
    std::vector<DamagedRegistryLine> damaged;
    RegistryTree tree = RegistryTree::ParseReadable(text, damaged);
    if (damaged.empty())
        return tree;
    // Damaged: look again under the lock, since a writer may have replaced it meanwhile. A
    // store that cannot be repaired still gives what it holds to readers.
    StoreLock lock(File);
    if (!lock.Error)
        ReadLocked(File, tree);
    return tree;
}

std::error_code RegistryStore::Change(const std::function<bool(RegistryTree&)>& change) const {
    if (File.empty())
        return make_error_code(StoreError::NoConfigFolder);
    if (auto error = MakeFolder(File.parent_path()))
        return error;
    if (auto error = SecureFolder(File.parent_path()))
        return error;
    StoreLock lock(File);
    if (lock.Error)
        return lock.Error;
    RegistryTree tree;
    if (auto error = ReadLocked(File, tree))
        return error;
    if (!change(tree))
        return {};
    return ReplaceFile(File, tree.Format());
}

} // namespace corvane
