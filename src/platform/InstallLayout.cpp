// Paths of installed files, found from the running program's own path.
#include "platform/InstallLayout.h"

#include "platform/SystemInfo.h"

#include <system_error>

namespace corvane {

namespace {

// Programs sit in <prefix>/bin, so ".." climbs from the program's folder to the prefix; callers
// apply lexically_normal to fold it away.
std::filesystem::path InstalledIndexFor(const std::filesystem::path& program) {
    return program.parent_path() / ".." / "share" / "doc" / "corvane" / "guide" / "index.html";
}

} // namespace

std::filesystem::path UserGuideIndexFor(const std::filesystem::path& program) {
    const std::filesystem::path candidates[] = {
        InstalledIndexFor(program),
        program.parent_path() / "doc" / "guide" / "index.html",
    };
    // Candidates are tried in order, so an installed guide wins over a build-tree copy when both
    // exist.
    for (const std::filesystem::path& candidate : candidates) {
        // The error_code overload turns a missing or inaccessible candidate into false instead of
        // an exception, so the loop just moves on.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.lexically_normal();
    }
    return {};
}

std::filesystem::path UserGuideIndex() {
    const std::string program = ProgramPath();
    // An empty ProgramPath gives an empty result rather than a guide path relative to the current
    // folder.
    return program.empty() ? std::filesystem::path() : UserGuideIndexFor(program);
}

std::filesystem::path InstalledUserGuideIndex() {
    return InstalledIndexFor(ProgramPath()).lexically_normal();
}

} // namespace corvane
