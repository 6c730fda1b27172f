// Powering the computer off through systemctl, without a shell.
#include "platform/Shutdown.h"

#include <cerrno>

#include <spawn.h>
#include <sys/wait.h>

// Runs systemctl poweroff as a child found through PATH and waits for it; spawn and wait errors
// come back as their error numbers, and any end but exit status zero as operation_not_permitted.
extern char** environ;

namespace corvane {

std::error_code CSystemShutdown::PowerOff() {
    // Writable arrays, since the argv that posix_spawnp takes is an array of char*.
    char program[] = "systemctl";
    char verb[] = "poweroff";
    char* argv[] = {program, verb, nullptr};
    pid_t child = 0;
    if (const int error = posix_spawnp(&child, program, nullptr, nullptr, argv, environ))
        return {error, std::generic_category()};
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return {errno, std::generic_category()};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::make_error_code(std::errc::operation_not_permitted);
    return {};
}

} // namespace corvane
