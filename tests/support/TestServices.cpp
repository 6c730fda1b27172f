// Services for tests.
#include "support/TestServices.h"

#include "platform/LocalFileSystem.h"

namespace corvane::test {

CServices TestServices(CClock* clock, CTrash* trash, FileSystem* files) {
    // Stateless, so the tests may share them.
    static CSystemClock systemClock;
    static CSystemTrash systemTrash;
    static NoShutdown shutdown;
    static CLocalFileSystem localFiles;
    return {clock ? *clock : systemClock, trash ? *trash : systemTrash, shutdown,
            files ? *files : localFiles,  RegistryStore::UserStore(),   TestProgramPath};
}

} // namespace corvane::test
