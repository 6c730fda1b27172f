// The folder and name parts of a path, taken as text (nothing is resolved or looked at).
#pragma once

#include <string>

namespace corvane {

// The folder holding `path`: "/" for an item directly below the root, "." for a bare name.
inline std::string ParentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The last component of `path` (the whole text when it has no "/").
inline std::string LastComponent(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace corvane
