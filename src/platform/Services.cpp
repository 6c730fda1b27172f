// The real services of this process.
#include "platform/Services.h"

#include "platform/SystemInfo.h"

namespace corvane {

CServices SystemServices() {
    // Stateless, so one of each serves every caller.
    static CSystemClock clock;
    static CSystemTrash trash;
    static CSystemShutdown shutdown;
    return {clock, trash, shutdown, RegistryStore::UserStore(), ProgramPath()};
}

} // namespace corvane
