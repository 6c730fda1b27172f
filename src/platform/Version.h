// The program's version text, release date and web site; in the lowest library, so that every
// layer can name it.
#pragma once

#include "platform/VersionNumber.h"

namespace corvane {

// "major.minor.patch" of this build.
const char* ProgramVersion();

// The version the program reports: in the About window, --version, the package name, mail
// headers and in the registry value "Version" that decides the once-per-version question at
// start-up. It is the project version in CMakeLists.txt.
inline constexpr const char* ReleaseVersion = VersionNumber;
// Its release date as the About window shows it.
inline constexpr const char* ReleaseDateText = VersionDate;

// The maker's web site, opened by the About window's link.
inline constexpr const char* CompanyWebsite = "https://www.marrowfield.example/corvane/";

} // namespace corvane
