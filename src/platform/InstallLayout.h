// Where the program finds the files installed beside it: the user guide, both in an installed
// system (programs in <prefix>/bin) and in the build tree (programs in the build folder).
#pragma once

#include <filesystem>

namespace corvane {

// The user guide's start page for a program at `program`: the first that exists of
// <program's folder>/../share/doc/corvane/guide/index.html (installed) and
// <program's folder>/doc/guide/index.html (build tree); empty when neither does.
std::filesystem::path UserGuideIndexFor(const std::filesystem::path& program);

// UserGuideIndexFor the running program.
std::filesystem::path UserGuideIndex();

// Where an installed program's user guide belongs, whether or not it is there (for the
// message that it is missing).
std::filesystem::path InstalledUserGuideIndex();

} // namespace corvane
