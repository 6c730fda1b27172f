// Addresses of the program's web service.
#include "online/ServiceAddress.h"

#include "online/FormEncoding.h"
#include "platform/Version.h"

namespace corvane {

std::string ServiceUrl(std::string_view serviceAddress) {
    if (serviceAddress.ends_with('/'))
        serviceAddress.remove_suffix(1);
    return std::string(serviceAddress) + kServicePath;
}

std::string OnlineSupportUrl(std::string_view serviceAddress) {
    // These are the four fields of the update check body with Action set to OnlineSupport instead,
    // each value form-encoded and sent as a query string for the browser.
    return ServiceUrl(serviceAddress) + "?" + FormField("Action", "OnlineSupport") + "&" +
           FormField("Protocol", kServiceProtocol) + "&" +
           FormField("Application", kServiceApplication) + "&" +
           FormField("Version", ReleaseVersion);
}

} // namespace corvane
