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

// The installed package's own registration, in a folder of $XDG_DATA_DIRS: its type package
// (mime/packages) and its desktop entry (applications), which lists the type.
inline constexpr const char* InstalledMimePackage = "corvane.xml";
inline constexpr const char* InstalledDesktopId = "corvane.desktop";

// A package, the user's or the installed one, declares the extension, and the default
// application for the type runs `programPath`: the user's default in mimeapps.list, or, when
// the user chose none, the installed desktop entry.
bool IsFileTypeDefault(std::string_view extension, std::string_view mimeType,
                       const std::string& programPath);
// Writes the package, the desktop entry and the default; others' lines of mimeapps.list stay.
// Where the installed registration runs the program, nothing of it is written twice: at most
// the installed entry is made the user's default, when the user had chosen another.
std::error_code InstallFileType(const FileTypeInfo& type);
// Removes the package, the desktop entry and the lines of this entry and of the installed one
// from mimeapps.list; the installed registration itself stays.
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
