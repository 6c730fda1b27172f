// The feedback request: its fields in order, every value encoded, the texts trimmed.
#include "online/Feedback.h"
#include "platform/VersionNumber.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

// Keeps empty pieces and always gives one more piece than there are separators, so a stray & or =
// in a value changes the count.
std::vector<std::string> Split(const std::string& body, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = body.find(separator, start);
        pieces.push_back(body.substr(start, end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

FeedbackSystem System() {
    // These values land in ostype, version, build, langid and additional, in that order.
    return {"Linux", "6.1", "55", "de_CH", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 (2023-09-29)"};
}

TEST(FeedbackTest, BodyHasTheFieldsInOrder) {
    // The e-mail loses its blanks and tab at both ends and the comment its outer blanks and line
    // breaks, while the inner CR LF and indent stay, encoded.
    const FeedbackForm form{"A bug", "Annoying", "At home", " ann@example.org\t",
                            "\n  It crashed.\r\n  Twice.  \n"};
    EXPECT_EQ(FeedbackBody(form, System()),
              std::string("Action=Feedback&Protocol=1.0&app_name=Corvane&app_version=") +
                  VersionNumber +
                  "&ostype=Linux"
                  "&version=6.1&build=55&langid=de_CH"
                  "&additional=%231%20SMP%20PREEMPT_DYNAMIC%20Debian%206.1.55-1%20%282023-09-29%29"
                  "&about=A%20bug&problem=Annoying&used=At%20home&email=ann%40example.org"
                  "&comment=It%20crashed.%0D%0A%20%20Twice.");
}

TEST(FeedbackTest, NoTextCanAddOrChangeAField) {
    // Each text holds &, =, + and %, and the system text tries to add an ostype field.
    const std::string hostile = "x&comment=changed&about=y=z+%41%";
    const FeedbackForm form{hostile, hostile, hostile, hostile, hostile};
    FeedbackSystem system = System();
    system.Additional = "Service Pack 1&ostype=Windows";
    const std::vector<std::string> fields = Split(FeedbackBody(form, system), '&');
    const std::vector<std::string> names = {
        "Action", "Protocol",   "app_name", "app_version", "ostype", "version", "build",
        "langid", "additional", "about",    "problem",     "used",   "email",   "comment"};
    // Still exactly the 14 named fields in order, each with one = between name and value.
    ASSERT_EQ(fields.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::vector<std::string> pair = Split(fields[i], '=');
        ASSERT_EQ(pair.size(), 2u) << fields[i];
        EXPECT_EQ(pair[0], names[i]);
        // A + or a blank would mean some value went out unencoded.
        EXPECT_EQ(pair[1].find_first_of("+ "), std::string::npos) << fields[i];
    }
    EXPECT_EQ(fields.back(), "comment=x%26comment%3Dchanged%26about%3Dy%3Dz%2B%2541%25");
}

TEST(FeedbackTest, CommentKeepsItsOwnTextAndLineBreaks) {
    // The text "0x0D0A" stays as typed; line breaks travel encoded and arrive as typed.
    FeedbackForm form{"a", "b", "c", "", "first\nsecond 0x0D0A third"};
    const std::string body = FeedbackBody(form, System());
    // An empty e-mail still sends its field, with nothing after the =.
    EXPECT_TRUE(body.ends_with("&email=&comment=first%0Asecond%200x0D0A%20third")) << body;
    EXPECT_EQ(body.find('\n'), std::string::npos);
}

TEST(FeedbackTest, CommentOfBlanksAndLineBreaksIsEmpty) {
    // Only blanks, tabs and line breaks make a comment empty; any other character, here a dot,
    // counts as text.
    EXPECT_TRUE(IsFeedbackCommentEmpty(""));
    EXPECT_TRUE(IsFeedbackCommentEmpty(" \t\r\n \n"));
    EXPECT_FALSE(IsFeedbackCommentEmpty("\n.\n"));
    EXPECT_EQ(TrimFeedbackText("  a b \n"), "a b");
}

TEST(FeedbackTest, SystemIsDescribedAsLinux) {
    // Describes the running system, so only the OS type is fixed; the version must not be 0.0 and
    // the language must be set.
    const FeedbackSystem system = DescribeSystemForFeedback();
    EXPECT_EQ(system.OsType, "Linux");
    EXPECT_NE(system.Version, "0.0");
    EXPECT_FALSE(system.Language.empty());
}

} // namespace
} // namespace corvane
