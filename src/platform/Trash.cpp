// The freedesktop.org trash on Linux: home trash and top-folder trashes, .trashinfo files and
// renames within one file system. Only POSIX and Linux calls belong here.
#include "platform/Trash.h"
#include "platform/PathParts.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

// Wraps the current errno as a system error; call it right after the failing call, before anything
// else can change errno.
std::error_code LastError() {
    return {errno, std::system_category()};
}

// An absolute path without trailing "/" (the folder is not resolved, links stay links).
std::string AbsolutePath(const std::string& path) {
    // A relative path is joined to the working folder, and stays relative when getcwd fails.
    // Example: "docs/" run in /home/u becomes /home/u/docs.
    std::string result = path;
    if (result.empty() || result[0] != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd))
            result = std::string(cwd) + "/" + result;
    }
    // Trailing slashes go so the last component is the item's own name; a lone "/" is kept.
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

// Creates `path` and its missing parents with `mode`.
std::error_code MakeFolders(const std::string& path, mode_t mode) {
    struct stat st;
    // An existing folder ends the recursion with success; an existing non-folder gives
    // not_a_directory.
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? std::error_code{}
                                   : std::make_error_code(std::errc::not_a_directory);
    // Missing parents are made first by recursing on the parent, so folders get made from the top
    // down; the recursion stops at "/" or at a path with no slash.
    if (path != "/" && path.find('/') != std::string::npos)
        if (auto error = MakeFolders(ParentFolder(path), mode))
            return error;
    // EEXIST is accepted because another process may make the folder between the stat and this
    // mkdir.
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
        return LastError();
    return {};
}

// A folder that is ours to use as a trash: a real folder (not a link), owned by us.
bool IsOwnFolder(const std::string& path) {
    struct stat st;
    // lstat, not stat, so a link is refused even when it leads to a folder of ours.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

std::error_code PrepareTrash(const std::string& trash) {
    // The trash folder itself comes first (empty suffix) so files/ and info/ have a parent. Each
    // is made 0700, and a folder that already exists is accepted only if it passes IsOwnFolder;
    // otherwise the result is permission_denied.
    for (const char* sub : {"", "/files", "/info"}) {
        const std::string folder = trash + sub;
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return LastError();
        if (!IsOwnFolder(folder))
            return std::make_error_code(std::errc::permission_denied);
    }
    return {};
}

// The device of `path`, or of its nearest existing parent.
bool DeviceOfNearest(std::string path, dev_t& device) {
    // Walks up until stat succeeds: the home trash may not exist yet, so it takes the device of
    // its nearest existing parent, such as the home folder.
    for (;;) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0) {
            device = st.st_dev;
            return true;
        }
        // When no parent is left to try, the device is unknown and false comes back.
        if (path == "/" || path == "." || path.empty())
            return false;
        path = ParentFolder(path);
    }
}

// The highest folder above `path` that is still on `device`: the mount's top folder.
std::string TopFolder(const std::string& path, dev_t device) {
    // Starts at the item's parent and climbs while the next folder up is on the same device.
    // Example: /mnt/usb/a/b on a stick mounted at /mnt/usb gives /mnt/usb, because /mnt is on
    // another device.
    std::string top = ParentFolder(path);
    while (top != "/" && top != ".") {
        const std::string up = ParentFolder(top);
        struct stat st;
        // A parent that cannot be stat'ed also ends the climb.
        if (::stat(up.c_str(), &st) != 0 || st.st_dev != device)
            break;
        top = up;
    }
    return top;
}

std::error_code FindTopTrash(const std::string& top, CTrashFolder& trash) {
    // For the root mount the base is empty, so the names become /.Trash and /.Trash-UID rather
    // than //.Trash.
    const std::string base = top == "/" ? "" : top;
    const std::string uid = std::to_string(::getuid());
    const std::string shared = base + "/.Trash";
    struct stat st;
    // The shared .Trash is used only if lstat shows a real folder, not a link, with the sticky
    // bit. If preparing the user's subfolder in it fails, the per-user .Trash-UID below is tried
    // instead.
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const std::string own = shared + "/" + uid;
        if (!PrepareTrash(own)) {
            trash = {own, top};
            return {};
        }
    }
    const std::string own = base + "/.Trash-" + uid;
    if (auto error = PrepareTrash(own))
        return error;
    trash = {own, top};
    return {};
}

// Letters, digits, the marks listed below and "/" pass through; every other byte is escaped,
// including each byte of a multi-byte UTF-8 character.
bool KeepsUnescaped(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-':
    case '_':
    case '.':
    case '!':
    case '~':
    case '*':
    case '\'':
    case '(':
    case ')':
    case '/':
        return true;
    default:
        return false;
    }
}

std::string PercentEncode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string result;
    for (unsigned char c : text) {
        if (KeepsUnescaped(c)) {
            result += static_cast<char>(c);
        } else {
            result += '%';
            // High nibble first, then low: a space (0x20) becomes %20, and the two bytes 0xC3 0xA9
            // become %C3%A9.
            result += hex[c >> 4];
            result += hex[c & 15];
        }
    }
    return result;
}

// The Path= value: relative to the top folder for a top-folder trash.
std::string InfoPath(const CTrashFolder& trash, const std::string& originalPath) {
    // An empty TopDir marks the home trash, which keeps the absolute path.
    if (trash.TopDir.empty())
        return originalPath;
    // Example: TopDir /mnt/usb and original /mnt/usb/docs/a.txt give docs/a.txt. For TopDir / only
    // the leading slash is stripped, and a path outside the top folder stays absolute.
    const std::string prefix = trash.TopDir == "/" ? "/" : trash.TopDir + "/";
    if (originalPath.compare(0, prefix.size(), prefix) == 0)
        return originalPath.substr(prefix.size());
    return originalPath;
}

std::error_code WriteAll(int fd, const std::string& text) {
    // write may put fewer bytes than asked, so the loop goes on with the rest; EINTR retries
    // without counting as an error.
    for (size_t done = 0; done < text.size();) {
        ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        done += static_cast<size_t>(put);
    }
    return {};
}

} // namespace

std::string HomeTrashPath() {
    // Only absolute values count: a relative XDG_DATA_HOME falls through to HOME, and a relative
    // or missing HOME gives an empty result.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/Trash";
    return {};
}

std::error_code FindTrashFor(const std::string& path, CTrashFolder& trash) {
    const std::string item = AbsolutePath(path);
    struct stat st;
    // lstat, so a link is trashed as itself and its own device, not its target's, decides the
    // trash.
    if (::lstat(item.c_str(), &st) != 0)
        return LastError();
    const std::string home = HomeTrashPath();
    dev_t homeDevice;
    // The home trash serves only items on the same device as the home trash or its nearest
    // existing parent.
    if (!home.empty() && DeviceOfNearest(home, homeDevice) && homeDevice == st.st_dev) {
        // Missing parents of the home trash are made 0700; PrepareTrash then makes and checks the
        // trash folder itself.
        if (auto error = MakeFolders(ParentFolder(home), 0700))
            return error;
        if (auto error = PrepareTrash(home))
            return error;
        trash = {home, ""};
        return {};
    }
    // Any other item uses a trash at the top of its own mount, so the later rename stays within
    // one file system.
    return FindTopTrash(TopFolder(item, st.st_dev), trash);
}

std::string TrashInfoText(const std::string& path, std::time_t deletionTime) {
    struct tm local {};
    char date[32] = "";
    // If localtime_r fails, the date stays empty and DeletionDate= is written with no value.
    if (::localtime_r(&deletionTime, &local))
        std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + PercentEncode(path) + "\nDeletionDate=" + date + "\n";
}

std::error_code ReserveTrashEntry(const CTrashFolder& trash, const std::string& originalPath,
                                  std::string& filesPath) {
    const std::string original = AbsolutePath(originalPath);
    const std::string name = LastComponent(original);
    // The info text is built once before the loop, so every candidate name gets the same Path= and
    // DeletionDate=.
    const std::string text = TrashInfoText(InfoPath(trash, original), std::time(nullptr));
    for (int number = 1; number < 100000; ++number) {
        // Candidates run "a.txt", "a.txt 2", "a.txt 3" and so on, with the number placed after the
        // whole name, extension included.
        const std::string candidate = number == 1 ? name : name + " " + std::to_string(number);
        const std::string info = trash.Path + "/info/" + candidate + ".trashinfo";
        // Creating the .trashinfo with O_EXCL is the atomic claim on a name. EEXIST means another
        // entry holds it, so the next number is tried; any other error ends the search.
        int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return LastError();
        }
        auto error = WriteAll(fd, text);
        if (::close(fd) != 0 && !error)
            error = LastError();
        // A half-written or unclosed info file is removed, so no entry describes an item that will
        // never arrive.
        if (error) {
            ::unlink(info.c_str());
            return error;
        }
        // A stray item under files/ without its info: leave it and take the next name.
        const std::string target = trash.Path + "/files/" + candidate;
        struct stat st;
        // If files/ already holds the name, the claim is dropped and the loop goes on, so the
        // later rename never replaces an existing item.
        if (::lstat(target.c_str(), &st) == 0) {
            ::unlink(info.c_str());
            continue;
        }
        filesPath = target;
        return {};
    }
    // Reached only when all 99999 names are taken.
    return std::make_error_code(std::errc::file_exists);
}

void ReleaseTrashEntry(const std::string& filesPath) {
    // The info path mirrors the files path: TRASH/files/NAME gives TRASH/info/NAME.trashinfo.
    // Unlink errors are ignored.
    const std::string files = ParentFolder(filesPath);
    const std::string info =
        ParentFolder(files) + "/info/" + LastComponent(filesPath) + ".trashinfo";
    ::unlink(info.c_str());
}

std::error_code MoveToTrash(const std::string& path) {
    const std::string item = AbsolutePath(path);
    CTrashFolder trash;
    // FindTrashFor gets the same absolute path, so the device, the TopDir and the Path= value all
    // refer to one item.
    if (auto error = FindTrashFor(item, trash))
        return error;
    std::string target;
    if (auto error = ReserveTrashEntry(trash, item, target))
        return error;
    // Across file systems rename fails, with EXDEV; nothing is copied, and the error is returned
    // instead.
    if (::rename(item.c_str(), target.c_str()) != 0) {
        auto error = LastError();
        // The reservation is undone so no .trashinfo is left for an item that never arrived.
        ReleaseTrashEntry(target);
        return error;
    }
    return {};
}

} // namespace corvane
