// Name masks: the exclude-list matcher (byte-wise wildcard on lower-cased texts) and the
// in-memory include-mask matching that stands in for a wildcard folder search.
#include "engine/Masks.h"

#include "platform/TextCase.h"

namespace corvane {
namespace {

// Classic two-pointer matcher with one back-tracking point, on any character type.
template <typename Char>
bool Match(std::basic_string_view<Char> pattern, std::basic_string_view<Char> name) {
    // The first loop must match every pattern character before the first star, one for one or by
    // '?'. For pattern "ab*" and name "abc" it takes "ab" and stops at the star with n = 2.
    std::size_t p = 0;
    std::size_t n = 0;
    const std::size_t pEnd = pattern.size();
    const std::size_t nEnd = name.size();
    while (n < nEnd && (p >= pEnd || pattern[p] != Char('*'))) {
        if (p >= pEnd || (pattern[p] != name[n] && pattern[p] != Char('?')))
            return false;
        ++p;
        ++n;
    }
    std::size_t backPattern = pEnd; // no back-tracking point yet: an exhausted pattern
    std::size_t backName = n;
    // This loop is only reached while name is left, so p is then at a star. For pattern "*b" and
    // name "ab", the star sets backPattern = 1 and backName = 1. 'b' fails against 'a', so the
    // match restarts at p = 1, n = 1, and then matches.
    while (n < nEnd) {
        if (p < pEnd && pattern[p] == Char('*')) {
            // A star that ends the pattern takes whatever is left of the name.
            if (++p == pEnd)
                return true;
            backPattern = p;
            backName = n + 1;
        } else if (p < pEnd && (pattern[p] == name[n] || pattern[p] == Char('?'))) {
            ++p;
            ++n;
        } else {
            // A mismatch, or a pattern used up while name is left, resumes just after the last
            // star, one name character further on.
            p = backPattern;
            n = backName++;
        }
    }
    // Stars left once the name is used up match nothing, so "a**" matches "a".
    while (p < pEnd && pattern[p] == Char('*'))
        ++p;
    return p == pEnd;
}

// These are the six characters std::isspace accepts in the "C" locale, tested without any locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Decodes one UTF-8 sequence at `i`; an invalid byte is returned as itself with the top bit
// set above the Unicode range, so it never equals a real character and survives re-encoding.
constexpr char32_t RawByteBase = 0x110000;

// For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. A lead byte that starts no sequence
// (0x80–0xBF, 0xF8–0xFF) is returned as a raw byte, and only that one byte is consumed.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    }
    // A sequence cut short by the end of the text, or broken by a bad continuation byte, gives
    // back its lead byte alone. Decoding resumes at the very next byte.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return RawByteBase + lead;
    }
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return RawByteBase + lead;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return c;
}

// A value at RawByteBase or above goes out as the one byte it was decoded from, so invalid input
// comes back byte for byte.
void EncodeUtf8(char32_t c, std::string& out) {
    if (c >= RawByteBase) {
        out += static_cast<char>(c - RawByteBase);
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

// Pure ASCII text skips decoding: only A–Z change.
std::string LowerText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    if (IsAscii(text)) {
        for (const char c : text)
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
        return out;
    }
    for (std::size_t i = 0; i < text.size();)
        EncodeUtf8(LowerCodePoint(DecodeUtf8(text, i)), out);
    return out;
}

// Each decoded character or raw byte takes one element. The byte count is an upper bound, since
// every character takes at least one byte.
std::u32string FoldedCodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out += LowerCodePoint(DecodeUtf8(text, i));
    return out;
}

bool MatchWildcard(std::string_view pattern, std::string_view name) {
    return Match<char>(pattern, name);
}

// The whole list is lowered once. Only leading blanks are dropped and trailing ones stay in the
// mask. "*.tmp; *.bak" gives "*.tmp" and "*.bak", while "a;;b" stops at the empty piece and gives
// only "a".
std::vector<std::string> SplitExcludeMasks(std::string_view list) {
    std::vector<std::string> masks;
    const std::string lowered = LowerText(list);
    std::string_view rest = lowered;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        std::string_view mask = rest.substr(0, end);
        if (mask.empty())
            break; // an empty mask ends the list
        std::size_t start = 0;
        while (start < mask.size() && IsBlank(mask[start]))
            ++start;
        masks.emplace_back(mask.substr(start));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return masks;
}

// Matching is case-sensitive, so both sides must already be lowered for letter case to be ignored.
// The first matching mask decides.
bool MatchAnyMask(const std::vector<std::string>& loweredMasks, std::string_view loweredName) {
    for (const std::string& mask : loweredMasks)
        if (MatchWildcard(mask, loweredName))
            return true;
    return false;
}

// An empty list matches no name. Each call splits and lowers the list again.
bool MatchMaskList(std::string_view name, std::string_view list) {
    if (list.empty())
        return false;
    return MatchAnyMask(SplitExcludeMasks(list), LowerText(name));
}

// The loop runs while start <= size so that the piece after the last ';' (or the whole list) is
// seen, and end + 1 then ends it. " *.txt ; ;*.doc" gives "*.txt" and "*.doc".
std::vector<std::string> SplitIncludeMasks(std::string_view list) {
    std::vector<std::string> masks;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string_view::npos)
            end = list.size();
        std::size_t first = start;
        std::size_t last = end;
        while (first < last && IsBlank(list[first]))
            ++first;
        while (last > first && IsBlank(list[last - 1]))
            --last;
        if (last > first)
            masks.emplace_back(list.substr(first, last - first));
        start = end + 1;
    }
    return masks;
}

CIncludeMask::CIncludeMask(std::string_view mask) {
    // MatchesAll compares the mask exactly as given; other all-matching masks such as "**" go
    // through Match.
    MatchesAll = mask == "*" || mask == "*.*";
    Folded = FoldedCodePoints(mask);
    // "name.*" also matches "name" without a dot, as the folder search does.
    HasDotStar = Folded.size() >= 2 && Folded.compare(Folded.size() - 2, 2, U".*") == 0;
    // "abc.*" keeps "abc" as well, so the name "abc" matches on the second try.
    if (HasDotStar)
        WithoutDotStar = Folded.substr(0, Folded.size() - 2);
}

// The name must be folded the way the mask was (FoldedCodePoints), since Match compares code
// points exactly.
bool CIncludeMask::Matches(std::u32string_view foldedName) const {
    if (MatchesAll)
        return true;
    if (Match<char32_t>(Folded, foldedName))
        return true;
    return HasDotStar && Match<char32_t>(WithoutDotStar, foldedName);
}

bool MatchIncludeMask(std::string_view mask, std::string_view name) {
    const CIncludeMask prepared(mask);
    // Checking MatchesAll first spares the decoding of the name.
    return prepared.MatchesAll || prepared.Matches(FoldedCodePoints(name));
}

} // namespace corvane
