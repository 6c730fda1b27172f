// The program without windows: a command-line run in the console, and the refusal of every
// start that needs a window.
#pragma once

#include "engine/RunReport.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct CServices;

// Exit statuses of the program, so that a script or a cron job can tell how a run went.
inline constexpr int ExitOk = 0;          // completed with nothing wrong (or nothing to run)
inline constexpr int ExitRefused = 1;     // a bad command line, session file or set name
inline constexpr int ExitNeedsWindow = 2; // a start that needs the windows, without them
inline constexpr int ExitWithErrors = 3;  // completed, but files, folders or deletions failed
inline constexpr int ExitFailed = 4;      // nothing could be done (no source, target missing)
inline constexpr int ExitCancelled = 5;   // cancelled, or the /q question answered No

// The exit status of a command-line run that ended with `outcome`.
int ExitStatusOf(RunOutcome outcome);

// Whether DISPLAY or WAYLAND_DISPLAY names a display.
bool HasDisplay();

// Runs start-up with `args` (the arguments after the program name) without any window:
// every message and question goes to `err`, each question answered at once. A command-line
// run (/e) runs its action here, and its outcome is the exit status. Any start that needs the main
// window prints why and gives ExitNeedsWindow; `hasDisplay` only chooses the explanation. "-h" or
// "--help" first prints the usage lines, named `programName`, to `out` and gives ExitOk.
int RunWithoutWindows(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      bool hasDisplay, const CServices& services, std::string_view programName);

} // namespace corvane
