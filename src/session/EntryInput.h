// The rules for a folder entry as a person types or drops it: folder texts made whole, masks
// checked and tidied, folders that would back up into themselves or share a backup folder,
// and the examination of dropped paths.
#pragma once

#include "paths/FolderNesting.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class FileSystem;
class CSet;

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

// An entry's texts as typed (trimmed, folders without a trailing "/").
struct CEntryInput {
    std::string Source, Backup, IncludeFiles, ExcludeFiles, ExcludeFolders;
    bool Recursive = true;
};

// What is wrong with an entry's input, first found first.
enum class EntryInputProblem {
    None,
    AlreadyAdded,      // another entry of the set has a source folder of the same name
    NeedFullPath,      // a folder, tags expanded, does not begin at the root
    Conflict,          // the backup folder lies inside the source it backs up
    BadExcludeFolders, // a mask holds a character no name may carry in a mask
    BadIncludeFiles,
    BadExcludeFiles,
};

// The folder rules. A new entry (not `editing`) may not share its source folder's name with
// another entry of `set`, since entries are backed up into folders named after it; that name
// is given in `name`.
EntryInputProblem CheckEntryFolders(const CEntryInput& input, const CSet& set, bool editing,
                                    std::string& name);

// The mask rules: the three mask lists tidied in place (no include masks means "*.*").
EntryInputProblem TidyEntryMasks(CEntryInput& input);

} // namespace corvane
