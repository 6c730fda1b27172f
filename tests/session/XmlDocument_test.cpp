// Tests of the XML engine: parsing, navigation, element text, attributes and writing.
#include "session/XmlDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane {
namespace {

// FindChildElement continues from the last child it found instead of starting again at the first,
// so the second call reaches the second B. A failed search leaves the child position where it was,
// so GetChildData still reads "2".
TEST(XmlDocumentTest, SiblingSearchMovesForwardAndKeepsLastChildWhenNotFound) {
    CXmlDocument doc("<A><B>1</B><B>2</B></A>");
    ASSERT_TRUE(doc.FindElement("A"));
    ASSERT_TRUE(doc.FindChildElement("B"));
    EXPECT_EQ(doc.GetChildData(), "1");
    ASSERT_TRUE(doc.FindChildElement("B"));
    EXPECT_EQ(doc.GetChildData(), "2");
    EXPECT_FALSE(doc.FindChildElement("B"));
    EXPECT_EQ(doc.GetChildData(), "2");
}

// Child searches only run forward. Once Y is the found child, X, which lies before it, is never
// reached, and the child position stays on Y.
TEST(XmlDocumentTest, ElementBeforeLastFoundChildIsNotFoundAgain) {
    CXmlDocument doc("<A><X>x</X><Y>y</Y></A>");
    ASSERT_TRUE(doc.FindElement("A"));
    ASSERT_TRUE(doc.FindChildElement("Y"));
    EXPECT_FALSE(doc.FindChildElement("X"));
    EXPECT_EQ(doc.GetChildData(), "y");
}

// NAMES shares a prefix with NAME, and name differs only in case. Both are passed over, so the
// first match is the third child, whose data is "3".
TEST(XmlDocumentTest, NamesMatchExactlyAndCaseSensitively) {
    CXmlDocument doc("<A><NAMES>1</NAMES><name>2</name><NAME>3</NAME></A>");
    ASSERT_TRUE(doc.FindElement("A"));
    ASSERT_TRUE(doc.FindChildElement("NAME"));
    EXPECT_EQ(doc.GetChildData(), "3");
}

// IntoElement makes the found child the current element. OutOfElement goes back to the parent and
// leaves the child position on the element just left, so the next search continues after it.
TEST(XmlDocumentTest, IntoAndOutOfElementMoveTheCursor) {
    CXmlDocument doc("<A><B><C>c</C></B><D>d</D></A>");
    EXPECT_FALSE(doc.IntoElement()); // no current element yet
    // With no current element there is no parent to return to either, so this also fails before
    // FindElement is called.
    EXPECT_FALSE(doc.OutOfElement());
    ASSERT_TRUE(doc.FindElement("A"));
    ASSERT_TRUE(doc.FindChildElement("B"));
    ASSERT_TRUE(doc.IntoElement());
    EXPECT_EQ(doc.GetTagName(), "B");
    ASSERT_TRUE(doc.FindChildElement("C"));
    EXPECT_EQ(doc.GetChildData(), "c");
    ASSERT_TRUE(doc.OutOfElement());
    EXPECT_EQ(doc.GetTagName(), "A");
    ASSERT_TRUE(doc.FindChildElement("D")); // continues after B
    EXPECT_EQ(doc.GetChildData(), "d");
    EXPECT_FALSE(doc.OutOfElement()); // A has no parent element
}

// Text is a whole document, and Data is what GetData should return for its document element.
struct DataCase {
    const char* Text;
    const char* Data;
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const DataCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.Text);
}

class XmlDataTest : public ::testing::TestWithParam<DataCase> {};

// FindElement with no name takes the document element. On failure the parse error is streamed into
// the assertion message to show why.
TEST_P(XmlDataTest, DocumentElementText) {
    CXmlDocument doc(GetParam().Text);
    ASSERT_TRUE(doc.FindElement()) << doc.ErrorText();
    EXPECT_EQ(doc.GetData(doc.CurrentPos()), GetParam().Data);
}

// Only the five predefined entities are decoded; other named entities, a character reference and a
// lone "&" pass through unchanged. A CDATA section is unwrapped only when nothing but white space
// comes before it; after other text it is kept literally, as a comment is. Leading and trailing
// spaces and CR LF are kept. An element that has a child element yields "" even if it also has
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlDataTest,
    ::testing::Values(DataCase{"<A>x &amp; y &lt; z</A>", "x & y < z"},
                      DataCase{"<A>&lt;&amp;&gt;&apos;&quot;</A>", "<&>'\""},
                      DataCase{"<A>&copy; &AMP; &#65; &</A>", "&copy; &AMP; &#65; &"},
                      DataCase{"<A><![CDATA[<b>&amp;</b>]]></A>", "<b>&amp;</b>"},
                      DataCase{"<A>  <![CDATA[x]]></A>", "x"},
                      DataCase{"<A>a<![CDATA[x]]></A>", "a<![CDATA[x]]>"},
                      DataCase{"<A>  padded  </A>", "  padded  "}, DataCase{"<A/>", ""},
                      DataCase{"<A></A>", ""},
                      DataCase{"<A>text<B/></A>", ""}, // an element with children has no text
                      DataCase{"<A>\r\n</A>", "\r\n"},
                      DataCase{"<A>a<!-- c -->b</A>", "a<!-- c -->b"}));

// The declaration, the comment, the DOCTYPE with its internal subset, and a top-level CDATA
// section must all be passed over as whole nodes. The ">" inside the quoted entity value must not
// end the DOCTYPE early, or the parse would go wrong before reaching A.
TEST(XmlDocumentTest, SpecialNodesBeforeTheDocumentElementAreSkipped) {
    CXmlDocument doc("<?xml version=\"1.0\"?>\r\n<!-- a <comment> -->\n"
                     "<!DOCTYPE A [ <!ELEMENT A (#PCDATA)> <!ENTITY x \">\"> ]>\n"
                     "<![CDATA[<B>]]><A>1</A>");
    ASSERT_TRUE(doc.FindElement());
    EXPECT_EQ(doc.GetTagName(), "A");
    EXPECT_EQ(doc.GetData(doc.CurrentPos()), "1");
}

// The comment holds what looks like a B with data 0, yet the first B found has data "1". The
// processing instruction after it is no element, so an unnamed search then finds nothing.
TEST(XmlDocumentTest, CommentsBetweenChildrenAreSkipped) {
    CXmlDocument doc("<A><!-- <B>0</B> --><B>1</B><?pi?></A>");
    ASSERT_TRUE(doc.FindElement("A"));
    ASSERT_TRUE(doc.FindChildElement("B"));
    EXPECT_EQ(doc.GetChildData(), "1");
    EXPECT_FALSE(doc.FindChildElement());
}

// Parsing stops after the first top-level element, so B and the trailing text cause no error and
// get no record. Record 0 has A, record 1, as its first child, and NextFree is 2.
TEST(XmlDocumentTest, OnlyTheFirstTopLevelElementIsParsed) {
    CXmlDocument doc("<A>1</A><B>2</B> trailing < garbage");
    ASSERT_TRUE(doc.FindElement("A"));
    EXPECT_FALSE(doc.FindElement("B"));
    EXPECT_EQ(doc.Position(0).FirstChild, 1);
    EXPECT_EQ(doc.NextFree(), 2);
}

// In "<A><B/></A>" the offsets are inclusive character positions. B's tag runs from '<' at 3 to
// '>' at 6. With no separate end tag, EndLeft is the '/' at 5 and EndRight the same '>' at 6. A's
// "</A>" spans 7 to 10.
TEST(XmlDocumentTest, EmptyElementPositions) {
    CXmlDocument doc("<A><B/></A>");
    ASSERT_TRUE(doc.FindElement("A"));
    ASSERT_TRUE(doc.FindChildElement("B"));
    const auto& b = doc.Position(doc.ChildPos());
    EXPECT_EQ(b.StartLeft, 3);
    EXPECT_EQ(b.StartRight, 6);
    EXPECT_EQ(b.EndLeft, 5);
    EXPECT_EQ(b.EndRight, 6);
    const auto& a = doc.Position(doc.CurrentPos());
    EXPECT_EQ(a.EndLeft, 7);
    EXPECT_EQ(a.EndRight, 10);
}

// Text must fail to parse, and Error is the exact ErrorText expected.
struct ErrorCase {
    const char* Text;
    const char* Error;
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.Text);
}

class XmlErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// The constructor parses the text once and SetText parses it again, returning false. The text is
// kept verbatim, but the index holds only record 0, so every navigation call fails and every read
// returns "".
TEST_P(XmlErrorTest, FailedParseLeavesAnEmptyIndexAndTheText) {
    CXmlDocument doc(GetParam().Text);
    EXPECT_FALSE(doc.SetText(GetParam().Text));
    EXPECT_EQ(doc.ErrorText(), GetParam().Error);
    EXPECT_EQ(doc.GetText(), GetParam().Text);
    EXPECT_EQ(doc.NextFree(), 1);
    EXPECT_FALSE(doc.FindElement());
    EXPECT_FALSE(doc.FindChildElement());
    EXPECT_EQ(doc.GetChildData(), "");
    EXPECT_EQ(doc.GetAttribute("version"), "");
}

// An element that is never closed reports no element tag, like plain text. A '<' followed only by
// white space ends within the tag. Unterminated comments, declarations and CDATA, and a DOCTYPE
// whose subset has no "]", are invalid nodes. End tags are compared by whole name, so </AB> does
// not close A, and the message names the innermost open element.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlErrorTest,
    ::testing::Values(ErrorCase{"no tags at all", "Element tag not found"},
                      ErrorCase{"<A>text", "Element tag not found"},
                      ErrorCase{"text <", "Abrupt end within tag"},
                      ErrorCase{"<  \r\n", "Abrupt end within tag"},
                      ErrorCase{"<\"A\">", "Tag starts with quote"},
                      ErrorCase{"<!-- open", "Invalid node"}, ErrorCase{"<?xml", "Invalid node"},
                      ErrorCase{"<!", "Invalid node"}, ErrorCase{"<![CDATA[ x ]>", "Invalid node"},
                      ErrorCase{"<!DOCTYPE A [ > <A/>", "Invalid node"},
                      ErrorCase{"<A", "End of tag not found"},
                      ErrorCase{"<A></B>", "End tag does not correspond to A"},
                      ErrorCase{"<A><B></A>", "End tag does not correspond to B"},
                      ErrorCase{"<A></AB>", "End tag does not correspond to A"},
                      ErrorCase{"<A></", "End tag not completed for element A"},
                      ErrorCase{"<A></>", "End tag not completed for element A"},
                      ErrorCase{"<A></A", "End tag not completed for element A"}));

// Each start tag is followed by a newline and all end tags share the last line. The start tag of
// nesting level d is therefore on line d; for depth 2 the text is "<A>\n<A>\n</A></A>".
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<A>\n";
    for (int i = 0; i < depth; ++i)
        text += "</A>";
    return text;
}

// Nesting up to MaxDepth parses, and ErrorLine 0 means no error. One level more fails as a whole,
// leaving only record 0, with the error on line limit+1, where the extra start tag lies.
TEST(XmlDocumentTest, NestingIsLimitedAndFailuresTellTheirLine) {
    constexpr int limit = static_cast<int>(CXmlDocument::MaxDepth);
    CXmlDocument deepest(Nested(limit));
    EXPECT_TRUE(deepest.FindElement("A")) << deepest.ErrorText();
    EXPECT_EQ(deepest.ErrorLine(), 0u);

    CXmlDocument tooDeep(Nested(limit + 1));
    EXPECT_EQ(tooDeep.NextFree(), 1);
    EXPECT_EQ(tooDeep.ErrorText(), "Elements nested deeper than 256 levels");
    EXPECT_EQ(tooDeep.ErrorLine(), static_cast<std::size_t>(limit + 1));

    // A cut-off document fails where the text ends; a wrong end tag on its own line.
    EXPECT_EQ(CXmlDocument("<A>\r\n<B>x</B>\r\n").ErrorLine(), 3u);
    EXPECT_EQ(CXmlDocument("<A>\n<B>x\n</C></A>").ErrorLine(), 3u);
}

// The offsets kept while writing are the ones a parse of the written text finds, whether the
// elements were appended in document order or inserted before others.
TEST(XmlDocumentTest, WrittenIndexMatchesAParseOfTheText) {
    // Collects the four offsets of every record from 1 below NextFree, leaving out record 0. It
    // sorts them so that two indexes compare equal whatever order their records were allocated in.
    const auto offsets = [](const CXmlDocument& doc) {
        std::vector<std::array<std::int32_t, 4>> all;
        for (std::int32_t i = 1; i < doc.NextFree(); ++i) {
            const auto& p = doc.Position(i);
            all.push_back({p.StartLeft, p.StartRight, p.EndLeft, p.EndRight});
        }
        std::sort(all.begin(), all.end());
        return all;
    };
    // Each SET is entered to add its children, and BACKUP is entered to add SOURCEFOLDER. The two
    // OutOfElement calls climb back to SESSION, so the next SET becomes a sibling of the last
    // rather than a child.
    CXmlDocument appended;
    appended.AddElement("SESSION");
    appended.SetAttribute("version", "003");
    for (int set = 0; set < 3; ++set) {
        appended.AddChildElement("SET");
        appended.IntoElement();
        appended.AddChildElement("NAME", "n & <m>");
        appended.AddChildElement("EMPTY");
        appended.AddChildElement("BACKUP");
        appended.IntoElement();
        appended.AddChildElement("SOURCEFOLDER", "/s");
        appended.OutOfElement();
        appended.OutOfElement();
    }
    // After a reparse, FIRST is inserted before the second SET found. SetAttribute then lengthens
    // version from "003" to "0004", so everything after the document element's start tag moves by
    // one character. LAST is appended after that.
    CXmlDocument mixed(appended.GetText());
    ASSERT_TRUE(mixed.FindElement("SESSION"));
    ASSERT_TRUE(mixed.FindChildElement("SET"));
    ASSERT_TRUE(mixed.FindChildElement("SET"));
    ASSERT_TRUE(mixed.AddChildElement("FIRST", "1", /*insertBefore=*/true));
    ASSERT_TRUE(mixed.SetAttribute("version", "0004"));
    ASSERT_TRUE(mixed.AddChildElement("LAST", "2"));

    // A fresh parse of each written text must find as many records, with the same offsets as the
    // index kept while writing.
    for (const CXmlDocument* written : {&appended, &mixed}) {
        CXmlDocument parsed(written->GetText());
        ASSERT_EQ(parsed.NextFree(), written->NextFree()) << parsed.ErrorText();
        EXPECT_EQ(offsets(parsed), offsets(*written)) << written->GetText();
    }
}

// Inputs the fuzzer once found to break the engine.
TEST(XmlDocumentTest, FuzzRegressions) {
    // An unnamed start tag at offset 0 looked like an empty element before its end was read.
    CXmlDocument openAtStart(std::string("<>><\0>\0>", 8));
    // The whole parse fails, so only record 0 remains.
    EXPECT_EQ(openAtStart.NextFree(), 1);
    EXPECT_EQ(openAtStart.ErrorText(), "Element tag not found");

    // A child added to <A//> must not leave a start tag that ends in "/>" again.
    CXmlDocument slashes("<A//>");
    ASSERT_TRUE(slashes.FindElement("A"));
    ASSERT_TRUE(slashes.AddChildElement("B", "1"));
    // The second '/' became a space, so the start tag no longer ends in "/>". The child and the
    // new end tag are each followed by CR LF.
    EXPECT_EQ(slashes.GetText(), "<A/ >\r\n<B>1</B>\r\n</A>");
    CXmlDocument reparsed(slashes.GetText());
    // The reparse finds record 0, A and B, so NextFree is 3.
    EXPECT_EQ(reparsed.NextFree(), 3);
}

// Empty text and an end tag without a start tag both fail to parse.
TEST(XmlDocumentTest, EmptyTextAndStrayEndTagFindNoElement) {
    CXmlDocument doc;
    EXPECT_FALSE(doc.SetText(""));
    EXPECT_FALSE(doc.SetText("</A>"));
    EXPECT_FALSE(doc.FindElement());
}

// Valid indexes run from 0 below NextFree, here 0 and 1. Indexes 2, -1 and 5 throw
// std::invalid_argument, while record 0 reads as "".
TEST(XmlDocumentTest, IndexOutsideTheElementsIsAnInvalidArgument) {
    CXmlDocument doc("<A/>");
    EXPECT_THROW(doc.GetData(2), std::invalid_argument);
    EXPECT_THROW(doc.GetData(-1), std::invalid_argument);
    EXPECT_THROW(doc.Position(5), std::invalid_argument);
    EXPECT_EQ(doc.GetData(0), "");
}

// Values may be in single or double quotes, with spaces around '=', and entities in them are
// decoded. Names must match whole, so "v" does not find v2. The unquoted bare=7 yields "", and the
// tag name A is not an attribute.
TEST(XmlDocumentTest, AttributesAreReadFromQuotedValuesOnly) {
    CXmlDocument doc("<A x = '1' version=\"0&amp;3\" v2=\"no\" bare=7 ?/>");
    ASSERT_TRUE(doc.FindElement("A"));
    EXPECT_EQ(doc.GetAttribute("x"), "1");
    EXPECT_EQ(doc.GetAttribute("version"), "0&3");
    EXPECT_EQ(doc.GetAttribute("v"), "");
    EXPECT_EQ(doc.GetAttribute("bare"), "");
    EXPECT_EQ(doc.GetAttribute("A"), "");
    CXmlDocument child("<A><B c=\"1\"/></A>");
    ASSERT_TRUE(child.FindElement("A"));
    EXPECT_EQ(child.GetAttribute("c"), ""); // only the current element's own tag
}

// A new document element is written as an empty-element tag followed by CR LF. Adding a child
// turns it into start and end tags, with each child on its own line.
TEST(XmlDocumentTest, WritingANewSessionDocument) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.AddElement("SESSION"));
    ASSERT_TRUE(doc.SetAttribute("version", "003"));
    EXPECT_EQ(doc.GetText(), "<SESSION version=\"003\"/>\r\n");
    ASSERT_TRUE(doc.AddChildElement("ACTIVESET", "0"));
    EXPECT_EQ(doc.GetText(), "<SESSION version=\"003\">\r\n<ACTIVESET>0</ACTIVESET>\r\n"
                             "</SESSION>\r\n");
    EXPECT_FALSE(doc.AddElement("SECOND")); // only one document element
    // The failed AddElement leaves the document element and its attribute as they were.
    EXPECT_EQ(doc.GetAttribute("version"), "003");
}

TEST(XmlDocumentTest, WrittenTreeReadsBackThroughTheIndexAndAfterReparsing) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.AddElement("R"));
    ASSERT_TRUE(doc.AddChildElement("SET"));
    ASSERT_TRUE(doc.IntoElement());
    ASSERT_TRUE(doc.AddChildElement("NAME", "a<b & c>d"));
    ASSERT_TRUE(doc.AddChildElement("EMPTY"));
    ASSERT_TRUE(doc.AddChildElement("INNER"));
    ASSERT_TRUE(doc.IntoElement());
    ASSERT_TRUE(doc.AddChildElement("X", "1"));
    ASSERT_TRUE(doc.OutOfElement());
    ASSERT_TRUE(doc.AddChildElement("LAST", "z"));
    ASSERT_TRUE(doc.OutOfElement());
    ASSERT_TRUE(doc.AddChildElement("SET", "2"));
    // As the expected text shows, attribute values escape quotes, apostrophes and ampersands,
    // while element text escapes '<', '&' and '>'.
    ASSERT_TRUE(doc.SetAttribute("version", "say \"hi\" & 'bye'"));
    EXPECT_EQ(doc.GetText(), "<R version=\"say &quot;hi&quot; &amp; &apos;bye&apos;\">\r\n"
                             "<SET>\r\n"
                             "<NAME>a&lt;b &amp; c&gt;d</NAME>\r\n"
                             "<EMPTY/>\r\n"
                             "<INNER>\r\n<X>1</X>\r\n</INNER>\r\n"
                             "<LAST>z</LAST>\r\n"
                             "</SET>\r\n"
                             "<SET>2</SET>\r\n"
                             "</R>\r\n");

    // The index built while writing matches the one a fresh parse builds, and both read back.
    CXmlDocument parsed(doc.GetText());
    ASSERT_EQ(parsed.NextFree(), doc.NextFree());
    // Every written record must match some parsed record in all four offsets. The nested loop does
    // not require the records to be in the same order.
    for (std::int32_t i = 1; i < doc.NextFree(); ++i) {
        bool found = false;
        for (std::int32_t j = 1; j < parsed.NextFree(); ++j) {
            const auto& a = doc.Position(i);
            const auto& b = parsed.Position(j);
            found = found || (a.StartLeft == b.StartLeft && a.StartRight == b.StartRight &&
                              a.EndLeft == b.EndLeft && a.EndRight == b.EndRight);
        }
        EXPECT_TRUE(found) << "element record " << i;
    }
    // OutOfElement leaves the child position on the element just left. That is why LAST is found
    // after INNER, and the second SET after the first.
    auto readBack = [](CXmlDocument& d) {
        ASSERT_TRUE(d.FindElement("R"));
        EXPECT_EQ(d.GetAttribute("version"), "say \"hi\" & 'bye'");
        ASSERT_TRUE(d.FindChildElement("SET"));
        ASSERT_TRUE(d.IntoElement());
        ASSERT_TRUE(d.FindChildElement("NAME"));
        EXPECT_EQ(d.GetChildData(), "a<b & c>d");
        ASSERT_TRUE(d.FindChildElement("INNER"));
        ASSERT_TRUE(d.IntoElement());
        ASSERT_TRUE(d.FindChildElement("X"));
        EXPECT_EQ(d.GetChildData(), "1");
        ASSERT_TRUE(d.OutOfElement());
        ASSERT_TRUE(d.FindChildElement("LAST"));
        EXPECT_EQ(d.GetChildData(), "z");
        ASSERT_TRUE(d.OutOfElement());
        ASSERT_TRUE(d.FindChildElement("SET"));
        EXPECT_EQ(d.GetChildData(), "2");
    };
    // Only the reparsed copy is walked; the written one is compared through its offsets above.
    readBack(parsed);
}

// A new child goes after the last child and the white space after it, right before the parent's
// end tag, and is followed by CR LF.
TEST(XmlDocumentTest, AddingIntoAnEmptyContentAndAfterWhiteSpace) {
    CXmlDocument doc("<A>\n  <B>1</B>   \n</A>");
    ASSERT_TRUE(doc.FindElement("A"));
    ASSERT_TRUE(doc.FindChildElement("B"));
    ASSERT_TRUE(doc.AddChildElement("C", "2"));
    EXPECT_EQ(doc.GetText(), "<A>\n  <B>1</B>   \n<C>2</C>\r\n</A>");

    // In empty content, a CR LF is written both before and after the new child.
    CXmlDocument empty("<A><B></B></A>");
    ASSERT_TRUE(empty.FindElement("A"));
    ASSERT_TRUE(empty.FindChildElement("B"));
    ASSERT_TRUE(empty.IntoElement()); // B current, no child
    ASSERT_TRUE(empty.AddChildElement("C"));
    EXPECT_EQ(empty.GetText(), "<A><B>\r\n<C/>\r\n</B></A>");
    ASSERT_TRUE(empty.OutOfElement());
    EXPECT_EQ(empty.GetTagName(), "A");
    // The insertion inside B must also have moved A's end-tag offset to where "</A>" now lies.
    EXPECT_EQ(empty.Position(empty.CurrentPos()).EndLeft,
              static_cast<std::int32_t>(empty.GetText().find("</A>")));
}

// With insertBefore, Z and a CR LF are written ahead of B, and a reparse finds Z as the first
// child.
TEST(XmlDocumentTest, InsertBeforePlacesTheElementFirst) {
    CXmlDocument doc("<A><B>1</B></A>");
    ASSERT_TRUE(doc.FindElement("A"));
    ASSERT_TRUE(doc.FindChildElement("B"));
    ASSERT_TRUE(doc.AddChildElement("Z", "0", true));
    EXPECT_EQ(doc.GetText(), "<A><Z>0</Z>\r\n<B>1</B></A>");
    CXmlDocument again(doc.GetText());
    ASSERT_TRUE(again.FindElement("A"));
    ASSERT_TRUE(again.FindChildElement());
    EXPECT_EQ(again.GetChildData(), "0");
}

// The value of v is replaced in place and w is appended after it, with "<" escaped. B's offsets
// move with the longer tag, so its data still reads "x".
TEST(XmlDocumentTest, SetAttributeReplacesAnExistingValueAndShiftsTheIndex) {
    CXmlDocument doc("<A v=\"1\"><B>x</B></A>");
    ASSERT_TRUE(doc.FindElement("A"));
    ASSERT_TRUE(doc.SetAttribute("v", "long value"));
    ASSERT_TRUE(doc.SetAttribute("w", "<"));
    EXPECT_EQ(doc.GetText(), "<A v=\"long value\" w=\"&lt;\"><B>x</B></A>");
    ASSERT_TRUE(doc.FindChildElement("B"));
    EXPECT_EQ(doc.GetChildData(), "x");
    // With no document element there is nothing to set an attribute on or to add a child to.
    CXmlDocument none;
    EXPECT_FALSE(none.SetAttribute("v", "1"));
    EXPECT_FALSE(none.AddChildElement("B"));
}

} // namespace
} // namespace corvane
