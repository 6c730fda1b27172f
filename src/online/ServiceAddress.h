// The program's web service: the request path, the fixed request values and the addresses
// built from the service address setting (scheme, host and port, e.g.
// "https://corvane.marrowfield.example" or "http://127.0.0.1:8080").
#pragma once

#include "settings/ServiceAddressCheck.h"

#include <string>
#include <string_view>

namespace corvane {

inline constexpr const char* kServicePath = "/cgi-bin/pwxp.cgi";
// The version of the request format.
inline constexpr const char* kServiceProtocol = "1.0";
inline constexpr const char* kServiceApplication = "Corvane";
inline constexpr const char* kFormContentType = "Content-Type: application/x-www-form-urlencoded";

// The address of the service program: the service address without a trailing "/", then the
// path.
std::string ServiceUrl(std::string_view serviceAddress);

// The support page the "Online Support" command opens in the user's browser.
std::string OnlineSupportUrl(std::string_view serviceAddress);

} // namespace corvane
