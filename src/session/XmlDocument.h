// A small XML engine: the document kept as one text plus an index of its elements, read by
// moving a cursor over the index and written by inserting element text at the cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Knows elements, attributes, element text, CDATA sections and the special nodes between
// elements (declarations, comments, document types); no validation, no namespaces, and no
// entities but the five predefined ones. Offsets are byte offsets into the document text.
class CXmlDocument {
  public:
    struct ElementPosition {
        std::int32_t StartLeft = 0;  // "<" of the start tag
        std::int32_t StartRight = 0; // ">" closing the start tag
        std::int32_t EndLeft = 0;    // "<" of the end tag; the "/" of an empty element
        std::int32_t EndRight = 0;   // ">" of the end tag; StartRight for an empty element
        std::int32_t ParentIndex = 0;
        std::int32_t FirstChild = 0;
        std::int32_t NextSibling = 0;

        bool IsEmptyElement() const { return EndLeft == StartRight - 1; }
    };

    CXmlDocument() { SetText({}); }
    explicit CXmlDocument(std::string_view text) { SetText(text); }

    // Elements nested deeper than this make the parse fail: no session file comes near it,
    // and a text of nothing but start tags would otherwise grow the parse without need.
    static constexpr std::size_t MaxDepth = 256;

    // Replaces the text and parses it; true when a document element was found. On failure
    // the index holds the virtual root alone, ErrorText() tells why and ErrorLine() where.
    bool SetText(std::string_view text = {});
    const std::string& GetText() const { return Text; }
    const std::string& ErrorText() const { return Error; }
    // The line (from 1) of the offset where the last parse failed; 0 when it did not fail.
    std::size_t ErrorLine() const;

    // Moves CurrentPos to the next sibling with the name (any name when empty).
    bool FindElement(std::string_view name = {});
    // Moves ChildPos to the next child of the current element with the name. When nothing is
    // found the cursor stays, so GetChildData still reads the child found before.
    bool FindChildElement(std::string_view name = {});
    bool IntoElement();
    bool OutOfElement();

    // The text of element `index`: empty for an element with children and an empty element,
    // a CDATA section's content as it stands, else the content with entities replaced.
    // std::invalid_argument for an index outside the index.
    std::string GetData(std::int32_t index) const;
    std::string GetChildData() const { return GetData(ChildIndex); }
    // The name of the current element (empty when there is none).
    std::string GetTagName() const;

    std::string GetAttribute(std::string_view name) const;
    bool SetAttribute(std::string_view name, std::string_view value);

    // Adds <name>value</name> (or <name/> for an empty value) and CR LF after the current
    // element (or before it) and makes it current.
    bool AddElement(std::string_view name, std::string_view value = {}, bool insertBefore = false);
    // Adds a child of the current element after (or before) the current child and makes it the
    // current child.
    bool AddChildElement(std::string_view name, std::string_view value = {},
                         bool insertBefore = false);

    std::int32_t ParentPos() const { return ParentIndex; }
    std::int32_t CurrentPos() const { return CurrentIndex; }
    std::int32_t ChildPos() const { return ChildIndex; }
    // True while there is a current element.
    bool IsElementNode() const { return CurrentIndex != 0; }
    // The record of element `index` (0 is the virtual root); std::invalid_argument outside.
    const ElementPosition& Position(std::int32_t index) const;
    std::int32_t NextFree() const { return static_cast<std::int32_t>(Elements.size()); }

    // "<", "&", ">" as entities; in attribute values also "'" and the double quote.
    static std::string EscapeText(std::string_view text, bool attribute = false);
    // Replaces exactly &lt; &amp; &gt; &apos; &quot;; any other "&" stays.
    static std::string UnescapeText(std::string_view text);

  private:
    struct Token {
        std::size_t Start = 0; // first character of the token's content
        std::size_t Next = 0;  // where reading continues
        std::size_t Length = 0;
        bool Quoted = false;
        bool Found = false;
    };
    enum class StartResult { Element, EmptyElement, NoMore, Failed };

    Token ReadToken(std::size_t pos) const;
    std::string_view TokenText(const Token& token) const;
    bool IsSymbol(const Token& token, char symbol) const;
    bool TagNameMatches(std::int32_t index, std::string_view name) const;

    bool Parse();
    StartResult ParseStartTag(std::size_t& scan, std::int32_t& index);
    std::size_t SkipSpecialNode(std::size_t left, const Token& token) const;
    bool ParseEndTag(std::int32_t index, std::size_t scan);
    bool Fail(std::string message, std::size_t offset);
    bool FindAttributeValue(std::int32_t index, std::string_view name, Token& value) const;

    bool AddElementAt(std::int32_t parent, std::int32_t reference, std::string_view name,
                      std::string_view value, bool insertBefore);
    static ElementPosition TagOffsets(std::size_t nameLength, std::size_t textLength, bool empty);
    // Writes `element` into the empty parent `<P/>`, which becomes `<P>` ... `</P>`; returns
    // where the element starts.
    std::size_t OpenEmptyParent(std::int32_t parent, const std::string& element);
    // Writes `element` among the parent's children next to `reference`; returns where it
    // starts.
    std::size_t InsertElementText(std::int32_t parent, std::int32_t reference,
                                  const std::string& element, bool insertBefore);
    std::size_t InsertionPoint(std::int32_t parent, std::int32_t reference,
                               bool insertBefore) const;
    void Link(std::int32_t parent, std::int32_t reference, std::int32_t added, bool insertBefore);
    // Shifts every offset at or after `from` by `delta`.
    void ShiftOffsets(std::size_t from, std::int64_t delta);
    std::int32_t NewRecord();
    void ClearIndex();

    std::string Text;
    std::string Error;
    std::size_t ErrorOffset = 0;
    std::vector<ElementPosition> Elements; // [0] is the virtual root; size() is NextFree
    // The records stand in the order of their start tags, as a parse and appending writes
    // leave them; then a change of the text only needs to shift the records behind it and
    // the ones enclosing it.
    bool InDocumentOrder = true;
    std::int32_t ParentIndex = 0;
    std::int32_t CurrentIndex = 0;
    std::int32_t ChildIndex = 0;
};

} // namespace corvane
