#include "gui/GuiRunner.h"

#include "app/ConsoleRunner.h"

#include <QApplication>

#include <iostream>

namespace corvane::gui {

int RunWithWindows(int& argc, char** argv, const std::vector<std::string>& args,
                   const CServices& services) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Corvane");
    QApplication::setOrganizationName("Marrowfield");
    return RunWithoutWindows(args, std::cerr, /*hasDisplay=*/true, services);
}

} // namespace corvane::gui
