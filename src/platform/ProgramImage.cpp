// Finding the program's sibling files and replacing the process image on Linux (execv).
#include "platform/ProgramImage.h"

#include "platform/SystemInfo.h"

#include <cerrno>

#include <unistd.h>

namespace corvane {

std::string ProgramBeside(const std::string& name) {
    const std::string self = ProgramPath();
    const std::size_t slash = self.rfind('/');
    if (slash == std::string::npos)
        return {};
    std::string path = self.substr(0, slash + 1) + name;
    return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

std::error_code ReplaceProcess(const std::string& path, char** argv) {
    ::execv(path.c_str(), argv);
    return {errno, std::generic_category()};
}

} // namespace corvane
