// Desktop integration under the freedesktop.org conventions: the XDG autostart entry that
// starts the scheduler at login, and a file type (shared-mime-info package, desktop entry,
// default application in mimeapps.list) that opens with this program.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvane {

// $XDG_CONFIG_HOME (default ~/.config) and $XDG_DATA_HOME (default ~/.local/share); empty
// without an absolute variable or an existing absolute HOME. Paths below an empty one are
// relative, and the functions here then read nothing and refuse to write.
std::filesystem::path ConfigHome();
std::filesystem::path DataHome();

// $XDG_CONFIG_HOME/autostart/corvane.desktop
std::filesystem::path AutostartEntryPath();
// The entry exists, is not hidden, and its Exec line runs `programPath`.
bool AutostartEntryRuns(const std::string& programPath);
// Writes the entry with Exec "<programPath>" /i.
std::error_code WriteAutostartEntry(const std::string& programPath);
// Removes the entry; a missing entry is no error.
std::error_code RemoveAutostartEntry();

struct FileTypeInfo {
    std::string Extension;   // ".cvn"
    std::string MimeType;    // "application/x-corvane-session"
    std::string DesktopId;   // "corvanefile.desktop"
    std::string Description; // "Corvane File"
    std::string ProgramPath;
};

// $XDG_DATA_HOME/mime/packages/<type with "/" as "-">.xml
std::filesystem::path MimePackagePath(std::string_view mimeType);
// $XDG_DATA_HOME/applications/<desktopId>
std::filesystem::path DesktopEntryPath(std::string_view desktopId);
// $XDG_CONFIG_HOME/mimeapps.list
std::filesystem::path MimeAppsListPath();

// The type's package declares the extension, and the default application for the type
// in mimeapps.list is a desktop entry of ours whose Exec runs `programPath`.
bool IsFileTypeDefault(std::string_view extension, std::string_view mimeType,
                       const std::string& programPath);
// Writes the package, the desktop entry and the default; others' lines of mimeapps.list stay.
std::error_code InstallFileType(const FileTypeInfo& type);
// Removes the package, the desktop entry and this entry's lines from mimeapps.list.
std::error_code RemoveFileType(const FileTypeInfo& type);

// Rebuilds the user's type and desktop-entry caches with update-mime-database and
// update-desktop-database where they are installed (the desktop then sees a change).
void RefreshDesktopDatabases();

// Desktop entry helpers, exposed for tests.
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
