// The program's version text.
#pragma once

namespace corvane {

// "major.minor.patch" of this build.
const char* ProgramVersion();

} // namespace corvane
