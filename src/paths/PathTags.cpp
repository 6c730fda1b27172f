// Path tags: environment variables, then <TAG>s in a fixed order, all time tags from one
// reading of the clock.
#include "paths/PathTags.h"

#include "platform/Clock.h"

#include "paths/Format.h"
#include "platform/SystemInfo.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <optional>
#include <string_view>

namespace corvane {
namespace {

// Replaces every occurrence of `tag`; the value is computed only when the tag occurs. An
// empty value from a failed query keeps the tag as typed. Scanning goes on after each
// inserted value, so a value is never expanded by its own tag.
void ReplaceTag(std::string& text, std::string_view tag, const std::function<std::string()>& value,
                bool keepWhenEmpty = false) {
    std::size_t at = text.find(tag);
    if (at == std::string::npos)
        return;
    const std::string replacement = value();
    if (replacement.empty() && keepWhenEmpty)
        return;
    for (; at != std::string::npos; at = text.find(tag, at + replacement.size()))
        text.replace(at, tag.size(), replacement);
}

// The first character upper-cased by the current locale's multibyte rules, the rest as is.
std::string CapitaliseFirst(const std::string& text) {
    std::mbstate_t state{};
    wchar_t first = 0;
    const std::size_t length = std::mbrtowc(&first, text.data(), text.size(), &state);
    if (length == 0 || length > text.size())
        return text;
    char upper[MB_LEN_MAX];
    std::mbstate_t outState{};
    const std::size_t upperLength = std::wcrtomb(
        upper, static_cast<wchar_t>(std::towupper(static_cast<wint_t>(first))), &outState);
    if (upperLength == static_cast<std::size_t>(-1))
        return text;
    return std::string(upper, upperLength) + text.substr(length);
}

std::string Expand(const std::string& input, const std::function<std::int64_t()>& clock) {
    if (input.find_first_of("<%") == std::string::npos)
        return input;
    std::string text = ExpandEnvironment(input);

    std::optional<std::int64_t> now;
    auto timeTag = [&](const char* pattern, bool capitalise = false) {
        return [&, pattern, capitalise] {
            if (!now)
                now = clock();
            const std::string value = FormatTime(*now, pattern);
            return capitalise ? CapitaliseFirst(value) : value;
        };
    };

    ReplaceTag(text, "<COMPUTER>", HostName, true);
    ReplaceTag(text, "<USER>", UserName, true);
    ReplaceTag(text, "<YEAR>", timeTag("%Y"));
    ReplaceTag(text, "<MONTH>", timeTag("%m"));
    ReplaceTag(text, "<MONTHNAME>", timeTag("%B", true));
    ReplaceTag(text, "<DAY>", timeTag("%d"));
    ReplaceTag(text, "<WEEKDAY>", timeTag("%A", true));
    ReplaceTag(text, "<WEEKNUMBER>", timeTag("%W"));
    ReplaceTag(text, "<HOUR12>", timeTag("%I"));
    ReplaceTag(text, "<AMPM>", timeTag("%p"));
    ReplaceTag(text, "<HOUR24>", timeTag("%H"));
    ReplaceTag(text, "<MINUTE>", timeTag("%M"));
    ReplaceTag(text, "<PROFILE>", ProfilesFolder, true);
    ReplaceTag(text, "<USERPROFILE>", UserProfileFolder, true);
    ReplaceTag(text, "<COMMONPROFILE>", CommonProfileFolder, true);
    return text;
}

} // namespace

std::string ExpandPathTags(const std::string& text) {
    return Expand(text, Now);
}

std::string ExpandPathTags(const std::string& text, std::int64_t now) {
    return Expand(text, [now] { return now; });
}

std::string ExpandPathTags(const std::string& text, const CClock& clock) {
    return Expand(text, [&clock] { return clock.Now(); });
}

} // namespace corvane
