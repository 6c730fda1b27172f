// The texts of freedesktop.org desktop integration: desktop entries with their Exec lines and
// string escapes, the shared-mime-info package and mimeapps.list, and the autostart entry and
// file type built from them. Files are read and written through the platform layer.
#include "settings/DesktopEntries.h"

#include "platform/DesktopIntegration.h"

#include <algorithm>

namespace corvane {
namespace {

// FindEntry compares each trimmed line against these names exactly, so trailing blanks on a group
// line still match but a different letter case does not.
constexpr std::string_view kDefaultGroup = "[Default Applications]";
constexpr std::string_view kAddedGroup = "[Added Associations]";
constexpr std::string_view kRemovedGroup = "[Removed Associations]";

// Only the end loses '\r' as well as blanks, which strips the CR that SplitLines leaves on each
// line of a CR LF text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Splits on '\n' alone: "a\nb\n" gives {"a", "b"} with no empty last line, "a\n\nb" keeps the
// empty middle line, and an empty text gives no lines; the writers below end every line with '\n',
// so a text survives a split and rejoin.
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

// The string escapes of a desktop entry value.
std::string EscapeDesktopString(std::string_view text) {
    std::string out;
    // Spaces stay as they are; UnescapeDesktopString reads "\s" but nothing here writes it.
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

// A backslash before any other character yields that character, so "a\sb" gives "a b", "\\\\"
// gives one backslash and "\;" gives ";".
std::string UnescapeDesktopString(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text is kept as it is, so the switch never reads past the end.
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

// The apostrophe stays as it is, because every value written with this goes inside a double-quoted
// attribute; PackageDeclares builds its search strings with the same escaping, so what
// InstallFileType writes is what it later finds.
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

// Lowercases ASCII letters only; an empty part matches at the first position and so counts as
// found.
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
// that path, or its command (a bare name is looked up in PATH) resolves to it.
bool EntryRuns(const std::filesystem::path& path, const std::string& programPath) {
    std::string text;
    // An empty program path never matches, even against an empty Exec argument.
    if (programPath.empty() || !ReadDesktopFile(path, text))
        return false;
    // An entry marked Hidden=true counts as not running anything.
    if (DesktopEntryValue(text, "Hidden") == "true")
        return false;
    const std::vector<std::string> arguments = SplitExec(DesktopEntryValue(text, "Exec"));
    // Any argument counts, not only the command, so a wrapper that is given the program path as an
    // argument also matches.
    for (const std::string& argument : arguments)
        if (argument == programPath)
            return true;
    if (arguments.empty())
        return false;
    // Comparing resolved paths catches a command given as a bare name or another spelling; an
    // unresolvable program path is refused first, so two empty results never match.
    const std::string program = ResolveProgram(programPath);
    return !program.empty() && ResolveProgram(arguments.front()) == program;
}

// Items are trimmed and empty ones dropped: "a; ;b;" gives {"a", "b"}.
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

// Each item is followed by ';', so {"a", "b"} gives "a;b;", and an empty list gives an empty
// string.
std::string JoinList(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items)
        out += item + ';';
    return out;
}

// The package is searched as text, not parsed: the type must appear with its exact case, while the
// extension pattern is matched ignoring case; the two need not sit in the same mime-type element.
bool PackageDeclares(const std::filesystem::path& path, std::string_view extension,
                     std::string_view mimeType) {
    std::string package;
    return ReadDesktopFile(path, package) &&
           package.find("type=\"" + XmlEscape(mimeType) + '"') != std::string::npos &&
           ContainsIgnoringCase(package, "pattern=\"*" + XmlEscape(extension) + '"');
}

bool InstalledPackageDeclares(std::string_view extension, std::string_view mimeType) {
    // Any data folder whose package declares the pair is enough, unlike InstalledEntryRuns, which
    // stops at the first entry it can read.
    for (const std::filesystem::path& folder : DataDirs())
        if (PackageDeclares(folder / "mime" / "packages" / InstalledMimePackage, extension,
                            mimeType))
            return true;
    return false;
}

// The installed desktop entry that the desktop sees (the first in XDG_DATA_DIRS) lists the
// type and runs the program.
bool InstalledEntryRuns(std::string_view mimeType, const std::string& programPath) {
    for (const std::filesystem::path& folder : DataDirs()) {
        const std::filesystem::path path = folder / "applications" / InstalledDesktopId;
        std::string text;
        // The return inside the loop means the first readable copy decides, even when it lists
        // other types; copies in later folders are never read.
        if (!ReadDesktopFile(path, text))
            continue;
        const std::vector<std::string> types = SplitList(DesktopEntryValue(text, "MimeType"));
        return std::find(types.begin(), types.end(), mimeType) != types.end() &&
               EntryRuns(path, programPath);
    }
    return false;
}

bool InstalledRegistrationRuns(std::string_view extension, std::string_view mimeType,
                               const std::string& programPath) {
    // Both halves are needed: a declared type with no matching entry, or an entry with no package,
    // counts as not installed.
    return InstalledPackageDeclares(extension, mimeType) &&
           InstalledEntryRuns(mimeType, programPath);
}

bool IsGroupLine(std::string_view line) {
    line = Trim(line);
    // Any line starting with '[' counts as a group header, even one without a closing ']'.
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
            // The next header after the wanted group ends the search, so only the group's first
            // occurrence is read and a repeat further down is ignored.
            if (inside)
                break;
            inside = Trim(lines[i]) == group;
            if (inside)
                groupEnd = static_cast<long>(i) + 1;
            continue;
        }
        if (!inside)
            continue;
        // groupEnd follows the last non-blank line, so a new key goes before trailing blank lines:
        // with the header at 2, keys at 3 and 4 and a blank line at 5, groupEnd is 5.
        if (!Trim(lines[i]).empty())
            groupEnd = static_cast<long>(i) + 1;
        size_t equals = lines[i].find('=');
        // Later matches overwrite earlier ones, so the last line with the key in the group is the
        // one returned.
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
    // The value is everything after the first '=' of the line found.
    if (index >= 0)
        items = SplitList(std::string_view(lines[static_cast<size_t>(index)])
                              .substr(lines[static_cast<size_t>(index)].find('=') + 1));
    // Every copy of the id is removed, so after a put it appears exactly once, at the front:
    // "b.desktop;c.desktop;" with c.desktop put gives "c.desktop;b.desktop;".
    std::erase(items, std::string(id));
    if (put)
        items.insert(items.begin(), std::string(id));
    std::string line = std::string(key) + '=' + JoinList(items);
    if (index >= 0) {
        // A list left empty loses its whole line rather than keeping "key=".
        if (items.empty())
            lines.erase(lines.begin() + index);
        else
            lines[static_cast<size_t>(index)] = line;
        return;
    }
    // Taking an id out of a key that is not there changes nothing, and no empty group is created.
    if (items.empty())
        return;
    if (groupEnd < 0) {
        // A missing group is appended at the end, after a blank separator line unless the text is
        // empty or already ends in a blank line.
        if (!lines.empty() && !Trim(lines.back()).empty())
            lines.emplace_back();
        lines.emplace_back(group);
        lines.push_back(line);
        return;
    }
    lines.insert(lines.begin() + groupEnd, line);
}

// The ids listed for `mimeType` in one group of a mimeapps.list text.
std::vector<std::string> ListedIn(std::string_view text, std::string_view group,
                                  std::string_view mimeType) {
    const std::vector<std::string> lines = SplitLines(text);
    long groupEnd = -1;
    const long index = FindEntry(lines, group, mimeType, groupEnd);
    if (index < 0)
        return {};
    const std::string& line = lines[static_cast<size_t>(index)];
    return SplitList(std::string_view(line).substr(line.find('=') + 1));
}

// Every line gets '\n', so an empty text with an id gives "[Removed
// Associations]\n<type>=<id>;\n".
std::string MarkRemoved(std::string_view text, std::string_view mimeType, std::string_view id) {
    std::vector<std::string> lines = SplitLines(text);
    EditList(lines, kRemovedGroup, mimeType, id, true);
    std::string out;
    for (const std::string& line : lines)
        out += line + '\n';
    return out;
}

} // namespace

bool AutostartEntryRuns(const std::string& programPath) {
    std::string text;
    if (!ReadDesktopFile(AutostartEntryPath(), text))
        return false;
    // An entry switched off with X-GNOME-Autostart-enabled=false counts as not running the
    // program, even when its Exec matches.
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
    return WriteDesktopFile(AutostartEntryPath(), text);
}

bool IsFileTypeDefault(std::string_view extension, std::string_view mimeType,
                       const std::string& programPath) {
    const bool installed = InstalledRegistrationRuns(extension, mimeType, programPath);
    // Without the installed registration, the user's own package must declare the pair before
    // mimeapps.list is consulted.
    if (!installed && !PackageDeclares(MimePackagePath(mimeType), extension, mimeType))
        return false;
    std::string list;
    // A missing or unreadable list leaves the text empty, which reads as no default being set.
    ReadDesktopFile(MimeAppsListPath(), list);
    const std::string id = DefaultApplication(list, mimeType);
    // With no explicit default, only the installed registration can count, and only while the
    // user's list does not name it as removed.
    if (id.empty()) {
        const std::vector<std::string> removed = ListedIn(list, kRemovedGroup, mimeType);
        return installed &&
               std::find(removed.begin(), removed.end(), InstalledDesktopId) == removed.end();
    }
    if (installed && id == InstalledDesktopId)
        return true;
    // An id containing '/' is refused before it is used to build a path, so it counts as not this
    // program.
    if (id.find('/') != std::string::npos)
        return false;
    return EntryRuns(DesktopEntryPath(id), programPath);
}

std::error_code InstallFileType(const FileTypeInfo& type) {
    // When the installed registration already runs the program, no package or entry is written;
    // only mimeapps.list is changed to prefer the installed id, and nothing at all is written when
    // it is already the default.
    if (InstalledRegistrationRuns(type.Extension, type.MimeType, type.ProgramPath)) {
        if (IsFileTypeDefault(type.Extension, type.MimeType, type.ProgramPath))
            return {};
        std::string list;
        ReadDesktopFile(MimeAppsListPath(), list);
        return WriteDesktopFile(MimeAppsListPath(),
                                EditMimeAppsList(list, type.MimeType, InstalledDesktopId, true));
    }
    std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        XmlEscape(type.MimeType) + "\">\n    <comment>" + XmlEscape(type.Description) +
        "</comment>\n    <glob pattern=\"*" + XmlEscape(type.Extension) +
        "\"/>\n  </mime-type>\n</mime-info>\n";
    // The package is written first; a failure stops before the entry and the list are touched.
    if (auto error = WriteDesktopFile(MimePackagePath(type.MimeType), package))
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
    if (auto error = WriteDesktopFile(DesktopEntryPath(type.DesktopId), entry))
        return error;
    std::string list;
    // A failed read is treated as an empty list, and the edited list is written anyway.
    ReadDesktopFile(MimeAppsListPath(), list);
    return WriteDesktopFile(MimeAppsListPath(),
                            EditMimeAppsList(list, type.MimeType, type.DesktopId, true));
}

std::error_code RemoveFileType(const FileTypeInfo& type) {
    // Both files are removed even when the first removal fails; only the first error is returned.
    std::error_code first = RemoveDesktopFile(MimePackagePath(type.MimeType));
    std::error_code error = RemoveDesktopFile(DesktopEntryPath(type.DesktopId));
    if (!first)
        first = error;
    std::string list;
    const bool listed = ReadDesktopFile(MimeAppsListPath(), list);
    std::string edited = EditMimeAppsList(list, type.MimeType, type.DesktopId, false);
    // Both this program's own id and the installed id are taken out of the default and added
    // lists.
    edited = EditMimeAppsList(edited, type.MimeType, InstalledDesktopId, false);
    // The installed entry cannot be taken away for one user; the desktop leaves it out once
    // the user's list names it as removed.
    if (InstalledRegistrationRuns(type.Extension, type.MimeType, type.ProgramPath))
        edited = MarkRemoved(edited, type.MimeType, InstalledDesktopId);
    // The list is written only when it changed, and no new file is created when none existed and
    // the result is empty.
    if ((listed || !edited.empty()) && edited != list)
        error = WriteDesktopFile(MimeAppsListPath(), edited);
    if (!first)
        first = error;
    return first;
}

// Escapes '"', '`', '$' and '\' with a backslash and doubles '%': "/x/50%" gives "\"/x/50%%\"",
// which SplitExec turns back into "/x/50%".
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
        // Inside quotes a backslash takes the next character literally; outside quotes it is kept
        // as it stands.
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
        // A quote inside an unquoted run joins the quoted part to the same argument, so a"b c"d
        // gives "ab cd", and "" alone still counts as an empty argument.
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
            // Only keys in the [Desktop Entry] group count, and the first match returns; a
            // localized key such as Name[xx] never equals a plain key.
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
    // Setting puts the id first in both the default and added lists and takes it out of the
    // removed list; clearing takes it out of the default and added lists but leaves the removed
    // list as it is.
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
    // Only the first listed id counts as the default; an empty or missing list gives an empty
    // string.
    return items.empty() ? std::string() : items.front();
}

} // namespace corvane
