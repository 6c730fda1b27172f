// Kernel release and build from uname; the user's locale from the environment.
#include "platform/SystemDescription.h"

#include <sys/utsname.h>

#include <cstdlib>

namespace corvane {
namespace {

// Consumes every leading digit; past 100000000 further digits are skipped, not added, so the value
// stays below 10^9 and never wraps. No digit gives 0.
uint32_t TakeNumber(std::string_view& text) {
    uint32_t value = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        if (value < 100000000u)
            value = value * 10 + static_cast<uint32_t>(text.front() - '0');
        text.remove_prefix(1);
    }
    return value;
}

} // namespace

// "6.1.0-13-amd64" gives 6, 1, 0; "5.10" gives 5, 10, 0; "6-rc" stops after Major because no dot
// follows. Release keeps the whole text.
KernelDescription ParseKernelRelease(std::string_view release) {
    KernelDescription kernel;
    kernel.Release = std::string(release);
    std::string_view rest = release;
    uint32_t* parts[] = {&kernel.Major, &kernel.Minor, &kernel.Patch};
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            if (rest.empty() || rest.front() != '.')
                break;
            rest.remove_prefix(1);
        }
        *parts[i] = TakeNumber(rest);
    }
    return kernel;
}

KernelDescription DescribeKernel() {
    utsname names{};
    // On failure every number is 0 and both texts are empty.
    if (uname(&names) != 0)
        return {};
    KernelDescription kernel = ParseKernelRelease(names.release);
    kernel.Build = names.version;
    return kernel;
}

std::string LocaleLanguage(std::string_view localeName) {
    // Without '.' or '@' find gives npos and the whole name is kept.
    const size_t end = localeName.find_first_of(".@");
    std::string_view language = localeName.substr(0, end);
    if (language.empty() || language == "POSIX")
        return "C";
    return std::string(language);
}

std::string UserLocaleLanguage() {
    // LC_ALL is checked first, so it overrides the other two.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return LocaleLanguage(value);
    }
    // None set: the empty name maps to "C".
    return LocaleLanguage("");
}

} // namespace corvane
