// System facts: host and user names, profile folders, environment expansion, the program's
// own path, the kernel version, clocks and errno texts. Plain functions, callable from any
// thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// The host name up to its first ".", or "" when the system gives none.
std::string HostName();

// The account name of the effective user (its line in /etc/passwd, else $USER / $LOGNAME, else
// "").
std::string UserName();

// The folder that holds the users' home folders: "/home".
std::string ProfilesFolder();

// The current user's home folder: $HOME, else the folder of its line in /etc/passwd.
std::string UserProfileFolder();

// The folder new home folders are copied from: "/etc/skel".
std::string CommonProfileFolder();

// The value of the environment variable `name`; "" when it is not set.
std::string EnvironmentValue(const char* name);

// Replaces each %NAME% by the value of the environment variable NAME. A name that is not
// defined (and the empty name of "%%") stays as typed, both percent signs included, and the
// scan goes on after its closing "%"; a "%" without a closing one stays as it is.
std::string ExpandEnvironment(std::string_view text);

// Full path of the running program (/proc/self/exe).
std::string ProgramPath();

struct OsVersionInfo {
    uint32_t Major = 0;
    uint32_t Minor = 0;
};

// The kernel's version from uname, e.g. 6.1 for "6.1.0-13-amd64".
OsVersionInfo OsVersion();

// Monotonic clock in milliseconds, wrapping as a signed 32-bit value.
int32_t TickCount();

// The system's text for an errno value (thread-safe), or "" when the system has none for it.
std::string ErrnoText(int code);

// Current calendar time in seconds since 1970-01-01 00:00:00 UTC.
int64_t Now();

} // namespace corvane
