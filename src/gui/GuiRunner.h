// The program with a display: a QApplication, and the command-line run through the windows.
#pragma once

#include "platform/Services.h"

#include <string>
#include <vector>

namespace corvane {
class CSoundPlayer;
}

namespace corvane::gui {

// Runs the program with windows; returns the process's exit status.
int RunWithWindows(int& argc, char** argv, const std::vector<std::string>& args,
                   const CServices& services);

// Start-up and the command-line run (/e) with their message boxes and the run's windows, on
// the QApplication of this thread; the same exit statuses as the console run.
int RunCommandLineWithWindows(const std::vector<std::string>& args, const CServices& services,
                              CSoundPlayer& sounds);

} // namespace corvane::gui
