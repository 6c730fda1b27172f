// Text forms of byte counts, long paths, system errors, folder names, times and durations.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// A message built by printf rules; empty when the format cannot be applied.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatTextV(const char* format, va_list args);

// "-" for 0, "N bytes" below 1024, else two decimals of "kB", "MB", "GB" or "TB" (powers of
// 1024), e.g. "465.82 MB".
std::string FormatSize(std::uint64_t bytes);

// The text unchanged when it has fewer than `limit` bytes; otherwise its first
// trunc(limit * 0.2) and last trunc(limit * 0.8) bytes joined by "...".
std::string ShortenText(std::string_view text, std::int32_t limit);

// The system's message for an errno value, without trailing white space;
// "Operation failed." for a value the system has no message for.
std::string SystemErrorText(int code);

// The name a folder is shown and backed up under: "/Root [Fixed Drive]" (with the drive-type
// label of "/") for the root, "/" + the last component otherwise ("/home/ann/Docs/" gives
// "/Docs"); a path without any "/" is returned whole. Throws std::invalid_argument for an
// empty path.
std::string FolderDisplayName(std::string_view path);

// Local time of `time` (seconds since 1970 UTC) formatted by strftime `pattern`, at most 128
// bytes; empty when the conversion or the formatting fails.
std::string FormatTime(std::int64_t time, std::string_view pattern);

// Local date and time in the user's regional format: strftime "%x", one blank, "%X".
std::string FormatDateTime(std::int64_t time);

// A duration by `pattern`: %D whole days, %H hours within the day, %M minutes, %S seconds
// (the last three two digits), %% a percent sign; any other %x pair produces nothing.
// FormatElapsed(3661, "%H:%M:%S") gives "01:01:01".
std::string FormatElapsed(std::int64_t seconds, std::string_view pattern);

} // namespace corvane
