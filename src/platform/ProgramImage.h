// The program's two files: the console program and, beside it, the one with the windows,
// which the console program becomes when there is a display.
#pragma once

#include <string>
#include <system_error>

namespace corvane {

// The file name of the program with windows, in the console program's folder.
inline constexpr const char* WindowsProgramName = "corvane-gui";
// The file name of the console program, in the same folder.
inline constexpr const char* ConsoleProgramName = "corvane";

// The executable file `name` in the running program's folder, or "" when there is none.
std::string ProgramBeside(const std::string& name);

// Replaces this process by the program `path` with the same arguments (argv[0] included) and
// environment. Returns only when that fails, with the reason.
std::error_code ReplaceProcess(const std::string& path, char** argv);

} // namespace corvane
