// The program with a display: a QApplication, start-up with its questions, one running
// instance per user, and the main window, which also carries the command-line run.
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

// Start-up with its message boxes, the hand-over to a running instance, and the main window
// until it closes (for a command-line run with /e: until its action has ended), on the
// QApplication of this thread. The same exit statuses as the console run; a start handed
// over to a running instance ends with 0.
int RunStart(const std::vector<std::string>& args, const CServices& services, CSoundPlayer& sounds);

} // namespace corvane::gui
