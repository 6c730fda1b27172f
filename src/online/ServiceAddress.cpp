// Addresses of the program's web service.
#include "online/ServiceAddress.h"

#include "app/Version.h"
#include "online/FormEncoding.h"

namespace corvane {

bool IsServiceAddress(std::string_view address) {
    std::string_view rest;
    if (address.starts_with("https://"))
        rest = address.substr(8);
    else if (address.starts_with("http://"))
        rest = address.substr(7);
    else
        return false;
    if (rest.ends_with('/'))
        rest.remove_suffix(1);
    if (rest.empty())
        return false;
    for (char c : rest) {
        const auto byte = static_cast<unsigned char>(c);
        const bool allowed = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                             (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == ':' ||
                             c == '[' || c == ']';
        if (!allowed)
            return false;
    }
    return rest.front() != ':';
}

std::string ServiceUrl(std::string_view serviceAddress) {
    if (serviceAddress.ends_with('/'))
        serviceAddress.remove_suffix(1);
    return std::string(serviceAddress) + kServicePath;
}

std::string OnlineSupportUrl(std::string_view serviceAddress) {
    return ServiceUrl(serviceAddress) + "?" + FormField("Action", "OnlineSupport") + "&" +
           FormField("Protocol", kServiceProtocol) + "&" +
           FormField("Application", kServiceApplication) + "&" +
           FormField("Version", ReleaseVersion);
}

} // namespace corvane
