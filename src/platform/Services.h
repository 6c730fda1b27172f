// The system services the program reaches through objects that main creates once and hands
// down, so that tests put their own in place instead of changing process-wide state.
#pragma once

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/RegistryStore.h"
#include "platform/Shutdown.h"
#include "platform/TrashService.h"

#include <string>

namespace corvane {

struct CServices {
    CClock& Clock;
    CTrash& Trash;
    CShutdown& Shutdown;
    // What the engine lists, compares, copies and removes files through.
    FileSystem& Files;
    // The settings store.
    RegistryStore Registry;
    // The program that the autostart entry and the session file type start.
    std::string ProgramPath;
};

// The real services of this process: the system's clocks, the user's trash, systemctl
// poweroff, the user's registry store and /proc/self/exe.
CServices SystemServices();

} // namespace corvane
