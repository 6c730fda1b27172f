// System facts on Linux: uname, /etc/passwd, the environment, /proc/self/exe, CLOCK_MONOTONIC.
#include "platform/SystemInfo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <limits.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace corvane {
namespace {

// The effective user's line of /etc/passwd ("name:password:uid:gid:comment:home:shell"), read
// directly rather than through getpwuid_r: the console program is linked statically, where the
// C library's name services would need its shared modules of the same version at run time.
bool PasswdEntry(std::string& name, std::string& home) {
    // The "e" mode letter is glibc's close-on-exec flag, so child processes do not inherit the
    // descriptor.
    std::FILE* file = std::fopen("/etc/passwd", "re");
    if (!file)
        return false;
    const std::string uid = std::to_string(geteuid());
    char* line = nullptr;
    size_t capacity = 0;
    bool found = false;
    // getline grows line as needed; it is freed once after the loop, and the first matching line
    // ends the search.
    while (!found && getline(&line, &capacity, file) > 0) {
        std::string_view fields[7];
        std::string_view rest(line);
        if (rest.ends_with('\n'))
            rest.remove_suffix(1);
        size_t count = 0;
        // Splits into at most seven fields; anything after a seventh colon is dropped.
        while (count < 7) {
            const size_t colon = rest.find(':');
            fields[count++] = rest.substr(0, colon);
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
        // A line needs at least six fields to carry the home folder; the uid must match as text,
        // so "01000" would not match 1000.
        if (count >= 6 && fields[2] == uid) {
            name = fields[0];
            home = fields[5];
            found = true;
        }
    }
    std::free(line);
    std::fclose(file);
    return found;
}

std::string EnvOr(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

uint32_t LeadingNumber(const char*& text) {
    uint32_t value = 0;
    while (*text >= '0' && *text <= '9')
        value = value * 10 + static_cast<uint32_t>(*text++ - '0');
    return value;
}

} // namespace

std::string HostName() {
    char buffer[HOST_NAME_MAX + 1] = {};
    // Passing one byte less than the zeroed buffer keeps a terminating NUL even when the name is
    // truncated.
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    std::string name = buffer;
    // "alpha.lan" gives "alpha"; a name without a dot stays whole.
    return name.substr(0, name.find('.'));
}

std::string UserName() {
    std::string name, home;
    if (PasswdEntry(name, home) && !name.empty())
        return name;
    // USER wins over LOGNAME; both unset or empty give "".
    return EnvOr("USER", EnvOr("LOGNAME", ""));
}

std::string ProfilesFolder() {
    return "/home";
}

std::string UserProfileFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    std::string name, home;
    // The result is ignored: with no matching line, home stays empty.
    PasswdEntry(name, home);
    return home;
}

std::string CommonProfileFolder() {
    return "/etc/skel";
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string ExpandEnvironment(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find('%', pos);
        // Without an opening or a closing percent sign the rest is copied as it is; "50% off"
        // comes back unchanged.
        size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
        if (close == std::string_view::npos) {
            result.append(text.substr(pos));
            break;
        }
        result.append(text.substr(pos, open - pos));
        std::string name(text.substr(open + 1, close - open - 1));
        // "%%" gives an empty name, which is never looked up, so "a%%b" stays "a%%b".
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value)
            result.append(value);
        else
            result.append(text.substr(open, close - open + 1));
        // Scanning resumes after the closing sign, so that sign never opens the next name: "%A%B%"
        // with A set expands A and keeps "B%".
        pos = close + 1;
    }
    return result;
}

std::string ProgramPath() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink adds no NUL; a length equal to the buffer size may mean truncation, so the
        // buffer doubles and the call repeats.
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

OsVersionInfo OsVersion() {
    utsname names{};
    if (uname(&names) != 0)
        return {};
    const char* text = names.release;
    OsVersionInfo version;
    version.Major = LeadingNumber(text);
    // "6.1.0" gives 6.1; without a dot after Major, Minor stays 0.
    if (*text == '.') {
        ++text;
        version.Minor = LeadingNumber(text);
    }
    return version;
}

int32_t TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Keeps the low 32 bits, then reads them as signed: 2^31 ms shows as -2^31, and 2^32 + 100 ms
    // as 100.
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

std::string ErrnoText(int code) {
    // strerrordesc_np tells a known code from an unknown one; strerror_r gives the text in
    // the user's language.
    if (!strerrordesc_np(code))
        return {};
    char buffer[256] = {};
    // Built from the returned pointer, not from buffer: the GNU strerror_r may return a static
    // text and leave buffer untouched.
    return strerror_r(code, buffer, sizeof buffer);
}

int64_t Now() {
    return static_cast<int64_t>(std::time(nullptr));
}

} // namespace corvane
