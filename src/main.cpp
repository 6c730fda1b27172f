// Program entry point: with a display the windows take the command line, without one the
// console does.
#include "app/ConsoleRunner.h"
#include "gui/GuiRunner.h"
#include "platform/Services.h"

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const std::vector<std::string> args(argv + 1, argv + argc);
    const corvane::CServices services = corvane::SystemServices();
    if (corvane::HasDisplay())
        return corvane::gui::RunWithWindows(argc, argv, args, services);
    return corvane::RunWithoutWindows(args, std::cerr, false, services);
}
