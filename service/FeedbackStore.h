// Where the service keeps the feedback it receives: one SQLite table, written with bound
// parameters only.
#pragma once

#include <array>
#include <string>

namespace pwxp {

// The form's fields as the client names them; the table's columns carry the same names.
inline constexpr std::array<const char*, 13> kFeedbackFields = {
    "Protocol",   "app_name", "app_version", "ostype", "version", "build",  "langid",
    "additional", "about",    "problem",     "used",   "email",   "comment"};

struct StoredFeedback {
    std::string Received;   // UTC, "YYYY-MM-DD HH:MM:SS"
    std::string RemoteAddr; // the client's address as the web server saw it
    std::array<std::string, kFeedbackFields.size()> Values;
};

// Appends one feedback to the database at `path` (created with its table when missing).
// False with the reason in `why` when the database cannot be opened or written.
bool StoreFeedback(const std::string& path, const StoredFeedback& feedback, std::string& why);

} // namespace pwxp
