// The service address setting's check.
#include "settings/ServiceAddressCheck.h"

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

} // namespace corvane
