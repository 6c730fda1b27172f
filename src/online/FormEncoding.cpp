// Form encoding of request values.
#include "online/FormEncoding.h"

namespace corvane {
namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

// Each byte is encoded on its own, so a multi-byte UTF-8 character becomes several %XX groups. A
// blank becomes "%20", not '+'. For example, "a b&" becomes "a%20b%26".
std::string FormEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char byte : value) {
        const auto c = static_cast<unsigned char>(byte);
        if (IsUnreserved(c)) {
            out += byte;
            continue;
        }
        out += '%';
        // The high nibble comes first, then the low nibble, so '&' (0x26) is written as "%26".
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

// Only the value is encoded. The name is copied unchanged.
std::string FormField(std::string_view name, std::string_view value) {
    std::string field(name);
    field += '=';
    field += FormEncode(value);
    return field;
}

} // namespace corvane
