// The places of freedesktop.org desktop integration (the XDG folders, the autostart entry, the
// file type's package, desktop entry and mimeapps.list), reading and writing those files, and
// the refresh of the desktop's caches. What the files say is settings/DesktopEntries.h.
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

// $XDG_DATA_DIRS, the system-wide data folders in order of precedence (default
// /usr/local/share and /usr/share); relative entries are left out.
std::vector<std::filesystem::path> DataDirs();

// The real path of the program an Exec line starts: an absolute path as it resolves, a bare
// name looked up in $PATH as the desktop does; "" when there is no such executable file.
std::string ResolveProgram(std::string_view command);

// $XDG_CONFIG_HOME/autostart/corvane.desktop
std::filesystem::path AutostartEntryPath();
// Removes the entry; a missing entry is no error.
std::error_code RemoveAutostartEntry();

// $XDG_DATA_HOME/mime/packages/<type with "/" as "-">.xml
std::filesystem::path MimePackagePath(std::string_view mimeType);
// $XDG_DATA_HOME/applications/<desktopId>
std::filesystem::path DesktopEntryPath(std::string_view desktopId);
// $XDG_CONFIG_HOME/mimeapps.list
std::filesystem::path MimeAppsListPath();

// Rebuilds the user's type and desktop-entry caches with update-mime-database and
// update-desktop-database where they are installed (the desktop then sees a change).
void RefreshDesktopDatabases();

// The desktop files above, read and written whole: reading fails for a missing file (and for
// a path below a missing XDG folder); writing replaces the file in one step, mode 0644, making
// its folders; removing a missing file is no error.
bool ReadDesktopFile(const std::filesystem::path& path, std::string& text);
std::error_code WriteDesktopFile(const std::filesystem::path& path, const std::string& text);
std::error_code RemoveDesktopFile(const std::filesystem::path& path);

} // namespace corvane
