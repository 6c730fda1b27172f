// Tests of the system facts: environment expansion, names, program path, clocks, errno texts.
#include "platform/SystemInfo.h"

#include "platform/Services.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

namespace corvane {
namespace {

struct ExpandCase {
    const char* Text;
    const char* Expected;
};

// The case as its ctest name shows it (instead of a dump of its bytes).
void PrintTo(const ExpandCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.Text);
}

class ExpandEnvironmentTest : public ::testing::TestWithParam<ExpandCase> {
  protected:
    static void SetUpTestSuite() {
        setenv("CORVANE_TEST_A", "alpha", 1);
        setenv("CORVANE_TEST_EMPTY", "", 1);
        unsetenv("CORVANE_TEST_UNSET");
    }
};

TEST_P(ExpandEnvironmentTest, ExpandsDefinedNamesOnly) {
    EXPECT_EQ(ExpandEnvironment(GetParam().Text), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandEnvironmentTest,
    ::testing::Values(ExpandCase{"/data/plain", "/data/plain"},
                      ExpandCase{"%CORVANE_TEST_A%/x", "alpha/x"},
                      ExpandCase{"a%CORVANE_TEST_A%%CORVANE_TEST_A%b", "aalphaalphab"},
                      ExpandCase{"[%CORVANE_TEST_EMPTY%]", "[]"},
                      ExpandCase{"%CORVANE_TEST_UNSET%/x", "%CORVANE_TEST_UNSET%/x"},
                      // an undefined name keeps both of its percent signs
                      ExpandCase{"%CORVANE_TEST_UNSET%CORVANE_TEST_A%",
                                 "%CORVANE_TEST_UNSET%CORVANE_TEST_A%"},
                      ExpandCase{"100%% sure", "100%% sure"}, ExpandCase{"50% off", "50% off"},
                      ExpandCase{"%", "%"}, ExpandCase{"", ""}));

TEST(SystemInfoTest, NamesAndFolders) {
    std::string host = HostName();
    EXPECT_FALSE(host.empty());
    EXPECT_EQ(host.find('.'), std::string::npos);
    EXPECT_FALSE(UserName().empty());
    EXPECT_EQ(UserProfileFolder(), std::getenv("HOME"));
    EXPECT_EQ(ProfilesFolder(), "/home");
    EXPECT_EQ(CommonProfileFolder(), "/etc/skel");
    EXPECT_GE(OsVersion().Major, 3u);
}

// Another program path is handed over in the services (see the settings tests).
TEST(SystemInfoTest, ProgramPathIsTheRunningProgram) {
    std::string real = ProgramPath();
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.front(), '/');
    EXPECT_EQ(SystemServices().ProgramPath, real);
}

TEST(SystemInfoTest, ClocksAndErrnoTexts) {
    int32_t first = TickCount();
    int32_t second = TickCount();
    EXPECT_GE(static_cast<int32_t>(static_cast<uint32_t>(second) - static_cast<uint32_t>(first)),
              0);
    EXPECT_GT(Now(), 1700000000);
    EXPECT_EQ(ErrnoText(ENOENT), "No such file or directory");
    EXPECT_EQ(ErrnoText(987654), "");
}

} // namespace
} // namespace corvane
