// Tests of the desktop entry, Exec line and mimeapps.list texts.
#include "settings/DesktopEntries.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Each parameter is a program path to carry through an Exec line.
class ExecQuotingTest : public ::testing::TestWithParam<const char*> {};

// QuoteExecArgument quotes the path for an Exec line. The loop then doubles each backslash, as a
// desktop entry string value needs. Reading the value back and splitting it must give the path and
// "/i" as two separate arguments.
TEST_P(ExecQuotingTest, ProgramPathSurvivesQuotingAndEscaping) {
    const std::string path = GetParam();
    const std::string exec = QuoteExecArgument(path) + " /i";
    // Written as a desktop entry value (string escapes) and read back.
    std::string escaped;
    for (char c : exec)
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    const std::string entry = "[Desktop Entry]\nExec=" + escaped + "\n";
    EXPECT_EQ(SplitExec(DesktopEntryValue(entry, "Exec")), (std::vector<std::string>{path, "/i"}));
}

// These paths hold a space, double quotes, '$', a backslash, '%' and a backquote.
INSTANTIATE_TEST_SUITE_P(Paths, ExecQuotingTest,
                         ::testing::Values("/usr/bin/corvane", "/opt/My Apps/corvane",
                                           "/opt/\"quoted\"/cor$vane",
                                           "/opt/back\\slash/100%/x`y"));

// The Exec in [Other] is ignored. Spaces around '=' are trimmed, "\s" reads as a space, and a
// missing key yields "".
TEST(DesktopEntryTest, ValuesComeFromTheDesktopEntryGroupOnly) {
    const char* text = "[Other]\nExec=wrong\n[Desktop Entry]\nName=Corvane\nExec = /bin/a\\sb %f\n"
                       "Hidden=true\n";
    EXPECT_EQ(DesktopEntryValue(text, "Exec"), "/bin/a b %f");
    EXPECT_EQ(DesktopEntryValue(text, "Hidden"), "true");
    EXPECT_EQ(DesktopEntryValue(text, "Missing"), "");
}

constexpr const char* kType = "application/x-corvane-session";
constexpr const char* kId = "corvanefile.desktop";

// Before is the mimeapps.list text, AfterSet the text after setting kId as default for kType, and
// AfterClear the text after clearing it again.
struct MimeAppsCase {
    const char* Name;
    const char* Before;
    const char* AfterSet;
    const char* AfterClear;
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const MimeAppsCase& c, std::ostream* os) {
    *os << c.Name;
}

class MimeAppsListTest : public ::testing::TestWithParam<MimeAppsCase> {};

// Setting puts kId first in the type's default list ahead of the old entry, drops it from Removed
// Associations and adds it under Added Associations. Setting again changes nothing. Clearing
// removes kId from the default and added lists, but keeps the group headers, comments and other
// entries.
TEST_P(MimeAppsListTest, SetAndClearKeepOthersLines) {
    const MimeAppsCase& c = GetParam();
    const std::string set = EditMimeAppsList(c.Before, kType, kId, true);
    EXPECT_EQ(set, c.AfterSet);
    EXPECT_EQ(DefaultApplication(set, kType), kId);
    EXPECT_EQ(EditMimeAppsList(set, kType, kId, true), set); // idempotent
    const std::string cleared = EditMimeAppsList(set, kType, kId, false);
    EXPECT_EQ(cleared, c.AfterClear);
    EXPECT_NE(DefaultApplication(cleared, kType), kId);
}

// The cases are named after Name, so they show as Empty and OthersKept.
INSTANTIATE_TEST_SUITE_P(
    Cases, MimeAppsListTest,
    ::testing::Values(
        MimeAppsCase{"Empty", "",
                     "[Default Applications]\napplication/x-corvane-session=corvanefile.desktop;\n"
                     "\n[Added Associations]\napplication/x-corvane-session=corvanefile.desktop;\n",
                     "[Default Applications]\n\n[Added Associations]\n"},
        MimeAppsCase{"OthersKept",
                     "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n"
                     "application/x-corvane-session=old.desktop;\n\n[Removed Associations]\n"
                     "application/x-corvane-session=corvanefile.desktop;x.desktop;\n",
                     "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n"
                     "application/x-corvane-session=corvanefile.desktop;old.desktop;\n\n"
                     "[Removed Associations]\napplication/x-corvane-session=x.desktop;\n\n"
                     "[Added Associations]\napplication/x-corvane-session=corvanefile.desktop;\n",
                     "# mine\n[Default Applications]\ntext/plain=gedit.desktop;\n"
                     "application/x-corvane-session=old.desktop;\n\n"
                     "[Removed Associations]\napplication/x-corvane-session=x.desktop;\n\n"
                     "[Added Associations]\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace corvane
