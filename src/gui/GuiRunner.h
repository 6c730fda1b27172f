// The program with a display: a QApplication, and the command-line run through the windows.
#pragma once

#include "platform/Services.h"

#include <string>
#include <vector>

namespace corvane::gui {

// Runs the program with windows; returns the process's exit status.
int RunWithWindows(int& argc, char** argv, const std::vector<std::string>& args,
                   const CServices& services);

} // namespace corvane::gui
