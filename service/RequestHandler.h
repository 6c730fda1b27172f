// One CGI request of the service: reads and checks the form, dispatches on "Action" and makes
// the answer. Malformed input is answered with a 4xx status and changes nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>

namespace pwxp {

// Largest request body and query string accepted.
inline constexpr std::size_t kMaxBodyBytes = 256 * 1024;
inline constexpr std::size_t kMaxQueryBytes = 8 * 1024;

// What the web server tells a CGI program, from its environment.
struct CgiRequest {
    std::string Method;
    std::string QueryString;
    std::string ContentType;
    std::optional<std::string> ContentLength; // unset when the server gave none
    std::string RemoteAddr;
    std::istream* Body = nullptr;
};

struct CgiResponse {
    int Status = 200;
    std::string ContentType = "text/html; charset=utf-8";
    std::string Body;
    // For the web server's error log: why a request failed on our side.
    std::string LogText;
};

// Where the configuration is read from (the file named by PWXP_CONFIG); a test hands in its
// own. The time is the UTC time stored with a feedback.
struct ServiceEnvironment {
    std::string ConfigPath;
    std::function<std::string()> UtcNow;
};

CgiResponse HandleRequest(const CgiRequest& request, const ServiceEnvironment& environment);

// The status line's reason text ("Bad Request"...).
const char* StatusReason(int status);

} // namespace pwxp
