// The rules for what a person types or drops into the Add Folder window: folder texts made
// whole, masks checked and tidied, folders that would back up into themselves, and the
// examination of dropped paths (shared with the main window's list).
#pragma once

#include "paths/FolderNesting.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {
class FileSystem;
}

namespace corvane::gui {

// Trailing "/" removed; a text made of slashes only becomes "/".
std::string NormaliseFolderText(std::string_view text);

// An expanded folder path the program can use: it begins at the root.
bool IsFullPath(std::string_view expanded);

// The backup folder lies inside the source folder it backs up: the rule a run applies too.
using corvane::FoldersConflict;

// A mask list split at ";", each part trimmed, empty parts dropped, joined with "; ";
// nothing when the text holds a character no file name may carry in a mask.
std::optional<std::string> NormaliseMaskText(std::string_view text);

// White space removed from both ends.
std::string TrimText(std::string_view text);

// What dropping `paths` (in order) makes of the source folder, include files and Recursive,
// starting from the values shown before the drop. A folder among several paths is refused.
struct CDropResult {
    bool Refused = false;
    std::string Source;
    std::string IncludeFiles;
    bool Recursive = true;
};
CDropResult ExamineDroppedPaths(FileSystem& files, const std::vector<std::string>& paths,
                                std::string source, std::string includeFiles, bool recursive);

} // namespace corvane::gui
