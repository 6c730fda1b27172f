// The program's version text.
#include "platform/Version.h"

namespace corvane {

const char* ProgramVersion() {
    return ReleaseVersion;
}

} // namespace corvane
