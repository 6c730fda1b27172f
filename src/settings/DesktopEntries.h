// What freedesktop.org desktop integration files say: the autostart entry that starts the
// scheduler at login, a file type that opens with this program (shared-mime-info package,
// desktop entry, default application in mimeapps.list), and the parsers of those texts.
#pragma once

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvane {

// The entry exists, is not hidden, and its Exec line runs `programPath`.
bool AutostartEntryRuns(const std::string& programPath);
// Writes the entry with Exec "<programPath>" /i.
std::error_code WriteAutostartEntry(const std::string& programPath);

struct FileTypeInfo {
    std::string Extension;   // ".cvn"
    std::string MimeType;    // "application/x-corvane-session"
    std::string DesktopId;   // "corvanefile.desktop"
    std::string Description; // "Corvane File"
    std::string ProgramPath;
};

// The type's package declares the extension, and the default application for the type
// in mimeapps.list is a desktop entry of ours whose Exec runs `programPath`.
bool IsFileTypeDefault(std::string_view extension, std::string_view mimeType,
                       const std::string& programPath);
// Writes the package, the desktop entry and the default; others' lines of mimeapps.list stay.
std::error_code InstallFileType(const FileTypeInfo& type);
// Removes the package, the desktop entry and this entry's lines from mimeapps.list.
std::error_code RemoveFileType(const FileTypeInfo& type);

// Desktop entry texts.
// One Exec argument, quoted and escaped when it needs it ("%" doubled).
std::string QuoteExecArgument(std::string_view argument);
// The arguments of an Exec value (string escapes already removed), quotes resolved.
std::vector<std::string> SplitExec(std::string_view exec);
// The value of `key` in the [Desktop Entry] group with string escapes resolved, or "".
std::string DesktopEntryValue(std::string_view text, std::string_view key);
// mimeapps.list with `desktopId` made the default for `mimeType` (set) or removed from it
// (clear); other lines stay as they are.
std::string EditMimeAppsList(std::string_view text, std::string_view mimeType,
                             std::string_view desktopId, bool set);
// The default desktop id of `mimeType` in a mimeapps.list text, or "".
std::string DefaultApplication(std::string_view text, std::string_view mimeType);

} // namespace corvane
