// Resolving links with realpath(3), walking up to the nearest existing parent for a folder
// that a run has yet to create.
#include "platform/ResolvedPath.h"

#include <cstdlib>
#include <memory>

namespace corvane {

namespace {

bool RealPath(const std::string& path, std::string& resolved) {
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (!real)
        return false;
    resolved = real.get();
    return true;
}

} // namespace

std::string ResolvedPath(const std::string& path) {
    if (path.empty())
        return {};
    std::string head = path;
    std::string rest;
    std::string resolved;
    while (!RealPath(head, resolved)) {
        const std::size_t slash = head.find_last_of('/');
        if (slash == std::string::npos)
            return {};
        const std::string last = head.substr(slash + 1);
        if (!last.empty())
            rest = "/" + last + rest;
        head.erase(slash == 0 ? 1 : slash);
    }
    if (resolved == "/" && !rest.empty())
        return rest;
    return resolved + rest;
}

} // namespace corvane
