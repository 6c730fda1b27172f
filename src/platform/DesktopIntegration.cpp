// The files of freedesktop.org desktop integration on Linux: the XDG folders, whole-file reads
// and one-step replacement of desktop files, and the desktop's cache tools. Only POSIX calls,
// std::filesystem and std streams belong here; the texts are settings/DesktopEntries.cpp.
#include "platform/DesktopIntegration.h"

#include "platform/RegistryStore.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, handed to posix_spawnp so the cache tools run with this process's
// variables.
extern char** environ;

namespace corvane {
namespace {

// The file name only; AutostartEntryPath puts it below the config folder.
constexpr const char* kAutostartFile = "corvane.desktop";
std::error_code LastError() {
    return {errno, std::generic_category()};
}

// Empty when neither the variable nor HOME names a usable folder: settings then go nowhere
// rather than into a shared place such as /tmp.
std::filesystem::path XdgFolder(const char* variable, const char* underHome) {
    // Only an absolute value counts; a relative one falls back to the folder under HOME.
    if (const char* value = std::getenv(variable); value && *value == '/')
        return value;
    const char* home = std::getenv("HOME");
    struct stat info {};
    // A HOME that does not exist (such as /nonexistent) is no place to create one in.
    if (!home || *home != '/' || ::stat(home, &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    // With HOME=/home/u and ".local/share" this gives "/home/u/.local/share".
    return std::filesystem::path(home) / underHome;
}

// Our paths are absolute; a relative one was made from a missing XDG folder.
bool ReadTextFile(const std::filesystem::path& path, std::string& text) {
    // A path built on an empty XDG folder, such as "autostart/corvane.desktop", would otherwise be
    // read from the working folder.
    if (path.is_relative())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    // The whole stream is copied through rdbuf; binary mode keeps the bytes as stored.
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Writes the file under a temporary name beside it and renames it over the old one.
std::error_code WriteAtomically(const std::filesystem::path& path, const std::string& text,
                                mode_t mode) {
    if (path.is_relative())
        return make_error_code(StoreError::NoConfigFolder);
    std::error_code error;
    // Makes missing parents, so the first write into a fresh config or data folder succeeds.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return error;
    // The temporary file sits in the same folder, so rename stays on one file system and replaces
    // the old file in one step; mkostemp fills in the six X characters.
    std::string pattern = path.string() + ".XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return LastError();
    size_t done = 0;
    // Loops over short writes and retries a write interrupted by a signal.
    while (!error && done < text.size()) {
        ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno != EINTR)
            error = LastError();
        else if (count > 0)
            done += static_cast<size_t>(count);
    }
    // fchmod sets the requested mode, since mkostemp creates the file 0600; fsync puts the
    // contents on disk before the rename makes them visible.
    if (!error && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0))
        error = LastError();
    ::close(fd);
    if (!error && ::rename(pattern.c_str(), path.c_str()) != 0)
        error = LastError();
    // On any failure the temporary file is removed; the old file is untouched because rename is
    // the last step.
    if (error)
        ::unlink(pattern.c_str());
    return error;
}

std::error_code RemoveIfPresent(const std::filesystem::path& path) {
    if (path.is_relative())
        return make_error_code(StoreError::NoConfigFolder);
    // A file that is already gone (ENOENT) counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return LastError();
    return {};
}

void RunQuietly(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and error go to /dev/null; standard input is inherited.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp looks argv[0] up in PATH; a failure to start and the tool's exit status are
    // both ignored.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // Waits for the tool to finish, retrying when a signal interrupts, so the caches are
        // rebuilt before this returns.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

// The first executable `program` in $PATH, as found there.
std::string FindOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    // Without PATH a fixed list of the usual program folders is searched.
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        size_t end = folders.find(':');
        std::string folder(folders.substr(0, end));
        if (!folder.empty()) {
            std::string candidate = folder + '/' + std::string(program);
            struct stat info {};
            // Needs a regular file that this process may execute, so a folder with the program's
            // name is passed over.
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (end == std::string_view::npos)
            break;
        // Moves past the colon; empty entries, as in "a::b", were skipped above.
        folders.remove_prefix(end + 1);
    }
    return {};
}

bool IsInstalled(const std::string& program) {
    return !FindOnPath(program).empty();
}

} // namespace

bool ReadDesktopFile(const std::filesystem::path& path, std::string& text) {
    return ReadTextFile(path, text);
}

std::error_code WriteDesktopFile(const std::filesystem::path& path, const std::string& text) {
    return WriteAtomically(path, text, 0644);
}

std::error_code RemoveDesktopFile(const std::filesystem::path& path) {
    return RemoveIfPresent(path);
}

std::filesystem::path ConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path DataHome() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::vector<std::filesystem::path> DataDirs() {
    const char* value = std::getenv("XDG_DATA_DIRS");
    // Unset or empty falls back to the default pair.
    std::string_view list = value && *value ? value : "/usr/local/share/:/usr/share/";
    std::vector<std::filesystem::path> folders;
    while (!list.empty()) {
        size_t end = list.find(':');
        std::string_view folder = list.substr(0, end);
        // Relative entries are dropped.
        if (!folder.empty() && folder.front() == '/')
            folders.emplace_back(folder);
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return folders;
}

std::string ResolveProgram(std::string_view command) {
    if (command.empty())
        return {};
    std::string found =
        command.find('/') == std::string_view::npos ? FindOnPath(command) : std::string(command);
    if (found.empty() || ::access(found.c_str(), X_OK) != 0)
        return {};
    std::error_code error;
    // canonical follows links and removes "." and ".." parts, and fails for a file that has gone,
    // which gives "".
    std::filesystem::path real = std::filesystem::canonical(found, error);
    return error ? std::string() : real.string();
}

std::filesystem::path AutostartEntryPath() {
    return ConfigHome() / "autostart" / kAutostartFile;
}

std::error_code RemoveAutostartEntry() {
    return RemoveIfPresent(AutostartEntryPath());
}

std::filesystem::path MimePackagePath(std::string_view mimeType) {
    std::string name(mimeType);
    // "application/x-foo" becomes "application-x-foo", so the file is "application-x-foo.xml".
    for (char& c : name)
        if (c == '/')
            c = '-';
    return DataHome() / "mime" / "packages" / (name + ".xml");
}

std::filesystem::path DesktopEntryPath(std::string_view desktopId) {
    return DataHome() / "applications" / std::string(desktopId);
}

std::filesystem::path MimeAppsListPath() {
    return ConfigHome() / "mimeapps.list";
}

void RefreshDesktopDatabases() {
    std::filesystem::path data = DataHome();
    // Without a data folder there are no user caches to rebuild.
    if (data.empty())
        return;
    std::error_code error;
    // Each tool runs only when its folder exists and the tool is on PATH; an error from
    // is_directory reads as false and skips that tool.
    if (std::filesystem::is_directory(data / "mime" / "packages", error) &&
        IsInstalled("update-mime-database"))
        RunQuietly({"update-mime-database", (data / "mime").string()});
    if (std::filesystem::is_directory(data / "applications", error) &&
        IsInstalled("update-desktop-database"))
        RunQuietly({"update-desktop-database", (data / "applications").string()});
}

} // namespace corvane
