// Program entry point: without a display the console takes the command line; with one the
// process becomes the program with windows beside this one, so that a run from cron or a
// terminal never loads the window toolkit.
#include "app/CommandLine.h"
#include "app/ConsoleRunner.h"
#include "platform/ProgramImage.h"
#include "platform/Services.h"

#include <clocale>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    if (corvane::IsVersionRequest({argv + 1, argv + argc})) {
        std::cout << corvane::VersionLine();
        return corvane::ExitOk;
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool hasDisplay = corvane::HasDisplay();
    // A preview prints its list in the terminal it was asked from.
    if (hasDisplay && !corvane::AsksForPreview(args)) {
        const std::string windows = corvane::ProgramBeside(corvane::WindowsProgramName);
        const std::error_code error =
            windows.empty() ? std::make_error_code(std::errc::no_such_file_or_directory)
                            : corvane::ReplaceProcess(windows, argv);
        std::cerr << "Corvane: the windows could not be started (" << corvane::WindowsProgramName
                  << ": " << error.message() << ").\n";
    }
    const corvane::CServices services = corvane::SystemServices();
    return corvane::RunWithoutWindows(args, std::cout, std::cerr, hasDisplay, services,
                                      corvane::ProgramName(argv[0]));
}
