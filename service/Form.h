// Form decoding (application/x-www-form-urlencoded) for the service: strict, so a request
// either decodes to exactly the fields it spells or is refused.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace pwxp {

using FormFields = std::map<std::string, std::string, std::less<>>;

// Decodes "name=value&name=value": "+" is a blank, "%" and two hexadecimal digits a byte.
// Refused (false, with the reason in `why`): an empty piece, a piece without "=", an empty
// name, a bad escape, and a name given twice.
bool ParseForm(std::string_view text, FormFields& fields, std::string& why);

// Decodes one name or value; false on a bad escape.
bool DecodeFormText(std::string_view text, std::string& out);

// Whether `text` is well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing beyond U+10FFFF.
bool IsUtf8(std::string_view text);

} // namespace pwxp
