// Display formatting: sizes, shortened texts, error texts, folder names, times, durations.
#include "paths/Format.h"

#include "platform/CalendarTime.h"
#include "platform/SystemInfo.h"
#include "platform/Volume.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace corvane {
namespace {

// Uses a 64-byte buffer, and snprintf cuts off anything longer. Even the largest count, about
// 16777216 TB, fits easily.
std::string Printf(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

void TrimTrailingSpace(std::string& text) {
    while (!text.empty() && std::strchr(" \t\r\n\f\v", text.back()))
        text.pop_back();
}

} // namespace

std::string FormatTextV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // The first pass, on a copy, only measures the length. A va_list can be used only once, so the
    // second pass needs the original args.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative result (an encoding error) and an empty result both give an empty string.
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    // size + 1 lets vsnprintf write its closing null into the string's own terminator slot.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatTextV(format, args);
    va_end(args);
    return text;
}

std::string FormatSize(std::uint64_t bytes) {
    constexpr std::uint64_t kB = 1024, MB = kB << 10, GB = MB << 10, TB = GB << 10;
    if (bytes == 0)
        return "-";
    if (bytes < kB)
        return std::to_string(bytes) + " bytes";
    // Converted unsigned: a signed conversion would show counts from 2^63 on as negative.
    const double n = static_cast<double>(bytes);
    // The unit is chosen from the raw byte count: 1536 is below MB, so it prints "1.50 kB".
    if (bytes < MB)
        return Printf("%.2f kB", n * (1.0 / kB));
    if (bytes < GB)
        return Printf("%.2f MB", n * (1.0 / MB));
    if (bytes < TB)
        return Printf("%.2f GB", n * (1.0 / GB));
    return Printf("%.2f TB", n * (1.0 / TB));
}

std::string ShortenText(std::string_view text, std::int32_t limit) {
    // Widened to 64 bits before comparing. A text of exactly `limit` bytes is shortened, and a
    // negative limit leaves just "...".
    if (static_cast<std::int64_t>(text.size()) < limit)
        return std::string(text);
    // For limit 10, tail is 8 and head is 2. A 20-byte text keeps bytes 0-1 and 12-19, which gives
    // 13 bytes with the "...".
    const auto tail = static_cast<std::size_t>(std::max(0, static_cast<int>(limit * 0.8)));
    const auto head = static_cast<std::size_t>(std::max(0, static_cast<int>(limit * 0.2)));
    std::string result(text.substr(0, head));
    result += "...";
    result += text.size() <= tail ? text : text.substr(text.size() - tail);
    return result;
}

std::string SystemErrorText(int code) {
    std::string text = ErrnoText(code);
    TrimTrailingSpace(text);
    // Used when the system text is empty, or is only white space that was trimmed away.
    return text.empty() ? "Operation failed." : text;
}

std::string FolderDisplayName(std::string_view path) {
    if (path.empty())
        throw std::invalid_argument("FolderDisplayName: empty path");
    // Trailing slashes are removed first, so "/a/b/" and "/a/b" give the same name, and a path
    // made only of slashes counts as the root.
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    if (path.empty())
        return "/Root " + DriveTypeLabel("/");
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(path);
    // The substring starts at the last slash, so the name keeps its leading "/".
    return std::string(path.substr(slash));
}

std::string FormatTime(std::int64_t time, std::string_view pattern) {
    const std::optional<std::tm> local = LocalFields(time);
    // If LocalFields cannot convert the time, the result is an empty text.
    return local ? FormatFields(*local, pattern) : std::string();
}

std::string FormatDateTime(std::int64_t time) {
    return FormatTime(time, "%x") + " " + FormatTime(time, "%X");
}

std::string FormatElapsed(std::int64_t seconds, std::string_view pattern) {
    auto twoDigits = [](std::int64_t value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%02" PRId64, value);
        return std::string(buffer);
    };
    std::string result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            result += pattern[i];
            continue;
        }
        // A lone "%" at the end of the pattern is dropped.
        if (++i == pattern.size())
            break;
        switch (pattern[i]) {
        case 'D':
            // Days are not reduced, while hours wrap at 24: 90000 seconds gives %D as 1 and %H as
            // "01".
            result += std::to_string(seconds / 86400);
            break;
        case 'H':
            result += twoDigits(seconds / 3600 % 24);
            break;
        case 'M':
            result += twoDigits(seconds / 60 % 60);
            break;
        case 'S':
            result += twoDigits(seconds % 60);
            break;
        case '%':
            result += '%';
            break;
        default:
            break;
        }
    }
    return result;
}

} // namespace corvane
