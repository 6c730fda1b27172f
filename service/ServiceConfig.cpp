// Reading the service's configuration.
#include "ServiceConfig.h"

namespace pwxp {
namespace {

// Strips blanks, tabs and carriage returns at both ends, so lines with CRLF endings read the same
// as others. An all-blank text becomes empty.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Accepts at most 32 characters of letters, digits, "." and "-": "1.3.1" passes, "1.3 beta" does
// not.
bool IsVersionText(const std::string& text) {
    if (text.empty() || text.size() > 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              c == '.' || c == '-'))
            return false;
    return true;
}

Release ParseRelease(const std::string& value) {
    Release release;
    const size_t first = value.find('|');
    // Without a first "|" there is no second one either, so a bare version keeps an empty date and
    // empty notes.
    const size_t second = first == std::string::npos ? first : value.find('|', first + 1);
    release.Version = Trim(value.substr(0, first));
    if (first != std::string::npos)
        release.Date = Trim(value.substr(first + 1, second - first - 1));
    if (second != std::string::npos)
        release.Notes = Trim(value.substr(second + 1));
    return release;
}

} // namespace

bool ReadServiceConfig(std::istream& in, ServiceConfig& config, std::string& why) {
    // Starts from an empty configuration, so nothing from an earlier call survives. On failure,
    // the keys read so far remain.
    config = {};
    std::string line;
    int number = 0;
    // number counts every line, blank and comment lines included, so a reported line number
    // matches the file.
    while (std::getline(in, line)) {
        ++number;
        const std::string text = Trim(line);
        if (text.empty() || text.front() == '#')
            continue;
        const size_t equals = text.find('=');
        if (equals == std::string::npos) {
            why = "line " + std::to_string(number) + ": no '='";
            return false;
        }
        const std::string key = Trim(text.substr(0, equals));
        const std::string value = Trim(text.substr(equals + 1));
        // A repeated latest_version or database keeps its last value, while history and support
        // lines accumulate in file order.
        if (key == "latest_version")
            config.LatestVersion = value;
        else if (key == "database")
            config.Database = value;
        else if (key == "history")
            config.History.push_back(ParseRelease(value));
        else if (key == "support")
            config.Support.push_back(value);
        else {
            why = "line " + std::to_string(number) + ": unknown key '" + key + "'";
            return false;
        }
    }
    // The check runs after all lines are read, so latest_version may appear anywhere in the file.
    if (!IsVersionText(config.LatestVersion)) {
        why = "latest_version is missing or not a version";
        return false;
    }
    return true;
}

} // namespace pwxp
