// Form encoding (application/x-www-form-urlencoded) of the values the program sends to its
// web service.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Every byte except the letters A-Z and a-z, the digits and "-._~" becomes "%" and two
// upper-case hexadecimal digits; so "&", "=", "+", "%", blanks, line ends and every byte of a
// non-ASCII character are escaped and a value can never start or change another field.
std::string FormEncode(std::string_view value);

// "name=" followed by the encoded value.
std::string FormField(std::string_view name, std::string_view value);

} // namespace corvane
