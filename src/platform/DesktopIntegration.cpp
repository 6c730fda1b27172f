// Autostart entry and file type registration for freedesktop.org desktops, written by hand:
// desktop entries, a shared-mime-info package and mimeapps.list.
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

extern char** environ;

namespace corvane {
namespace {

constexpr const char* kAutostartFile = "corvane.desktop";
constexpr std::string_view kDefaultGroup = "[Default Applications]";
constexpr std::string_view kAddedGroup = "[Added Associations]";
constexpr std::string_view kRemovedGroup = "[Removed Associations]";

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// Empty when neither the variable nor HOME names a usable folder: settings then go nowhere
// rather than into a shared place such as /tmp.
std::filesystem::path XdgFolder(const char* variable, const char* underHome) {
    if (const char* value = std::getenv(variable); value && *value == '/')
        return value;
    const char* home = std::getenv("HOME");
    struct stat info {};
    // A HOME that does not exist (such as /nonexistent) is no place to create one in.
    if (!home || *home != '/' || ::stat(home, &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    return std::filesystem::path(home) / underHome;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Our paths are absolute; a relative one was made from a missing XDG folder.
bool ReadText(const std::filesystem::path& path, std::string& text) {
    if (path.is_relative())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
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
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return error;
    std::string pattern = path.string() + ".XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return LastError();
    size_t done = 0;
    while (!error && done < text.size()) {
        ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno != EINTR)
            error = LastError();
        else if (count > 0)
            done += static_cast<size_t>(count);
    }
    if (!error && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0))
        error = LastError();
    ::close(fd);
    if (!error && ::rename(pattern.c_str(), path.c_str()) != 0)
        error = LastError();
    if (error)
        ::unlink(pattern.c_str());
    return error;
}

std::error_code RemoveIfPresent(const std::filesystem::path& path) {
    if (path.is_relative())
        return make_error_code(StoreError::NoConfigFolder);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return LastError();
    return {};
}

// The string escapes of a desktop entry value.
std::string EscapeDesktopString(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string UnescapeDesktopString(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            out += text[i];
        }
    }
    return out;
}

std::string XmlEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (size_t i = 0; i + part.size() <= text.size(); ++i) {
        size_t j = 0;
        while (j < part.size() && lower(text[i + j]) == lower(part[j]))
            ++j;
        if (j == part.size())
            return true;
    }
    return false;
}

// The desktop entry at `path` runs `programPath`: it exists and an argument of its Exec is
// that path.
bool EntryRuns(const std::filesystem::path& path, const std::string& programPath) {
    std::string text;
    if (programPath.empty() || !ReadText(path, text))
        return false;
    if (DesktopEntryValue(text, "Hidden") == "true")
        return false;
    for (const std::string& argument : SplitExec(DesktopEntryValue(text, "Exec")))
        if (argument == programPath)
            return true;
    return false;
}

std::vector<std::string> SplitList(std::string_view value) {
    std::vector<std::string> items;
    while (!value.empty()) {
        size_t end = value.find(';');
        std::string_view item = Trim(value.substr(0, end));
        if (!item.empty())
            items.emplace_back(item);
        if (end == std::string_view::npos)
            break;
        value.remove_prefix(end + 1);
    }
    return items;
}

std::string JoinList(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items)
        out += item + ';';
    return out;
}

bool IsGroupLine(std::string_view line) {
    line = Trim(line);
    return !line.empty() && line.front() == '[';
}

// Index of the line `key=...` inside `group`, or -1; `groupEnd` is set past the group's
// last line (or to -1 when the group is missing).
long FindEntry(const std::vector<std::string>& lines, std::string_view group, std::string_view key,
               long& groupEnd) {
    groupEnd = -1;
    long found = -1;
    bool inside = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (IsGroupLine(lines[i])) {
            if (inside)
                break;
            inside = Trim(lines[i]) == group;
            if (inside)
                groupEnd = static_cast<long>(i) + 1;
            continue;
        }
        if (!inside)
            continue;
        if (!Trim(lines[i]).empty())
            groupEnd = static_cast<long>(i) + 1;
        size_t equals = lines[i].find('=');
        if (equals != std::string::npos &&
            Trim(std::string_view(lines[i]).substr(0, equals)) == key)
            found = static_cast<long>(i);
    }
    return found;
}

// Puts `id` first in (or takes it out of) the list of `key` in `group`.
void EditList(std::vector<std::string>& lines, std::string_view group, std::string_view key,
              std::string_view id, bool put) {
    long groupEnd = -1;
    long index = FindEntry(lines, group, key, groupEnd);
    std::vector<std::string> items;
    if (index >= 0)
        items = SplitList(std::string_view(lines[static_cast<size_t>(index)])
                              .substr(lines[static_cast<size_t>(index)].find('=') + 1));
    std::erase(items, std::string(id));
    if (put)
        items.insert(items.begin(), std::string(id));
    std::string line = std::string(key) + '=' + JoinList(items);
    if (index >= 0) {
        if (items.empty())
            lines.erase(lines.begin() + index);
        else
            lines[static_cast<size_t>(index)] = line;
        return;
    }
    if (items.empty())
        return;
    if (groupEnd < 0) {
        if (!lines.empty() && !Trim(lines.back()).empty())
            lines.emplace_back();
        lines.emplace_back(group);
        lines.push_back(line);
        return;
    }
    lines.insert(lines.begin() + groupEnd, line);
}

void RunQuietly(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

bool IsInstalled(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        size_t end = folders.find(':');
        std::string folder(folders.substr(0, end));
        if (!folder.empty() && ::access((folder + '/' + program).c_str(), X_OK) == 0)
            return true;
        if (end == std::string_view::npos)
            break;
        folders.remove_prefix(end + 1);
    }
    return false;
}

} // namespace

std::filesystem::path ConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path DataHome() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path AutostartEntryPath() {
    return ConfigHome() / "autostart" / kAutostartFile;
}

bool AutostartEntryRuns(const std::string& programPath) {
    std::string text;
    if (!ReadText(AutostartEntryPath(), text))
        return false;
    if (DesktopEntryValue(text, "X-GNOME-Autostart-enabled") == "false")
        return false;
    return EntryRuns(AutostartEntryPath(), programPath);
}

std::error_code WriteAutostartEntry(const std::string& programPath) {
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Corvane\n"
                       "Comment=Starts the Corvane backup scheduler\n"
                       "Exec=" +
                       EscapeDesktopString(QuoteExecArgument(programPath) + " /i") +
                       "\n"
                       "Terminal=false\n"
                       "X-GNOME-Autostart-enabled=true\n";
    return WriteAtomically(AutostartEntryPath(), text, 0644);
}

std::error_code RemoveAutostartEntry() {
    return RemoveIfPresent(AutostartEntryPath());
}

std::filesystem::path MimePackagePath(std::string_view mimeType) {
    std::string name(mimeType);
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

bool IsFileTypeDefault(std::string_view extension, std::string_view mimeType,
                       const std::string& programPath) {
    std::string package, list;
    if (!ReadText(MimePackagePath(mimeType), package) ||
        !ContainsIgnoringCase(package, "pattern=\"*" + XmlEscape(extension) + '"'))
        return false;
    if (!ReadText(MimeAppsListPath(), list))
        return false;
    std::string id = DefaultApplication(list, mimeType);
    if (id.empty() || id.find('/') != std::string::npos)
        return false;
    return EntryRuns(DesktopEntryPath(id), programPath);
}

std::error_code InstallFileType(const FileTypeInfo& type) {
    std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        XmlEscape(type.MimeType) + "\">\n    <comment>" + XmlEscape(type.Description) +
        "</comment>\n    <glob pattern=\"*" + XmlEscape(type.Extension) +
        "\"/>\n  </mime-type>\n</mime-info>\n";
    if (auto error = WriteAtomically(MimePackagePath(type.MimeType), package, 0644))
        return error;
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=Corvane\n"
                        "Comment=" +
                        EscapeDesktopString(type.Description) +
                        "\n"
                        "Exec=" +
                        EscapeDesktopString(QuoteExecArgument(type.ProgramPath) + " %f") +
                        "\n"
                        "MimeType=" +
                        type.MimeType +
                        ";\n"
                        "NoDisplay=true\n"
                        "Terminal=false\n";
    if (auto error = WriteAtomically(DesktopEntryPath(type.DesktopId), entry, 0644))
        return error;
    std::string list;
    ReadText(MimeAppsListPath(), list);
    return WriteAtomically(MimeAppsListPath(),
                           EditMimeAppsList(list, type.MimeType, type.DesktopId, true), 0644);
}

std::error_code RemoveFileType(const FileTypeInfo& type) {
    std::error_code first = RemoveIfPresent(MimePackagePath(type.MimeType));
    std::error_code error = RemoveIfPresent(DesktopEntryPath(type.DesktopId));
    if (!first)
        first = error;
    std::string list;
    if (ReadText(MimeAppsListPath(), list)) {
        std::string edited = EditMimeAppsList(list, type.MimeType, type.DesktopId, false);
        if (edited != list)
            error = WriteAtomically(MimeAppsListPath(), edited, 0644);
        if (!first)
            first = error;
    }
    return first;
}

void RefreshDesktopDatabases() {
    std::filesystem::path data = DataHome();
    if (data.empty())
        return;
    std::error_code error;
    if (std::filesystem::is_directory(data / "mime" / "packages", error) &&
        IsInstalled("update-mime-database"))
        RunQuietly({"update-mime-database", (data / "mime").string()});
    if (std::filesystem::is_directory(data / "applications", error) &&
        IsInstalled("update-desktop-database"))
        RunQuietly({"update-desktop-database", (data / "applications").string()});
}

std::string QuoteExecArgument(std::string_view argument) {
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + '"';
}

std::vector<std::string> SplitExec(std::string_view exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false, quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < exec.size())
                current += exec[++i];
            else
                current += c;
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == '"')
            quoted = true;
        else
            current += c;
    }
    if (inArgument)
        arguments.push_back(current);
    // "%%" is a percent sign, quoted or not.
    for (std::string& argument : arguments)
        for (size_t at = argument.find("%%"); at != std::string::npos;
             at = argument.find("%%", at + 1))
            argument.erase(at, 1);
    return arguments;
}

std::string DesktopEntryValue(std::string_view text, std::string_view key) {
    bool inside = false;
    for (const std::string& line : SplitLines(text)) {
        std::string_view trimmed = Trim(line);
        if (IsGroupLine(trimmed)) {
            inside = trimmed == "[Desktop Entry]";
            continue;
        }
        size_t equals = trimmed.find('=');
        if (!inside || equals == std::string_view::npos || Trim(trimmed.substr(0, equals)) != key)
            continue;
        return UnescapeDesktopString(Trim(trimmed.substr(equals + 1)));
    }
    return {};
}

std::string EditMimeAppsList(std::string_view text, std::string_view mimeType,
                             std::string_view desktopId, bool set) {
    std::vector<std::string> lines = SplitLines(text);
    EditList(lines, kDefaultGroup, mimeType, desktopId, set);
    EditList(lines, kAddedGroup, mimeType, desktopId, set);
    if (set)
        EditList(lines, kRemovedGroup, mimeType, desktopId, false);
    std::string out;
    for (const std::string& line : lines)
        out += line + '\n';
    return out;
}

std::string DefaultApplication(std::string_view text, std::string_view mimeType) {
    std::vector<std::string> lines = SplitLines(text);
    long groupEnd = -1;
    long index = FindEntry(lines, kDefaultGroup, mimeType, groupEnd);
    if (index < 0)
        return {};
    const std::string& line = lines[static_cast<size_t>(index)];
    std::vector<std::string> items = SplitList(std::string_view(line).substr(line.find('=') + 1));
    return items.empty() ? std::string() : items.front();
}

} // namespace corvane
