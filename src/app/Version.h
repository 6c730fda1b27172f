// The program's version text, release date and web site.
#pragma once

namespace corvane {

// "major.minor.patch" of this build.
const char* ProgramVersion();

// The version the program reports: in the About window and in the registry value "Version"
// that decides the once-per-version question at start-up.
inline constexpr const char* ReleaseVersion = "1.3.1";
// Its release date as the About window shows it.
inline constexpr const char* ReleaseDateText = "December 2026";

// The maker's web site, opened by the About window's link.
inline constexpr const char* CompanyWebsite = "https://www.marrowfield.example/corvane/";

} // namespace corvane
