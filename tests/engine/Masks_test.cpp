// Tests of the wildcard matcher, exclude lists and include masks.
#include "engine/Masks.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct MatchCase {
    const char* Pattern;
    const char* Name;
    bool Expected;
};

// MatchWildcard is case-sensitive ("A" fails on "a") and treats a trailing blank as a literal
// character. '?' takes exactly one character, so "a?c" fails on "ac", while '*' may take none, so
// "**" matches the empty name. "*a*b" on "xaxbxb" needs the last star to move past the first 'b',
// because the name still has "xb" left there.
TEST(MatchWildcard, Table) {
    const MatchCase cases[] = {
        {"a*c", "abc", true},
        {"a*c", "abcd", false},
        {"*c*", "xcx", true},
        {"a?c", "ac", false},
        {"**", "", true},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"a", "", false},
        {"*.*", "Docs", false},
        {"*.*", "Docs.old", true},
        {"a?", "a", false},
        {"A", "a", false},
        {"*ab", "aab", true},
        {"a*b*c", "axxbyyc", true},
        {"*a*b", "xaxbxb", true},
        {"*a*b", "xaxbxc", false},
        {"?*?", "ab", true},
        {"?*?", "a", false},
        {"a*", "a", true},
        {"abc", "abcd", false},
        {"*.tmp ", "a.tmp", false},
        {"*.tmp ", "a.tmp ", true},
    };
    // The pattern and name streamed into a failure tell which row failed, since every row runs on
    // this one line.
    for (const MatchCase& c : cases)
        EXPECT_EQ(MatchWildcard(c.Pattern, c.Name), c.Expected)
            << "pattern '" << c.Pattern << "' name '" << c.Name << "'";
}

// The rows show the list rules. Blanks and line breaks before a mask are skipped, but a blank
// before ';' stays part of the mask. An empty mask stops the scan, so "*.b" after ";;" is never
// tried. Matching ignores case, also for 'ä' against 'Ä'.
TEST(MatchMaskList, Table) {
    const struct {
        const char* List;
        const char* Name;
        bool Expected;
    } cases[] = {
        {"*.tmp; *.bak", "A.TMP", true},
        {"*.tmp; *.bak", "b.bak", true},
        {"*.tmp; *.bak", "c.txt", false},
        // a blank before ";" stays part of the mask
        {"*.tmp ;*.bak", "a.tmp", false},
        {"*.tmp ;*.bak", "b.bak", true},
        {"*.tmp ;*.bak", "a.tmp ", true},
        // an empty mask ends the list
        {";*.tmp", "a.tmp", false},
        {"*.a;;*.b", "x.a", true},
        {"*.a;;*.b", "x.b", false},
        {"", "anything", false},
        {"*.*", "Docs", false},
        {"*.*", "Docs.old", true},
        {"\t\n *.log", "x.LOG", true},
        {"CACHE", "cache", true},
        {"*ärger*", "GROSSER ÄRGER.txt", true},
    };
    // MatchMaskList takes the name first and the list second, the reverse of MatchWildcard's
    // order.
    for (const auto& c : cases)
        EXPECT_EQ(MatchMaskList(c.Name, c.List), c.Expected)
            << "list '" << c.List << "' name '" << c.Name << "'";
}

// Unlike MatchMaskList, where an empty mask ends the list, an empty piece is dropped here and the
// pieces after it are still kept.
TEST(SplitIncludeMasks, TrimsAndSkipsEmptyPieces) {
    EXPECT_EQ(SplitIncludeMasks(" *.txt ; ;*.doc "), (std::vector<std::string>{"*.txt", "*.doc"}));
    EXPECT_EQ(SplitIncludeMasks(";;*.a;"), (std::vector<std::string>{"*.a"}));
    EXPECT_TRUE(SplitIncludeMasks("").empty());
    EXPECT_TRUE(SplitIncludeMasks(" ; \t ").empty());
}

// Include masks ignore case. "*.*" also takes a name with no dot such as "Makefile", and "a.*"
// takes "a" but not "ab". '?' takes one whole character, so it matches the multi-byte 'ä'.
TEST(MatchIncludeMask, Table) {
    const MatchCase cases[] = {
        {"*.*", "Makefile", true},    {"*.*", "a.b", true},
        {"*", ".hidden", true},       {"*.TXT", "notes.txt", true},
        {"*.txt", "NOTES.TXT", true}, {"*.txt", "a.txt.bak", false},
        {"?.txt", "ab.txt", false},   {"?.txt", "a.txt", true},
        {"a?c", "ac", false},         {"a.*", "a", true},
        {"a.*", "a.b", true},         {"a.*", "ab", false},
        {"ä*", "Äpfel", true},        {"?", "ä", true},
        {"report", "Report", true},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(MatchIncludeMask(c.Pattern, c.Name), c.Expected)
            << "mask '" << c.Pattern << "' name '" << c.Name << "'";
}

// Letters outside ASCII are lowered too, while bytes that form no valid character are copied
// through unchanged.
TEST(LowerText, KeepsInvalidBytes) {
    EXPECT_EQ(LowerText("ABC\xff\xc3"), "abc\xff\xc3");
    EXPECT_EQ(LowerText("ÉCOLE"), "école");
}

} // namespace
} // namespace corvane
