// A small writer of JSON text.
#include "app/JsonText.h"

namespace corvane {
namespace {

// The length of the valid UTF-8 sequence at `at`, or 0 when the bytes there are not one
// (overlong forms, surrogates and values above U+10FFFF included).
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    // Lead bytes 0xC2–0xDF start a two-byte sequence, 0xE0–0xEF a three-byte one and 0xF0–0xF4 a
    // four-byte one. Any other lead byte cannot begin valid UTF-8 and gives 0.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected before any continuation byte past the
    // end is read.
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by length, this holds the lowest value each length may encode. Example: E0 80 80
    // decodes to 0, which is below 0x800, so it is rejected as overlong.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string JsonString(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        // A valid sequence is copied unchanged. A bad lead byte consumes only itself and emits
        // U+FFFD, so the byte after it is checked afresh.
        if (c >= 0x80) {
            const std::size_t length = Utf8Length(text, at);
            if (length == 0) {
                out += "\xEF\xBF\xBD"; // U+FFFD for the byte that is not UTF-8
                ++at;
            } else {
                out.append(text.substr(at, length));
                at += length;
            }
            continue;
        }
        ++at;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

void CJsonWriter::NewLine() {
    Out += '\n';
    Out.append(static_cast<std::size_t>(Depth) * 2, ' ');
}

// A value right after its key stays on the key's line. A top-level value gets nothing before it.
// Inside a container each item gets a comma, except the first, then a new line at the current
// depth.
void CJsonWriter::BeforeValue() {
    if (AfterKey) {
        AfterKey = false;
        return;
    }
    if (Depth == 0)
        return;
    if (!First)
        Out += ',';
    First = false;
    NewLine();
}

void CJsonWriter::BeginObject() {
    BeforeValue();
    Out += '{';
    ++Depth;
    First = true;
}

void CJsonWriter::BeginArray() {
    BeforeValue();
    Out += '[';
    ++Depth;
    First = true;
}

// An empty container closes right after its opening bracket, as "{}". A filled one closes on its
// own line at the outer depth. First is then cleared so that the next sibling gets a comma.
void CJsonWriter::Close(char bracket) {
    --Depth;
    if (!First)
        NewLine();
    Out += bracket;
    First = false;
    if (Depth == 0)
        Out += '\n';
}

void CJsonWriter::EndObject() {
    Close('}');
}

void CJsonWriter::EndArray() {
    Close(']');
}

// BeforeValue places the comma and line break before the name. AfterKey then makes the value
// follow ": " directly.
void CJsonWriter::Key(std::string_view name) {
    BeforeValue();
    Out += JsonString(name) + ": ";
    AfterKey = true;
}

void CJsonWriter::String(std::string_view text) {
    BeforeValue();
    Out += JsonString(text);
}

void CJsonWriter::Number(std::int64_t value) {
    BeforeValue();
    Out += std::to_string(value);
}

void CJsonWriter::Boolean(bool value) {
    BeforeValue();
    Out += value ? "true" : "false";
}

} // namespace corvane
