// The XML engine: parsing into an element index, cursor navigation and element insertion.
#include "session/XmlDocument.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace corvane {
namespace {

// Each of these characters forms a token of its own, and any other run up to the next one is a
// name token: <Set Id='7'> reads as '<', 'Set', 'Id', '=', the quoted 7 and '>'.
constexpr std::string_view TokenDelimiters = " \t\n\r<>=\\/?!";
// Characters after which a wanted name may go on past the token, so a token 'Set' matches the
// names 'Set' and 'Set[2]' but not 'Sets'.
constexpr std::string_view NameEnds = " =/[";
constexpr std::string_view CdataOpen = "<![CDATA[";
constexpr std::string_view CdataClose = "]]>";
// Offsets are 32-bit; texts that could overflow them are not indexed.
constexpr std::size_t MaxTextSize = std::numeric_limits<std::int32_t>::max() / 2;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDelimiter(char c) {
    return TokenDelimiters.find(c) != std::string_view::npos;
}

// A name matches a token when the token equals the name's beginning and the name ends there
// or goes on with one of " =/[".
bool NameMatches(std::string_view token, std::string_view name) {
    // A token longer than the name, or one that differs from its beginning, never matches; 'Se'
    // fails against 'Set' because 't' is not in NameEnds.
    if (token.size() > name.size() || name.compare(0, token.size(), token) != 0)
        return false;
    return token.size() == name.size() ||
           NameEnds.find(name[token.size()]) != std::string_view::npos;
}

struct Entity {
    std::string_view Sequence;
    char Character;
};
// Only these five named entities are known; numeric references such as &#38; stay as they stand in
// the text.
constexpr Entity Entities[] = {
    {"&lt;", '<'}, {"&amp;", '&'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'},
};

} // namespace

// Quotes and apostrophes are escaped only for attributes, since element text needs just <, & and
// >; a value a"b becomes a&quot;b in an attribute and stays a"b in text.
std::string CXmlDocument::EscapeText(std::string_view text, bool attribute) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<':
            result += "&lt;";
            break;
        case '&':
            result += "&amp;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '\'':
            result += attribute ? "&apos;" : "'";
            break;
        case '"':
            result += attribute ? "&quot;" : "\"";
            break;
        default:
            result += c;
        }
    }
    return result;
}

// A single left-to-right pass: replaced characters are not scanned again, so '&amp;lt;' becomes
// '&lt;', and an ampersand that starts no known entity is kept as it is.
std::string CXmlDocument::UnescapeText(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const Entity& entity : Entities) {
                if (text.compare(i, entity.Sequence.size(), entity.Sequence) == 0) {
                    result += entity.Character;
                    i += entity.Sequence.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            result += text[i];
    }
    return result;
}

// ---- tokens

CXmlDocument::Token CXmlDocument::ReadToken(std::size_t pos) const {
    Token token;
    const std::size_t n = Text.size();
    while (pos < n && IsSpace(Text[pos]))
        ++pos;
    if (pos >= n) {
        token.Start = token.Next = n;
        return token;
    }
    token.Found = true;
    const char c = Text[pos];
    // A quoted token covers the text between the quotes, without them; an unclosed quote runs to
    // the end of the text.
    if (c == '"' || c == '\'') {
        token.Quoted = true;
        token.Start = pos + 1;
        const std::size_t close = Text.find(c, pos + 1);
        const std::size_t end = close == std::string::npos ? n : close;
        token.Length = end - token.Start;
        token.Next = close == std::string::npos ? n : close + 1;
        return token;
    }
    token.Start = pos;
    std::size_t end = pos + 1;
    // A delimiter is a one-character token; anything else runs to the next delimiter, so 'Set>'
    // yields 'Set' and then '>'.
    if (!IsDelimiter(c)) {
        while (end < n && !IsDelimiter(Text[end]))
            ++end;
    }
    token.Length = end - pos;
    token.Next = end;
    return token;
}

std::string_view CXmlDocument::TokenText(const Token& token) const {
    return std::string_view(Text).substr(token.Start, token.Length);
}

bool CXmlDocument::IsSymbol(const Token& token, char symbol) const {
    return token.Found && !token.Quoted && token.Length == 1 && Text[token.Start] == symbol;
}

bool CXmlDocument::TagNameMatches(std::int32_t index, std::string_view name) const {
    const Token token = ReadToken(static_cast<std::size_t>(Elements[index].StartLeft) + 1);
    return token.Found && NameMatches(TokenText(token), name);
}

std::string CXmlDocument::GetTagName() const {
    if (!CurrentIndex)
        return {};
    const Token token = ReadToken(static_cast<std::size_t>(Elements[CurrentIndex].StartLeft) + 1);
    return std::string(TokenText(token));
}

// ---- parsing

void CXmlDocument::ClearIndex() {
    // Record 0 stands for the whole text: its end offsets lie at the end of the text, clamped to
    // MaxTextSize, so a top-level element is added there; 0 as a child, sibling or current index
    // means none.
    Elements.clear();
    ElementPosition root;
    root.EndLeft = root.EndRight = static_cast<std::int32_t>(std::min(Text.size(), MaxTextSize));
    Elements.push_back(root);
    ParentIndex = CurrentIndex = ChildIndex = 0;
}

std::int32_t CXmlDocument::NewRecord() {
    // Growing by half keeps appends amortized; a reallocation invalidates references into
    // Elements, so callers take them only after this returns.
    if (Elements.size() == Elements.capacity())
        Elements.reserve(Elements.size() + Elements.size() / 2 + 1);
    Elements.emplace_back();
    return static_cast<std::int32_t>(Elements.size() - 1);
}

// Returns false so that callers can return Fail(...) directly; ParseStartTag pairs it with its own
// result through the comma operator.
bool CXmlDocument::Fail(std::string message, std::size_t offset) {
    Error = std::move(message);
    ErrorOffset = std::min(offset, Text.size());
    return false;
}

std::size_t CXmlDocument::ErrorLine() const {
    if (Error.empty())
        return 0;
    const auto end = Text.begin() + static_cast<std::ptrdiff_t>(ErrorOffset);
    return 1 + static_cast<std::size_t>(std::count(Text.begin(), end, '\n'));
}

bool CXmlDocument::SetText(std::string_view text) {
    Text = std::string(text); // a copy first: `text` may view this document's own text
    Error.clear();
    ErrorOffset = 0;
    InDocumentOrder = true;
    ClearIndex();
    Elements.reserve(Text.size() / 64 + 8);
    // An empty or oversized text is refused without an error message, so ErrorLine gives 0 for it.
    if (Text.empty() || Text.size() > MaxTextSize)
        return false;
    if (Parse())
        return true;
    // A failed parse keeps its message and offset but drops the partial records, leaving only the
    // root.
    ClearIndex();
    return false;
}

// Parses the first top-level element with an explicit stack, so deep nesting cannot exhaust
// the call stack.
bool CXmlDocument::Parse() {
    struct Frame {
        std::int32_t Index;
        std::size_t Scan;       // where the next child is looked for
        std::int32_t LastChild; // last linked child
    };
    // The root frame scans from offset 0 and is never closed; the parse ends as soon as the first
    // top-level element is complete, so text behind it is not read.
    std::vector<Frame> open{{0, 0, 0}};
    for (;;) {
        std::int32_t index = 0;
        const StartResult result = ParseStartTag(open.back().Scan, index);
        if (result == StartResult::Failed)
            return false;
        // NoMore means the next tag is an end tag, which must close the innermost open element.
        if (result == StartResult::NoMore) {
            const Frame closing = open.back();
            if (closing.Index == 0 || !ParseEndTag(closing.Index, closing.Scan))
                return false;
            open.pop_back();
            // The enclosing element resumes looking for children behind the '>' of the element
            // just closed.
            open.back().Scan = static_cast<std::size_t>(Elements[closing.Index].EndRight) + 1;
            if (open.back().Index == 0)
                return true;
            continue;
        }
        // open holds the root frame as well, so its size is the open elements plus one; the
        // failing record is dropped with the rest by SetText.
        if (open.size() > MaxDepth)
            return Fail("Elements nested deeper than " + std::to_string(MaxDepth) + " levels",
                        static_cast<std::size_t>(Elements[index].StartLeft));
        Frame& parent = open.back();
        Elements[index].ParentIndex = parent.Index;
        // LastChild lets each child be linked in document order without walking the sibling list.
        if (parent.LastChild)
            Elements[parent.LastChild].NextSibling = index;
        else
            Elements[parent.Index].FirstChild = index;
        parent.LastChild = index;
        const ElementPosition& added = Elements[index];
        if (result == StartResult::EmptyElement) {
            if (parent.Index == 0)
                return true;
            parent.Scan = static_cast<std::size_t>(added.EndRight) + 1;
            continue;
        }
        // Children of a non-empty element are looked for from just behind its start tag's '>'.
        open.push_back({index, static_cast<std::size_t>(added.StartRight) + 1, 0});
    }
}

// Skips declarations, comments, CDATA sections and document types between elements; on an end tag
// it leaves scan at its '<' for ParseEndTag.
CXmlDocument::StartResult CXmlDocument::ParseStartTag(std::size_t& scan, std::int32_t& index) {
    for (;;) {
        const std::size_t left = Text.find('<', scan);
        if (left == std::string::npos)
            return Fail("Element tag not found", Text.size()), StartResult::Failed;
        const Token token = ReadToken(left + 1);
        if (!token.Found)
            return Fail("Abrupt end within tag", left), StartResult::Failed;
        if (token.Quoted)
            return Fail("Tag starts with quote", left), StartResult::Failed;
        if (IsSymbol(token, '!') || IsSymbol(token, '?')) {
            const std::size_t end = SkipSpecialNode(left, token);
            if (end == std::string::npos)
                return Fail("Invalid node", left), StartResult::Failed;
            scan = end;
            continue;
        }
        if (IsSymbol(token, '/')) {
            scan = left;
            return StartResult::NoMore;
        }
        const std::size_t right = Text.find('>', token.Start);
        if (right == std::string::npos)
            return Fail("End of tag not found", left), StartResult::Failed;
        index = NewRecord();
        ElementPosition& element = Elements[index];
        element.StartLeft = static_cast<std::int32_t>(left);
        element.StartRight = static_cast<std::int32_t>(right);
        // For an empty tag both end offsets fall inside the start tag: '<a/>' at offset 10 gives
        // StartLeft 10, EndLeft 12 (the '/') and StartRight and EndRight 13.
        if (Text[right - 1] != '/')
            return StartResult::Element; // end tag offsets follow once it is parsed
        element.EndLeft = element.StartRight - 1;
        element.EndRight = element.StartRight;
        return StartResult::EmptyElement;
    }
}

// Returns the offset behind a declaration, comment, CDATA section or document type that
// starts at `left`, or npos when it does not end.
std::size_t CXmlDocument::SkipSpecialNode(std::size_t left, const Token& token) const {
    const std::size_t n = Text.size();
    if (left + 2 >= n)
        return std::string::npos;
    auto skipTo = [&](std::string_view end) {
        const std::size_t found = Text.find(end, left);
        return found == std::string::npos ? found : found + end.size();
    };
    if (IsSymbol(token, '?'))
        return skipTo("?>");
    // The character after '<!' decides the kind: '-' a comment, '[' a CDATA section, anything else
    // a document type.
    const char next = token.Next < n ? Text[token.Next] : '\0';
    if (next == '-')
        return skipTo("-->");
    if (next == '[')
        return skipTo("]]>");
    // Document type: the first ">" outside quotes and outside (nested) brackets.
    int depth = 0;
    for (std::size_t i = token.Next; i < n; ++i) {
        const char c = Text[i];
        if (c == '"' || c == '\'') {
            const std::size_t close = Text.find(c, i + 1);
            if (close == std::string::npos)
                return std::string::npos;
            i = close;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            if (depth > 0)
                --depth;
        } else if (c == '>' && depth == 0) {
            return i + 1;
        }
    }
    return std::string::npos;
}

// Expects '<', '/', a name matching the open element's, then any tokens up to '>'; EndLeft becomes
// that '<' and EndRight that '>'.
bool CXmlDocument::ParseEndTag(std::int32_t index, std::size_t scan) {
    const Token nameToken = ReadToken(static_cast<std::size_t>(Elements[index].StartLeft) + 1);
    const std::string name(TokenText(nameToken));
    const std::size_t left = Text.find('<', scan);
    if (left == std::string::npos)
        return Fail("End tag of " + name + " element not found", Text.size());
    const Token slash = ReadToken(left + 1);
    if (!slash.Found)
        return Fail("End tag not completed for element " + name, left);
    if (!IsSymbol(slash, '/'))
        return Fail("Expecting end tag of element " + name, left);
    const Token closing = ReadToken(slash.Next);
    if (!closing.Found || IsSymbol(closing, '>'))
        return Fail("End tag not completed for element " + name, left);
    if (!NameMatches(TokenText(closing), name))
        return Fail("End tag does not correspond to " + name, left);
    std::size_t pos = closing.Next;
    for (;;) {
        const Token token = ReadToken(pos);
        if (!token.Found)
            return Fail("End tag not completed for element " + name, left);
        if (IsSymbol(token, '>')) {
            Elements[index].EndLeft = static_cast<std::int32_t>(left);
            Elements[index].EndRight = static_cast<std::int32_t>(token.Start);
            return true;
        }
        pos = token.Next;
    }
}

// ---- reading

const CXmlDocument::ElementPosition& CXmlDocument::Position(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Elements.size())
        throw std::invalid_argument("element index out of range");
    return Elements[static_cast<std::size_t>(index)];
}

// The root, an element with children and an empty element all read as empty text.
std::string CXmlDocument::GetData(std::int32_t index) const {
    const ElementPosition& element = Position(index);
    if (index == 0 || element.FirstChild || element.IsEmptyElement())
        return {};
    const std::size_t begin = static_cast<std::size_t>(element.StartRight) + 1;
    const std::size_t end = static_cast<std::size_t>(element.EndLeft);
    if (begin >= end)
        return {};
    std::size_t pos = begin;
    while (pos < end && IsSpace(Text[pos]))
        ++pos;
    // CDATA counts only when it comes first after leading white space; its content is returned
    // raw, without unescaping, and anything after ']]>' is ignored. A close missing or beyond the
    // end tag falls back to the plain text.
    if (end - pos >= CdataOpen.size() + CdataClose.size() &&
        Text.compare(pos, CdataOpen.size(), CdataOpen) == 0) {
        const std::size_t content = pos + CdataOpen.size();
        const std::size_t close = Text.find(CdataClose, content);
        if (close != std::string::npos && close + CdataClose.size() <= end)
            return Text.substr(content, close - content);
    }
    // Plain content is taken whole, leading and trailing white space included, and unescaped.
    return UnescapeText(std::string_view(Text).substr(begin, end - begin));
}

// Steps from the current element to its next matching sibling, or from the parent's first child
// when there is none; an empty name matches any element. A miss leaves the cursor unchanged, so
// repeated calls walk the matches in order.
bool CXmlDocument::FindElement(std::string_view name) {
    std::int32_t i =
        CurrentIndex ? Elements[CurrentIndex].NextSibling : Elements[ParentIndex].FirstChild;
    for (; i; i = Elements[i].NextSibling) {
        if (name.empty() || TagNameMatches(i, name)) {
            CurrentIndex = i;
            ParentIndex = Elements[i].ParentIndex;
            ChildIndex = 0;
            return true;
        }
    }
    return false;
}

bool CXmlDocument::FindChildElement(std::string_view name) {
    // With no current element, FindElement() is tried first to pick one.
    if (!CurrentIndex)
        FindElement();
    if (!CurrentIndex)
        return false;
    std::int32_t i =
        ChildIndex ? Elements[ChildIndex].NextSibling : Elements[CurrentIndex].FirstChild;
    for (; i; i = Elements[i].NextSibling) {
        if (name.empty() || TagNameMatches(i, name)) {
            ChildIndex = i;
            return true;
        }
    }
    return false;
}

// The child position becomes the current one; when no child was found CurrentIndex becomes 0, so
// the next FindElement starts at the first child.
bool CXmlDocument::IntoElement() {
    if (!CurrentIndex)
        return false;
    ParentIndex = CurrentIndex;
    CurrentIndex = ChildIndex;
    ChildIndex = 0;
    return true;
}

bool CXmlDocument::OutOfElement() {
    if (!ParentIndex)
        return false;
    ChildIndex = CurrentIndex;
    CurrentIndex = ParentIndex;
    ParentIndex = Elements[CurrentIndex].ParentIndex;
    return true;
}

// Finds the quoted value token of attribute `name` within the start tag of `index`.
bool CXmlDocument::FindAttributeValue(std::int32_t index, std::string_view name,
                                      Token& value) const {
    // Walks the start tag's tokens after its name, stopping at '/', '>', '?' or past the tag's
    // '>'; a name without '=', or an '=' without a quoted value inside the tag, is passed over, so
    // in <a x y='1'> the search for y skips x.
    const ElementPosition& element = Elements[index];
    const std::size_t tagEnd = static_cast<std::size_t>(element.StartRight);
    std::size_t pos = ReadToken(static_cast<std::size_t>(element.StartLeft) + 1).Next;
    for (;;) {
        const Token token = ReadToken(pos);
        if (!token.Found || token.Next > tagEnd || IsSymbol(token, '/') || IsSymbol(token, '>') ||
            IsSymbol(token, '?'))
            return false;
        pos = token.Next;
        if (token.Quoted || !NameMatches(TokenText(token), name))
            continue;
        const Token equals = ReadToken(pos);
        if (!IsSymbol(equals, '='))
            continue;
        const Token quoted = ReadToken(equals.Next);
        if (!quoted.Found || !quoted.Quoted || quoted.Next > tagEnd) {
            pos = equals.Next;
            continue;
        }
        value = quoted;
        return true;
    }
}

// A missing attribute and an empty value both give an empty string.
std::string CXmlDocument::GetAttribute(std::string_view name) const {
    Token value;
    if (!CurrentIndex || !FindAttributeValue(CurrentIndex, name, value))
        return {};
    return UnescapeText(TokenText(value));
}

// ---- writing

void CXmlDocument::ShiftOffsets(std::size_t from, std::int64_t delta) {
    const auto shift = [&](std::int32_t& offset) {
        if (offset >= 0 && static_cast<std::size_t>(offset) >= from)
            offset = static_cast<std::int32_t>(offset + delta);
    };
    const auto shiftElement = [&](ElementPosition& element) {
        shift(element.StartLeft);
        shift(element.StartRight);
        shift(element.EndLeft);
        shift(element.EndRight);
    };
    ElementPosition& root = Elements[0];
    shift(root.EndLeft);
    shift(root.EndRight);
    // Once an insertion broke document order the partition below would be wrong, so every record
    // is shifted.
    if (!InDocumentOrder) {
        for (std::size_t i = 1; i < Elements.size(); ++i)
            shiftElement(Elements[i]);
        return;
    }
    // In document order the elements that start at or behind `from` are the tail of the
    // index; of those before it only the last one and its ancestors can reach past `from`.
    // Writing a session appends at its end, so this touches the enclosing end tags alone
    // instead of every element once per element added.
    const auto first = std::partition_point(
        Elements.begin() + 1, Elements.end(), [&](const ElementPosition& element) {
            return static_cast<std::size_t>(element.StartLeft) < from;
        });
    for (auto it = first; it != Elements.end(); ++it)
        shiftElement(*it);
    // Walks up from the last element starting before `from` through its ancestors to the root.
    for (auto i = static_cast<std::int32_t>(first - Elements.begin()) - 1; i > 0;
         i = Elements[i].ParentIndex)
        shiftElement(Elements[i]);
}

bool CXmlDocument::SetAttribute(std::string_view name, std::string_view value) {
    if (!CurrentIndex)
        return false;
    const std::string escaped = EscapeText(value, true);
    // The size check comes before any change, so a refused value leaves the text and offsets
    // untouched.
    if (Text.size() + name.size() + escaped.size() + 4 > MaxTextSize)
        return false;
    Token existing;
    // An existing value is replaced in place, and everything behind its old end moves by the
    // change in length.
    if (FindAttributeValue(CurrentIndex, name, existing)) {
        Text.replace(existing.Start, existing.Length, escaped);
        ShiftOffsets(existing.Start + existing.Length,
                     static_cast<std::int64_t>(escaped.size()) -
                         static_cast<std::int64_t>(existing.Length));
        return true;
    }
    const ElementPosition& element = Elements[CurrentIndex];
    // A new attribute goes before the '/' of an empty tag or before the '>' of a start tag: <a/>
    // becomes <a x="1"/>.
    const std::size_t at =
        static_cast<std::size_t>(element.IsEmptyElement() ? element.EndLeft : element.StartRight);
    const std::string inserted = " " + std::string(name) + "=\"" + escaped + "\"";
    Text.insert(at, inserted);
    ShiftOffsets(at, static_cast<std::int64_t>(inserted.size()));
    return true;
}

bool CXmlDocument::AddElement(std::string_view name, std::string_view value, bool insertBefore) {
    if (ParentIndex == 0 && Elements[0].FirstChild != 0)
        return false;
    if (!AddElementAt(ParentIndex, CurrentIndex, name, value, insertBefore))
        return false;
    CurrentIndex = static_cast<std::int32_t>(Elements.size() - 1);
    ChildIndex = 0;
    return true;
}

bool CXmlDocument::AddChildElement(std::string_view name, std::string_view value,
                                   bool insertBefore) {
    if (!CurrentIndex)
        return false;
    if (!AddElementAt(CurrentIndex, ChildIndex, name, value, insertBefore))
        return false;
    ChildIndex = static_cast<std::int32_t>(Elements.size() - 1);
    return true;
}

// Before: at the reference's '<', or just behind the parent's start tag (the end of the text for
// the root). After: behind the reference's '>', or at the '<' of the parent's end tag.
std::size_t CXmlDocument::InsertionPoint(std::int32_t parent, std::int32_t reference,
                                         bool insertBefore) const {
    const ElementPosition& owner = Elements[parent];
    if (insertBefore) {
        if (reference)
            return static_cast<std::size_t>(Elements[reference].StartLeft);
        return parent ? static_cast<std::size_t>(owner.StartRight) + 1
                      : static_cast<std::size_t>(owner.EndLeft);
    }
    std::size_t at = reference ? static_cast<std::size_t>(Elements[reference].EndRight) + 1
                               : static_cast<std::size_t>(owner.EndLeft);
    // Go past the white space behind the reference when only white space precedes the next tag.
    std::size_t next = at;
    while (next < Text.size() && IsSpace(Text[next]))
        ++next;
    // In '<a/>\r\n<b/>' after 'a' the point moves from 4 to 6, past the CR LF, so the new element
    // starts a line of its own.
    if (next == Text.size() || Text[next] == '<')
        at = next;
    return at;
}

void CXmlDocument::Link(std::int32_t parent, std::int32_t reference, std::int32_t added,
                        bool insertBefore) {
    Elements[added].ParentIndex = parent;
    if (reference && !insertBefore) {
        Elements[added].NextSibling = Elements[reference].NextSibling;
        Elements[reference].NextSibling = added;
        return;
    }
    // Insert before `reference`; without one, first (before) or last (after) child.
    const std::int32_t before = reference      ? reference
                                : insertBefore ? Elements[parent].FirstChild
                                               : 0;
    std::int32_t* link = &Elements[parent].FirstChild;
    while (*link && *link != before)
        link = &Elements[*link].NextSibling;
    Elements[added].NextSibling = *link;
    *link = added;
}

// Where the tags of "<name>text</name>" (or "<name/>" without text) stand, counted from its
// "<".
CXmlDocument::ElementPosition CXmlDocument::TagOffsets(std::size_t nameLength,
                                                       std::size_t textLength, bool empty) {
    // For 'Set' with text 'ab', '<Set>ab</Set>' gives StartRight 4, EndLeft 7 and EndRight 12;
    // '<Set/>' gives EndLeft 4 and StartRight and EndRight 5. The text length is that of the
    // escaped text.
    ElementPosition tags;
    const auto name = static_cast<std::int32_t>(nameLength);
    const auto text = static_cast<std::int32_t>(textLength);
    tags.StartLeft = 0;
    if (empty) {
        const std::int32_t closingBracket = name + 2; // "<" name "/" then ">"
        tags.StartRight = closingBracket;
        tags.EndLeft = closingBracket - 1; // the "/"
        tags.EndRight = closingBracket;
        return tags;
    }
    tags.StartRight = name + 1;                // "<" name then ">"
    tags.EndLeft = tags.StartRight + 1 + text; // the "<" of "</name>"
    tags.EndRight = tags.EndLeft + 2 + name;   // "</" name then ">"
    return tags;
}

std::size_t CXmlDocument::OpenEmptyParent(std::int32_t parent, const std::string& element) {
    // <P/> becomes <P>, CR LF, the new line, </P>.
    const ElementPosition owner = Elements[parent];
    const Token ownerName = ReadToken(static_cast<std::size_t>(owner.StartLeft) + 1);
    const std::string parentName(TokenText(ownerName));
    const std::size_t slash = static_cast<std::size_t>(owner.EndLeft);
    // In a tag such as <P//> a blank keeps the new ">" from following a "/" again.
    const std::size_t blank = slash > 0 && Text[slash - 1] == '/' ? 1 : 0;
    const std::string replacement = std::string(blank, ' ') + ">\r\n" + element + "</" + parentName;
    // Only the '/' is replaced; the old '>' now closes the new end tag. '<P/>' with '<x/>' and CR
    // LF becomes '<P>', CR LF, '<x/>', CR LF, '</P>': StartRight 2, element start 5, EndLeft 11,
    // EndRight 14.
    Text.replace(slash, 1, replacement);
    ShiftOffsets(slash + 1, static_cast<std::int64_t>(replacement.size()) - 1);

    const std::size_t startTagEnd = slash + blank;    // the new ">"
    const std::size_t elementStart = startTagEnd + 3; // past ">" CR LF
    // The parent's shifted offsets are overwritten, as they pointed into the old empty tag.
    ElementPosition& opened = Elements[parent];
    opened.StartRight = static_cast<std::int32_t>(startTagEnd);
    opened.EndLeft = static_cast<std::int32_t>(elementStart + element.size());
    opened.EndRight = static_cast<std::int32_t>(opened.EndLeft + 2 + parentName.size());
    return elementStart;
}

std::size_t CXmlDocument::InsertElementText(std::int32_t parent, std::int32_t reference,
                                            const std::string& element, bool insertBefore) {
    const ElementPosition& owner = Elements[parent];
    const std::size_t at = InsertionPoint(parent, reference, insertBefore);
    // A parent written as <P></P> gets the new element on a line of its own.
    const bool ownLine = parent != 0 && owner.StartRight + 1 == owner.EndLeft;
    // '<P></P>' becomes '<P>', CR LF, the element line, '</P>'; the returned offset lies behind
    // that CR LF.
    const std::string inserted = ownLine ? "\r\n" + element : element;
    Text.insert(at, inserted);
    ShiftOffsets(at, static_cast<std::int64_t>(inserted.size()));
    return ownLine ? at + 2 : at;
}

bool CXmlDocument::AddElementAt(std::int32_t parent, std::int32_t reference, std::string_view name,
                                std::string_view value, bool insertBefore) {
    const std::string escaped = EscapeText(value);
    const std::string nameText(name);
    // An empty value is written as an empty-element tag; every element line ends in CR LF.
    const std::string element = value.empty()
                                    ? "<" + nameText + "/>\r\n"
                                    : "<" + nameText + ">" + escaped + "</" + nameText + ">\r\n";
    // Refused before any change when the text could grow past MaxTextSize.
    if (Text.size() + element.size() + 64 + 2 * Text.size() / 1024 > MaxTextSize)
        return false;

    const ElementPosition tags = TagOffsets(name.size(), escaped.size(), value.empty());
    // An empty parent must first be opened into a start and an end tag; the new element is written
    // between them.
    const bool parentWasEmpty = parent != 0 && Elements[parent].IsEmptyElement();
    const std::size_t elementStart =
        parentWasEmpty ? OpenEmptyParent(parent, element)
                       : InsertElementText(parent, reference, element, insertBefore);

    // The record is created after the text changed, and the reference to it is taken after
    // NewRecord, which may reallocate.
    const std::int32_t added = NewRecord();
    ElementPosition& record = Elements[added];
    const auto start = static_cast<std::int32_t>(elementStart);
    // Records stay in document order only while each new one starts behind the previous; once
    // broken, the flag stays false until SetText.
    if (added > 1 && Elements[added - 1].StartLeft >= start)
        InDocumentOrder = false; // written before an element that already stands behind it
    record.StartLeft = start + tags.StartLeft;
    record.StartRight = start + tags.StartRight;
    record.EndLeft = start + tags.EndLeft;
    record.EndRight = start + tags.EndRight;
    Link(parent, reference, added, insertBefore);
    return true;
}

} // namespace corvane
