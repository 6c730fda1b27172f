// The registry's in-memory form and its text form (a registry export, UTF-8).
#include "platform/RegistryTree.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace corvane {
namespace {

// The header that Format writes and the first of the two headers ParseReadable accepts; the older
// header is only read, never written.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";
// The only root names allowed at the start of a key path. HasKnownRoot compares them without
// regard to case, so "hkey_users" matches too.
constexpr std::array<std::string_view, 5> kRoots = {"HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT",
                                                    "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                                    "HKEY_CURRENT_CONFIG"};
// FormatHex breaks a hex value after every 25 bytes with a backslash continuation, and
// LogicalLines joins the pieces again on reading.
constexpr size_t kBytesPerHexLine = 25;

// Lowers ASCII letters only. All other bytes, including those of multi-byte UTF-8 characters, stay
// as they are and so compare exactly.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Returns the text up to the first backslash, or the whole path when there is none. A path that
// starts with a backslash gives an empty root.
std::string_view RootOf(std::string_view path) {
    return path.substr(0, path.find('\\'));
}

// `path` is `parent` or lies below it.
bool IsAtOrBelow(std::string_view path, std::string_view parent) {
    // Compares the prefix without regard to case, then needs a separator right after it. So "X\AB"
    // is not below "X\A", but "X\A\B" is.
    if (path.size() < parent.size() || !RegistryNamesEqual(path.substr(0, parent.size()), parent))
        return false;
    return path.size() == parent.size() || path[parent.size()] == '\\';
}

// Strips spaces and tabs at both ends and carriage returns at the end, so CRLF text and indented
// continuation lines read like LF text.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Rejects empty text and more than `maxDigits` digits, which keeps the result in range: 8 digits
// fit a uint32_t and 2 fit a byte. On failure `out` may hold a partial value.
bool ParseHexNumber(std::string_view text, size_t maxDigits, uint32_t& out) {
    if (text.empty() || text.size() > maxDigits)
        return false;
    out = 0;
    for (char c : text) {
        int digit = HexDigit(c);
        if (digit < 0)
            return false;
        out = out * 16 + static_cast<uint32_t>(digit);
    }
    return true;
}

// A quoted text at the start of `text`, escapes "\\" and "\"" resolved; `text` is left
// after the closing quote.
bool ParseQuoted(std::string_view& text, std::string& out) {
    if (text.empty() || text.front() != '"')
        return false;
    out.clear();
    // Scans from just after the opening quote: `"a\"b" x` yields a"b and leaves ` x`. A backslash
    // before any other character, or a missing closing quote, fails and leaves `text` unchanged.
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return true;
        }
        if (c == '\\') {
            if (i + 1 >= text.size() || (text[i + 1] != '\\' && text[i + 1] != '"'))
                return false;
            c = text[++i];
        }
        out += c;
    }
    return false;
}

bool ParseHexBytes(std::string_view text, std::string& out) {
    out.clear();
    text = TrimBlanks(text);
    // Reads comma-separated hex bytes of one or two digits, with optional blanks: " 01, 2a" gives
    // 0x01 0x2a. An empty list is an empty value.
    while (!text.empty()) {
        size_t comma = text.find(',');
        std::string_view item = TrimBlanks(text.substr(0, comma));
        uint32_t byte = 0;
        if (!ParseHexNumber(item, 2, byte))
            return false;
        out += static_cast<char>(byte);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
        // A trailing comma with nothing after it is refused rather than read as an empty last
        // item.
        if (TrimBlanks(text).empty())
            return false;
    }
    return true;
}

// The data after "=": a text, dword:, hex: or hex(type):.
bool ParseData(std::string_view text, RegistryValue& value, std::string& why) {
    text = TrimBlanks(text);
    // Quoted text becomes kRegSz data with a NUL added: "ab" gives the three bytes a, b, NUL.
    if (!text.empty() && text.front() == '"') {
        std::string content;
        // Anything but blanks after the closing quote makes the line damaged.
        if (!ParseQuoted(text, content) || !TrimBlanks(text).empty()) {
            why = "bad text";
            return false;
        }
        value.Type = kRegSz;
        value.Data = content + '\0';
        return true;
    }
    if (text.substr(0, 6) == "dword:") {
        uint32_t number = 0;
        if (!ParseHexNumber(text.substr(6), 8, number)) {
            why = "bad dword";
            return false;
        }
        value.Type = kRegDword;
        value.Data.clear();
        // Stores the number little-endian: "dword:0000ff01" gives the bytes 01 ff 00 00.
        for (int i = 0; i < 4; ++i)
            value.Data += static_cast<char>((number >> (8 * i)) & 0xFF);
        return true;
    }
    // This is the type for "hex:". The "hex(" branch overwrites it with the number in the
    // parentheses, so "hex(7):" gives type 7.
    value.Type = kRegBinary;
    if (text.substr(0, 4) == "hex(") {
        // An empty type, as in "hex():", fails in ParseHexNumber.
        size_t close = text.find("):");
        if (close == std::string_view::npos ||
            !ParseHexNumber(text.substr(4, close - 4), 8, value.Type)) {
            why = "bad hex type";
            return false;
        }
        text.remove_prefix(close + 2);
    } else if (text.substr(0, 4) == "hex:") {
        text.remove_prefix(4);
    } else {
        why = "unknown data form";
        return false;
    }
    if (!ParseHexBytes(text, value.Data)) {
        why = "bad hex bytes";
        return false;
    }
    return true;
}

// Escapes only backslashes and quotes, the two escapes ParseQuoted resolves, so a name or text
// survives writing and reading back.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// A text can be written quoted when it is one line ending in its only NUL.
bool IsQuotableText(const std::string& data) {
    if (data.empty() || data.back() != '\0')
        return false;
    // The first NUL, LF or CR must be the final byte. "ab" plus NUL qualifies; a text with a line
    // break or an inner NUL is written as hex(1) instead.
    return data.find_first_of(std::string_view("\0\n\r", 3)) == data.size() - 1;
}

std::string FormatHex(const std::string& data, uint32_t type) {
    char prefix[32];
    // Plain binary gets "hex:". Any other type keeps its number as "hex(N):" in lowercase hex,
    // including text that fails IsQuotableText.
    if (type == kRegBinary)
        std::snprintf(prefix, sizeof prefix, "hex:");
    else
        std::snprintf(prefix, sizeof prefix, "hex(%x):", type);
    std::string out = prefix;
    for (size_t i = 0; i < data.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(data[i]));
        out += byte;
        // No comma follows the last byte, because ParseHexBytes refuses a trailing comma.
        if (i + 1 == data.size())
            break;
        out += ',';
        // After every 25th byte, when more bytes follow, the line continues: the comma, a
        // backslash, a newline and two spaces of indent.
        if ((i + 1) % kBytesPerHexLine == 0)
            out += "\\\n  ";
    }
    return out;
}

std::string FormatData(const RegistryValue& value) {
    // Drops the stored NUL before quoting. ParseData adds it back, so the bytes round-trip.
    if (value.Type == kRegSz && IsQuotableText(value.Data))
        return '"' + Escape(std::string_view(value.Data).substr(0, value.Data.size() - 1)) + '"';
    // Only exactly four bytes print as dword; any other length falls through to hex(4).
    if (value.Type == kRegDword && value.Data.size() == 4) {
        uint32_t number = 0;
        // Rebuilds the little-endian number: bytes 01 02 00 00 give 0x00000201, written
        // "dword:00000201".
        for (int i = 3; i >= 0; --i)
            number = number << 8 | static_cast<unsigned char>(value.Data[static_cast<size_t>(i)]);
        char text[20];
        std::snprintf(text, sizeof text, "dword:%08x", number);
        return text;
    }
    return FormatHex(value.Data, value.Type);
}

// Number is the physical line where the logical line starts. Raw is the text that damage reports
// quote.
struct LogicalLine {
    size_t Number = 0;
    std::string Text; // trimmed, continuations joined
    std::string Raw;  // as written, continuations on their own lines
};

// Splits the text into logical lines: a hex line ending in "\" continues on the next one.
std::vector<LogicalLine> LogicalLines(std::string_view text) {
    std::vector<LogicalLine> lines;
    size_t number = 0;
    bool continued = false;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        // Drops the CR of CRLF endings from Raw as well, so reported text holds no stray CR.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string_view trimmed = TrimBlanks(line);
        if (continued) {
            // A continuation is appended trimmed and with no separator: "01,02,\" followed by "
            // 03" becomes "01,02,03".
            lines.back().Text += trimmed;
            lines.back().Raw += '\n';
            lines.back().Raw += line;
        } else {
            lines.push_back({number, std::string(trimmed), std::string(line)});
        }
        // The check runs on the text joined so far, so each further backslash keeps the chain
        // going. A line without "=hex", such as a dword line, is never joined even when it ends in
        // a backslash.
        continued = !trimmed.empty() && trimmed.back() == '\\' &&
                    lines.back().Text.find("=hex") != std::string::npos;
        // Removes the trailing backslash so the joined text reads as a plain comma-separated byte
        // list.
        if (continued)
            lines.back().Text.pop_back();
    }
    return lines;
}

} // namespace

bool RegistryNamesEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

bool RegistryTree::HasKnownRoot(std::string_view path) {
    std::string_view root = RootOf(path);
    return std::any_of(kRoots.begin(), kRoots.end(),
                       [&](std::string_view known) { return RegistryNamesEqual(root, known); });
}

bool RegistryTree::IsRoot(std::string_view path) {
    // Tests after empty components are dropped: "HKEY_USERS\" is a root, while "HKEY_USERS\X" is
    // not.
    return HasKnownRoot(path) && NormalizePath(path).find('\\') == std::string::npos;
}

std::string RegistryTree::NormalizePath(std::string_view path) {
    std::string out;
    // Keeps each component's case and drops the empty ones that repeated, leading or trailing
    // backslashes produce.
    while (!path.empty()) {
        size_t slash = path.find('\\');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            if (!out.empty())
                out += '\\';
            out += part;
        }
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return out;
}

std::optional<RegistryTree> RegistryTree::Parse(std::string_view text, std::string* error) {
    std::vector<DamagedRegistryLine> damaged;
    RegistryTree tree = ParseReadable(text, damaged);
    // Any damaged line, a missing header included, fails the whole parse; only the first one is
    // reported.
    if (damaged.empty())
        return tree;
    if (error)
        *error = "line " + std::to_string(damaged.front().Number) + ": " + damaged.front().Why;
    return std::nullopt;
}

RegistryTree RegistryTree::ParseReadable(std::string_view text,
                                         std::vector<DamagedRegistryLine>& damaged) {
    damaged.clear();
    // Skips a leading UTF-8 byte order mark so that the header still matches.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    RegistryTree tree;
    bool headerSeen = false;
    // The key that values on following lines go to. It is null before the first key line and after
    // a damaged one.
    RegistryKeyNode* key = nullptr;
    std::string section;
    size_t sectionNumber = 0;
    // Tells a value under a rejected key line apart from a value before any key line, so each gets
    // its own reason.
    bool sectionDamaged = false;
    for (const LogicalLine& logical : LogicalLines(text)) {
        std::string_view line = TrimBlanks(logical.Text);
        // Blank lines and ';' comments are skipped before the header check, so they may come
        // before the header.
        if (line.empty() || line.front() == ';')
            continue;
        const auto damage = [&](std::string why) {
            damaged.push_back({logical.Number, section, logical.Raw, std::move(why)});
        };
        // Only the first meaningful line is tested as the header. If it is not the header, it is
        // still read as an ordinary line.
        if (!headerSeen) {
            headerSeen = true;
            if (line == kHeader || line == kOldHeader)
                continue;
            // A file without its header: what follows is still read line by line.
            damaged.push_back({logical.Number, "", "", "not a registry file"});
        }
        if (line.front() == '[') {
            // These are set before validation, so damage on this line and on the values below it
            // names this section.
            section = logical.Raw;
            sectionNumber = logical.Number;
            sectionDamaged = true;
            key = nullptr;
            // Refuses a line starting "[-" (a key to delete) and any line not closed by ']'.
            if (line.back() != ']' || (line.size() > 1 && line[1] == '-')) {
                damage("bad key line");
                continue;
            }
            std::string path = NormalizePath(line.substr(1, line.size() - 2));
            // Roots are never stored, so a section naming a root alone is refused along with
            // unknown roots. This also meets CreateKey's precondition.
            if (!HasKnownRoot(path) || IsRoot(path)) {
                damage("unknown root key");
                continue;
            }
            sectionDamaged = false;
            // The pointer stays valid for the values below. KeyList only grows at the next key
            // line, and `key` is replaced there.
            key = &tree.CreateKey(path);
            continue;
        }
        if (!key) {
            damage(sectionDamaged ? "below the damaged key line " + std::to_string(sectionNumber)
                                  : "value outside a key");
            continue;
        }
        RegistryValue value;
        std::string_view rest = line;
        if (rest.front() == '@') {
            rest.remove_prefix(1);
        } else if (!ParseQuoted(rest, value.Name)) {
            damage("bad value name");
            continue;
        }
        rest = TrimBlanks(rest);
        if (rest.empty() || rest.front() != '=') {
            damage("missing \"=\"");
            continue;
        }
        std::string why;
        if (!ParseData(rest.substr(1), value, why)) {
            damage(why);
            continue;
        }
        // A repeated name replaces the earlier data but keeps the first position and spelling.
        SetValue(*key, value.Name, value.Type, std::move(value.Data));
    }
    return tree;
}

std::string RegistryTree::Format() const {
    // Writes keys and values in stored order. A key without values still gets its line, so it
    // reads back as an existing key.
    std::string out(kHeader);
    out += "\n\n";
    for (const RegistryKeyNode& key : KeyList) {
        out += '[' + key.Path + "]\n";
        for (const RegistryValue& value : key.Values) {
            // An empty name is written as "@", which ParseReadable reads back as the empty name.
            out += value.Name.empty() ? std::string("@") : '"' + Escape(value.Name) + '"';
            out += '=' + FormatData(value) + '\n';
        }
        out += '\n';
    }
    return out;
}

bool RegistryTree::KeyExists(std::string_view path) const {
    // Roots count as existing even though no node stands for them.
    return IsRoot(path) || FindKey(path) != nullptr;
}

const RegistryKeyNode* RegistryTree::FindKey(std::string_view path) const {
    std::string normal = NormalizePath(path);
    auto it = std::find_if(KeyList.begin(), KeyList.end(), [&](const RegistryKeyNode& key) {
        return RegistryNamesEqual(key.Path, normal);
    });
    return it == KeyList.end() ? nullptr : &*it;
}

RegistryKeyNode* RegistryTree::FindKey(std::string_view path) {
    // The const lookup does the search. The node belongs to this non-const tree, so returning it
    // mutable matches the caller's access.
    return const_cast<RegistryKeyNode*>(std::as_const(*this).FindKey(path));
}

RegistryKeyNode& RegistryTree::CreateKey(std::string_view path) {
    std::string normal = NormalizePath(path);
    // Starts at the root's separator, so the root itself is never looked up or stored.
    size_t end = normal.find('\\');
    RegistryKeyNode* node = nullptr;
    // Each ancestor below the root, then the key itself.
    while (end != std::string::npos) {
        // Each pass adds one component; when no separator is left, substr takes the whole path.
        // "HKEY_USERS\A\B" visits "HKEY_USERS\A" and then itself.
        end = normal.find('\\', end + 1);
        std::string prefix = normal.substr(0, end);
        node = FindKey(prefix);
        if (!node) {
            // New keys are appended, so parents come before children in KeyList and in Format's
            // output. Appending can move nodes, so references returned earlier may no longer be
            // valid.
            KeyList.push_back({prefix, {}});
            node = &KeyList.back();
        }
    }
    // Requires a path below a root. For a root alone the loop never runs and node stays null.
    return *node;
}

std::vector<std::string> RegistryTree::SubKeyNames(std::string_view path) const {
    std::string parent = NormalizePath(path);
    std::vector<std::string> names;
    for (const RegistryKeyNode& key : KeyList) {
        // Skips the parent itself and anything outside it. A root parent works too, because only
        // the prefix and separator are tested.
        if (key.Path.size() <= parent.size() + 1 || !IsAtOrBelow(key.Path, parent))
            continue;
        std::string_view rest = std::string_view(key.Path).substr(parent.size() + 1);
        // Only keys one level down count: under "X\A", "X\A\B" gives "B" and "X\A\B\C" gives
        // nothing.
        if (rest.find('\\') == std::string_view::npos)
            names.emplace_back(rest);
    }
    // Sorts case-folded, so "b" falls between "A" and "C".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return Lower(x) < Lower(y); });
    });
    return names;
}

void RegistryTree::RemoveKey(std::string_view path) {
    std::string normal = NormalizePath(path);
    // Erases the exact key only; sub-keys are left alone, hence the caller's check.
    std::erase_if(KeyList,
                  [&](const RegistryKeyNode& key) { return RegistryNamesEqual(key.Path, normal); });
}

void RegistryTree::RemoveTree(std::string_view path) {
    std::string normal = NormalizePath(path);
    // Uses the separator-aware test, so a sibling "X\AB" beside "X\A" survives.
    std::erase_if(KeyList,
                  [&](const RegistryKeyNode& key) { return IsAtOrBelow(key.Path, normal); });
}

// Returns the first case-folded match. An empty name finds the default value.
const RegistryValue* RegistryTree::FindValue(const RegistryKeyNode& key, std::string_view name) {
    for (const RegistryValue& value : key.Values)
        if (RegistryNamesEqual(value.Name, name))
            return &value;
    return nullptr;
}

void RegistryTree::SetValue(RegistryKeyNode& key, std::string_view name, uint32_t type,
                            std::string data) {
    // Updates a match in place, keeping its first spelling and its position in the list.
    if (auto* found = const_cast<RegistryValue*>(FindValue(key, name))) {
        found->Type = type;
        found->Data = std::move(data);
        return;
    }
    key.Values.push_back({std::string(name), type, std::move(data)});
}

bool RegistryTree::RemoveValue(RegistryKeyNode& key, std::string_view name) {
    // Removes every case-folded match and reports whether there was one.
    return std::erase_if(key.Values, [&](const RegistryValue& value) {
               return RegistryNamesEqual(value.Name, name);
           }) > 0;
}

} // namespace corvane
