// Services for tests.
#include "support/TestServices.h"

namespace corvane::test {

CServices TestServices(CClock* clock, CTrash* trash) {
    // Stateless, so the tests may share them.
    static CSystemClock systemClock;
    static CSystemTrash systemTrash;
    static NoShutdown shutdown;
    return {clock ? *clock : systemClock, trash ? *trash : systemTrash, shutdown,
            RegistryStore::UserStore(), TestProgramPath};
}

} // namespace corvane::test
