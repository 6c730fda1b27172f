// The real services of this process.
#include "platform/Services.h"

#include "platform/LocalFileSystem.h"
#include "platform/SystemInfo.h"

namespace corvane {

CServices SystemServices() {
    // Stateless, so one of each serves every caller.
    static CSystemClock clock;
    static CSystemTrash trash;
    static CSystemShutdown shutdown;
    static CLocalFileSystem files;
    return {clock, trash, shutdown, files, RegistryStore::UserStore(), ProgramPath()};
}

} // namespace corvane
