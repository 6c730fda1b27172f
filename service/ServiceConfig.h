// The service's configuration: a text file of "key = value" lines ("#" starts a comment),
// named by the environment variable PWXP_CONFIG.
//   latest_version = 1.3.1                    the newest version, announced to every client
//   database = /var/lib/corvane/feedback.db   where feedback is stored (SQLite)
//   history = 1.3.1 | December 2026 | text    one line per release, newest first (repeatable)
//   support = text                            a paragraph of the support page (repeatable)
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace pwxp {

struct Release {
    std::string Version;
    std::string Date;
    std::string Notes;
};

struct ServiceConfig {
    std::string LatestVersion;
    std::string Database;
    std::vector<Release> History;
    std::vector<std::string> Support;
};

// Reads the configuration; false with the reason in `why` for an unknown key, a line without
// "=" or a latest version that is not made of letters, digits, "." and "-".
bool ReadServiceConfig(std::istream& in, ServiceConfig& config, std::string& why);

} // namespace pwxp
