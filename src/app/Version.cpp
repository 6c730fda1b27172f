// The program's version text.
#include "app/Version.h"

namespace corvane {

const char* ProgramVersion() {
    return ReleaseVersion;
}

} // namespace corvane
