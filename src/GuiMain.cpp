// Entry point of the program with windows, which the console program becomes when there is a
// display. Started without one, it takes the command line on the console as that one would.
#include "app/CommandLine.h"
#include "app/ConsoleRunner.h"
#include "gui/GuiRunner.h"
#include "platform/ProgramImage.h"
#include "platform/Services.h"

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (corvane::IsVersionRequest(args)) {
        std::cout << corvane::VersionLine();
        return corvane::ExitOk;
    }
    corvane::CServices services = corvane::SystemServices();
    // Autostart and the session file type start the console program, which picks.
    if (std::string console = corvane::ProgramBeside(corvane::ConsoleProgramName); !console.empty())
        services.ProgramPath = std::move(console);
    if (corvane::HasDisplay())
        return corvane::gui::RunWithWindows(argc, argv, args, services);
    return corvane::RunWithoutWindows(args, std::cout, std::cerr, false, services,
                                      corvane::ProgramName(argv[0]));
}
