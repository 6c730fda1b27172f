// Tests of the registry's text form: parsing, writing, names without regard to case.
#include "platform/RegistryTree.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// A text value's bytes: the text and its closing NUL.
std::string Sz(const std::string& text) {
    // Appending the NUL gives the bytes a text value holds once parsed, so Sz("") is one byte long
    // and parsed data only compares equal with it included.
    return text + '\0';
}

// Five levels deep, so Format must also write each ancestor key as its own empty section, as the
// first test expects.
constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\General";

TEST(RegistryTreeTest, WritesTheExportFormWithEscapes) {
    RegistryTree tree;
    RegistryKeyNode& key = tree.CreateKey(kKey);
    // A DWORD's data is four bytes, least significant first; the bytes 01 00 00 00 are written as
    // dword:00000001.
    RegistryTree::SetValue(key, "LogActivate", kRegDword, std::string("\x01\0\0\0", 4));
    // Both the name and the data hold a quote and a backslash, so the expected line shows each
    // escaped with a backslash in name and value alike.
    RegistryTree::SetValue(key, "Quote \"q\" \\", kRegSz, Sz("C:\\a \"b\""));
    // An empty name is the key's default value, written as @ instead of a quoted name.
    RegistryTree::SetValue(key, "", kRegSz, Sz("default"));
    const std::string text = tree.Format();
    // The header and a blank line come first, keys follow parents before children with a blank
    // line after each section, and values keep the order they were set in.
    EXPECT_EQ(text, "Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_CURRENT_USER\\Software]\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Marrowfield]\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane]\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings]\n\n"
                    "[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Settings\\General]\n"
                    "\"LogActivate\"=dword:00000001\n"
                    "\"Quote \\\"q\\\" \\\\\"=\"C:\\\\a \\\"b\\\"\"\n"
                    "@=\"default\"\n\n");
}

TEST(RegistryTreeTest, RoundTripKeepsEveryValueExactly) {
    RegistryTree tree;
    RegistryKeyNode& key = tree.CreateKey(kKey);
    // Each value is of a kind the writer handles differently; type 2 is given as a bare number and
    // must come back with its type unchanged like the rest.
    const std::vector<RegistryValue> values = {
        {"Text", kRegSz, Sz("plain \\ \"quoted\" ünïcode")},
        {"Lines", kRegSz, Sz("two\nlines")}, // not quotable: written as hex(1)
        {"Number", kRegDword, std::string("\xff\xee\xdd\xcc", 4)},
        {"Blob", kRegBinary, std::string(60, '\x5a')}, // long enough to wrap
        {"Expand", 2, Sz("%HOME%")},
        {"", kRegSz, Sz("")},
    };
    for (const RegistryValue& value : values)
        RegistryTree::SetValue(key, value.Name, value.Type, value.Data);

    // A text value without a newline is written quoted, with its backslash and quotes escaped.
    EXPECT_NE(tree.Format().find("\"Text\"=\"plain \\\\ \\\"quoted"), std::string::npos);
    EXPECT_NE(tree.Format().find("\"Lines\"=hex(1):"), std::string::npos);
    std::string error;
    // Parse returns something that tests false on failure and fills error with the reason, which
    // the assertion prints.
    auto parsed = RegistryTree::Parse(tree.Format(), &error);
    ASSERT_TRUE(parsed) << error;
    const RegistryKeyNode* back = parsed->FindKey(kKey);
    ASSERT_TRUE(back);
    // Values come back in the order they were set, so the index-by-index comparison below holds.
    ASSERT_EQ(back->Values.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(back->Values[i].Name, values[i].Name);
        EXPECT_EQ(back->Values[i].Type, values[i].Type) << values[i].Name;
        EXPECT_EQ(back->Values[i].Data, values[i].Data) << values[i].Name;
    }
    // Writing the parsed tree again gives the same text, so reading and rewriting a file changes
    // nothing.
    EXPECT_EQ(parsed->Format(), tree.Format());
}

TEST(RegistryTreeTest, ReadsHandWrittenFiles) {
    // Hand-written input: a UTF-8 byte order mark before the header, CRLF line ends, a comment
    // line, a key with a trailing backslash, short dword digits, a hex list continued on the next
    // line, and a value set twice.
    const char* text = "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
                       "\r\n"
                       "; a comment\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Test\\]\r\n"
                       "\"Small\"=dword:1f\r\n"
                       "\"Bytes\"=hex:01,02,\\\r\n"
                       "  03\r\n"
                       "\"Small\"=dword:20\r\n";
    std::string error;
    auto tree = RegistryTree::Parse(text, &error);
    ASSERT_TRUE(tree) << error;
    // Key lookup ignores case, and the trailing backslash of the section line does not become part
    // of the key.
    const RegistryKeyNode* key = tree->FindKey("hkey_current_user\\SOFTWARE\\test");
    ASSERT_TRUE(key);
    // Parsing a key also creates each key above it.
    EXPECT_TRUE(tree->FindKey("HKEY_CURRENT_USER\\Software")); // ancestors exist
    ASSERT_TRUE(RegistryTree::FindValue(*key, "small"));
    // dword:20 is padded to four bytes, least significant first; the second Small line replaces
    // the first instead of adding a value.
    EXPECT_EQ(RegistryTree::FindValue(*key, "small")->Data,
              std::string("\x20\0\0\0", 4)); // last wins
    // The continuation joins 01,02, with 03 once the backslash and the next line's leading spaces
    // are dropped.
    EXPECT_EQ(RegistryTree::FindValue(*key, "BYTES")->Data, "\x01\x02\x03");
    // Empty text parses to a tree, while text with a key but no header is rejected by the first
    // bad case below.
    EXPECT_TRUE(RegistryTree::Parse(""));
}

TEST(RegistryTreeTest, NamesIgnoreCaseAndKeepTheFirstSpelling) {
    RegistryTree tree;
    RegistryKeyNode& key = tree.CreateKey("HKEY_CURRENT_USER\\Software\\MixedCase");
    // Asking for the same path in another case returns the node already made, not a second one.
    EXPECT_EQ(&tree.CreateKey("hkey_current_user\\software\\MIXEDCASE"), &key);
    RegistryTree::SetValue(key, "LastSession", kRegSz, Sz("a"));
    // Setting a name in another case replaces the data but keeps the name as first spelled.
    RegistryTree::SetValue(key, "LASTSESSION", kRegSz, Sz("b"));
    ASSERT_EQ(key.Values.size(), 1u);
    EXPECT_EQ(key.Values[0].Name, "LastSession");
    EXPECT_EQ(key.Values[0].Data, Sz("b"));
    // The key's stored Path also keeps its first spelling, whatever case the lookup used.
    EXPECT_EQ(tree.FindKey("HKEY_CURRENT_USER\\Software\\mixedcase")->Path,
              "HKEY_CURRENT_USER\\Software\\MixedCase");
    // Removal matches the name without regard to case and reports whether a value was removed.
    EXPECT_TRUE(RegistryTree::RemoveValue(key, "lastsession"));
    EXPECT_TRUE(key.Values.empty());
}

TEST(RegistryTreeTest, SubKeysAndTreeRemoval) {
    RegistryTree tree;
    // Creating only the deep key makes beta and every key above it exist.
    tree.CreateKey("HKEY_CURRENT_USER\\A\\beta\\deep");
    tree.CreateKey("HKEY_CURRENT_USER\\A\\Alpha");
    tree.CreateKey("HKEY_CURRENT_USER\\A\\Gamma");
    tree.CreateKey("HKEY_CURRENT_USER\\AB");
    // Only direct children are listed, sorted without regard to case so beta falls between Alpha
    // and Gamma, and AB is not taken for a child of A.
    EXPECT_EQ(tree.SubKeyNames("HKEY_CURRENT_USER\\A"),
              (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
    // RemoveTree matches the path without regard to case and takes the key's subkeys with it.
    tree.RemoveTree("HKEY_CURRENT_USER\\A\\BETA");
    EXPECT_FALSE(tree.FindKey("HKEY_CURRENT_USER\\A\\beta\\deep"));
    tree.RemoveTree("HKEY_CURRENT_USER\\A");
    EXPECT_FALSE(tree.FindKey("HKEY_CURRENT_USER\\A\\Alpha"));
    // Removal by path must stop at a backslash boundary, or AB would go with A.
    EXPECT_TRUE(tree.FindKey("HKEY_CURRENT_USER\\AB")); // same prefix, not below
    // The root key itself remains after its subkeys are removed.
    EXPECT_TRUE(tree.KeyExists("HKEY_CURRENT_USER"));
}

struct BadCase {
    const char* Text;
    const char* Line; // expected start of the error
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.Text);
}

class RegistryTreeBadTextTest : public ::testing::TestWithParam<BadCase> {};

// rfind at position 0 checks only that the error starts with the expected line, so the wording
// after it may change.
TEST_P(RegistryTreeBadTextTest, IsRejectedWithItsLine) {
    std::string error;
    EXPECT_FALSE(RegistryTree::Parse(GetParam().Text, &error));
    EXPECT_EQ(error.rfind(GetParam().Line, 0), 0u) << error;
}

#define HEADER "Windows Registry Editor Version 5.00\n\n"
// Each case breaks one rule: no header, a value before any key, an unknown root, a bare root, a
// deletion key, an unclosed bracket, an open string, an unknown escape, too many dword digits,
// non-hex dword digits, a deletion value, a bad hex byte, a missing equals sign, and text after a
// closed string.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryTreeBadTextTest,
    ::testing::Values(BadCase{"[HKEY_CURRENT_USER\\X]\n", "line 1"},
                      BadCase{HEADER "\"v\"=dword:1\n", "line 3"},
                      BadCase{HEADER "[HKEY_NOWHERE\\X]\n", "line 3"},
                      BadCase{HEADER "[HKEY_CURRENT_USER]\n", "line 3"},
                      BadCase{HEADER "[-HKEY_CURRENT_USER\\X]\n", "line 3"},
                      BadCase{HEADER "[HKEY_CURRENT_USER\\X\n", "line 3"},
                      BadCase{HEADER "[HKEY_CURRENT_USER\\X]\n\"v\"=\"open\n", "line 4"},
                      BadCase{HEADER "[HKEY_CURRENT_USER\\X]\n\"v\"=\"a\\q\"\n", "line 4"},
                      BadCase{HEADER "[HKEY_CURRENT_USER\\X]\n\"v\"=dword:123456789\n", "line 4"},
                      BadCase{HEADER "[HKEY_CURRENT_USER\\X]\n\"v\"=dword:xyz\n", "line 4"},
                      BadCase{HEADER "[HKEY_CURRENT_USER\\X]\n\"v\"=-\n", "line 4"},
                      BadCase{HEADER "[HKEY_CURRENT_USER\\X]\n\"v\"=hex:1,zz\n", "line 4"},
                      BadCase{HEADER "[HKEY_CURRENT_USER\\X]\n\"v\" \"w\"\n", "line 4"},
                      BadCase{HEADER "[HKEY_CURRENT_USER\\X]\n\"v\"=\"a\" trailing\n", "line 4"}));

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// Reading what can be read: a damaged line loses itself alone; the values under a damaged key
// line are lost with it, since their key is unknown.
TEST(RegistryTreeTest, DamagedLinesAreLeftOutAndTheRestKept) {
    const char* text = HEADER "[HKEY_CURRENT_USER\\A]\n"
                              "\"Good\"=dword:00000001\n"
                              "\"Bad\"=dword:xyz\n"
                              "\"Bytes\"=hex:01,\\\n"
                              "  zz\n"
                              "\"After\"=\"kept\"\n"
                              "[HKEY_NOWHERE\\B]\n"
                              "\"Lost\"=dword:2\n"
                              "[HKEY_CURRENT_USER\\C]\n"
                              "\"Back\"=dword:3\n";
    std::vector<DamagedRegistryLine> damaged;
    // ParseReadable returns a tree instead of failing, and appends each damaged line to damaged in
    // file order.
    RegistryTree tree = RegistryTree::ParseReadable(text, damaged);
    const RegistryKeyNode* a = tree.FindKey("HKEY_CURRENT_USER\\A");
    ASSERT_TRUE(a);
    EXPECT_TRUE(RegistryTree::FindValue(*a, "Good"));
    EXPECT_TRUE(RegistryTree::FindValue(*a, "After"));
    EXPECT_FALSE(RegistryTree::FindValue(*a, "Bad"));
    // A continued value is judged whole: the bad byte on its second line drops the value, its good
    // first byte included.
    EXPECT_FALSE(RegistryTree::FindValue(*a, "Bytes"));
    // A valid key line after the damaged one ends the loss, so C and its value come back.
    ASSERT_TRUE(tree.FindKey("HKEY_CURRENT_USER\\C"));
    EXPECT_TRUE(RegistryTree::FindValue(*tree.FindKey("HKEY_CURRENT_USER\\C"), "Back"));

    // Four entries: the two damaged values, the unknown key line, and the value below it; the
    // continued value is numbered by the line it starts on.
    ASSERT_EQ(damaged.size(), 4u);
    EXPECT_EQ(damaged[0].Number, 5u);
    EXPECT_EQ(damaged[0].Section, "[HKEY_CURRENT_USER\\A]");
    EXPECT_EQ(damaged[0].Text, "\"Bad\"=dword:xyz");
    EXPECT_EQ(damaged[1].Number, 6u);
    EXPECT_EQ(damaged[1].Text, "\"Bytes\"=hex:01,\\\n  zz"); // with its continuation
    EXPECT_EQ(damaged[2].Text, "[HKEY_NOWHERE\\B]");
    EXPECT_EQ(damaged[3].Why, "below the damaged key line 9");
    EXPECT_EQ(damaged[3].Section, "[HKEY_NOWHERE\\B]");

    // The strict parse names the first of them.
    std::string error;
    // The strict parse stops at the first fault with the same line number and reason that
    // ParseReadable records.
    EXPECT_FALSE(RegistryTree::Parse(text, &error));
    EXPECT_EQ(error, "line 5: bad dword");
}

} // namespace
} // namespace corvane
