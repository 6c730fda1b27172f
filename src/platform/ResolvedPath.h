// A folder's real place: the path with its links followed, for telling whether two folders
// chosen through different links are in fact one inside the other.
#pragma once

#include <string>

namespace corvane {

// `path` with every link and "." or ".." resolved. A path that does not exist (yet) is its
// nearest existing parent resolved, followed by the rest as written. Empty when nothing of it
// can be resolved, or for an empty path.
std::string ResolvedPath(const std::string& path);

} // namespace corvane
