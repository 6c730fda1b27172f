/*
 * Normalises path texts and tells whether a backup folder is the same as its source or lies under
 * it. Both functions work on the text alone. FoldersConflict compares bytes, so its arguments
 * should already have gone through NormalisePath.
 */
#include "paths/FolderNesting.h"

#include <vector>

namespace corvane {

std::string NormalisePath(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        if (part.empty() || part == ".")
            continue;
        // ".." removes the last kept part unless that part is itself "..". So "a/../.." keeps
        // "..", and "../x/.." gives "..".
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
            continue;
        }
        if (part == ".." && absolute)
            continue; // above the root is the root
        parts.push_back(part);
    }
    std::string text = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0)
            text += '/';
        text += parts[i];
    }
    return text;
}

bool FoldersConflict(std::string_view source, std::string_view backup, bool recursive) {
    if (source == backup)
        return true;
    if (!recursive)
        return false;
    // The root holds every other folder; without this a backup anywhere would be inside the
    // tree it copies.
    if (source == "/")
        return !backup.empty() && backup.front() == '/';
    // The byte right after the matching prefix must be "/", so "/data" holds "/data/b" but not
    // "/database".
    return backup.size() > source.size() && backup.substr(0, source.size()) == source &&
           backup[source.size()] == '/';
}

} // namespace corvane
