// Whether one folder lies inside another, as plain path texts: the rule that keeps a backup
// from copying into the tree it copies.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// `path` with repeated "/" collapsed, "." parts dropped, ".." taking back the part before it
// and no trailing "/" (except for "/" itself). Only the text is looked at, no links.
std::string NormalisePath(std::string_view path);

// The backup folder lies inside the source folder it backs up (with sub-folders), or is the
// same folder. Both paths expanded and normalised. The same rule with the roles swapped tells
// whether a source lies inside the folder that holds its backup.
bool FoldersConflict(std::string_view source, std::string_view backup, bool recursive);

} // namespace corvane
