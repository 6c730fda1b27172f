// Strict form decoding.
#include "Form.h"

namespace pwxp {
namespace {

// Maps one hexadecimal digit, in either letter case, to 0..15 and anything else to -1, so the
// caller can test both digits with one sign check.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool DecodeFormText(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // A "%" needs two more characters after it. With a size of 5, a "%" at index 3 has
            // only one, since 3 + 2 = 5 is not below the size, so the text is refused instead of
            // being copied literally.
            if (i + 2 >= text.size())
                return false;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            // "%4A" gives 4 * 16 + 10 = 74, the byte "J". Any byte can come out, NUL included, and
            // HasExactly checks the decoded values for NUL and UTF-8 afterwards.
            out += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own increment passes the "%".
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The range of the second byte narrows for the leads that could start an overlong
        // form, a surrogate or a code point beyond U+10FFFF.
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // Guards the reads below: a lead that announces more bytes than remain is refused before
        // any index past the end is touched.
        if (text.size() - i < length)
            return false;
        // Example: E0 80 80 would be an overlong NUL, and its second byte 80 falls below the
        // narrowed low bound A0.
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high)
            return false;
        for (size_t k = 2; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < 0x80 || next > 0xBF)
                return false;
        }
        i += length;
    }
    return true;
}

bool ParseForm(std::string_view text, FormFields& fields, std::string& why) {
    fields.clear();
    while (true) {
        // The last piece has no "&", so end is npos and substr takes the rest of the text.
        const size_t end = text.find('&');
        const std::string_view piece = text.substr(0, end);
        const size_t equals = piece.find('=');
        // An empty text, a trailing "&" and "&&" all produce an empty piece, and each of them
        // refuses the whole form.
        if (piece.empty()) {
            why = "empty field";
            return false;
        }
        if (equals == std::string_view::npos) {
            why = "field without '='";
            return false;
        }
        std::string name;
        std::string value;
        if (!DecodeFormText(piece.substr(0, equals), name) ||
            !DecodeFormText(piece.substr(equals + 1), value)) {
            why = "bad escape";
            return false;
        }
        if (name.empty()) {
            why = "field without a name";
            return false;
        }
        // Names are compared after decoding, so "a=1&%61=2" is refused as a name given twice.
        if (!fields.emplace(std::move(name), std::move(value)).second) {
            why = "field given twice";
            return false;
        }
        if (end == std::string_view::npos)
            return true;
        text.remove_prefix(end + 1);
    }
}

} // namespace pwxp
