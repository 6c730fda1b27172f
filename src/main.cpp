// Program entry point: hands the command line to the application object.
#include "app/ConsoleRunner.h"
#include "platform/Services.h"

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const std::vector<std::string> args(argv + 1, argv + argc);
    const corvane::CServices services = corvane::SystemServices();
    return corvane::RunWithoutWindows(args, std::cerr, corvane::HasDisplay(), services);
}
