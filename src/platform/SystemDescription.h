// What the program tells its maker about the system it runs on (the feedback form): the
// kernel's release and build text from uname, and the language of the user's locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

struct KernelDescription {
    uint32_t Major = 0;
    uint32_t Minor = 0;
    uint32_t Patch = 0;
    std::string Release; // uname -r, e.g. "6.1.0-13-amd64"
    std::string Build;   // uname -v, e.g. "#1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 (2023-09-29)"
};

// Splits a release text such as "6.1.0-13-amd64" into its three leading numbers; missing
// numbers are 0.
KernelDescription ParseKernelRelease(std::string_view release);

// The running kernel's description.
KernelDescription DescribeKernel();

// The language part of a locale name: "de_CH" for "de_CH.UTF-8@euro", "C" for "" or "POSIX".
std::string LocaleLanguage(std::string_view localeName);

// The user's language for messages: the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty, through LocaleLanguage.
std::string UserLocaleLanguage();

} // namespace corvane
