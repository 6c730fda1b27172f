// The kernel's release numbers and the locale's language.
#include "platform/SystemDescription.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Each row pairs a release string with the numbers the parse should give. Parts the string lacks
// come out as zero, so "5.15" gives patch 0, and text with no leading number gives zero for all
// three.
TEST(SystemDescriptionTest, SplitsKernelReleases) {
    struct Row {
        const char* Release;
        uint32_t Major, Minor, Patch;
    };
    const Row rows[] = {{"6.1.0-13-amd64", 6, 1, 0}, {"6.12.55+deb13-amd64", 6, 12, 55},
                        {"5.15", 5, 15, 0},          {"4.19.0", 4, 19, 0},
                        {"weird", 0, 0, 0},          {"", 0, 0, 0}};
    for (const Row& row : rows) {
        const KernelDescription kernel = ParseKernelRelease(row.Release);
        EXPECT_EQ(kernel.Major, row.Major) << row.Release;
        EXPECT_EQ(kernel.Minor, row.Minor) << row.Release;
        EXPECT_EQ(kernel.Patch, row.Patch) << row.Release;
        // The full string is kept unchanged in Release, suffix included, even when nothing could
        // be parsed from it.
        EXPECT_EQ(kernel.Release, row.Release);
    }
    // The running kernel must report a non-empty release.
    EXPECT_FALSE(DescribeKernel().Release.empty());
}

TEST(SystemDescriptionTest, LanguageOfTheLocale) {
    // The language is the part before the codeset and the modifier: "de_CH.UTF-8@euro" gives
    // "de_CH". "POSIX" and the empty name both give "C".
    EXPECT_EQ(LocaleLanguage("de_CH.UTF-8@euro"), "de_CH");
    EXPECT_EQ(LocaleLanguage("en_US.UTF-8"), "en_US");
    EXPECT_EQ(LocaleLanguage("fr"), "fr");
    EXPECT_EQ(LocaleLanguage("POSIX"), "C");
    EXPECT_EQ(LocaleLanguage(""), "C");

    test::ScopedEnvironment environment;
    // An empty LC_ALL is passed over, so LC_MESSAGES wins over LANG. Once LC_ALL has a value, it
    // wins over both.
    environment.Set("LC_ALL", "");
    environment.Set("LC_MESSAGES", "pt_BR.UTF-8");
    environment.Set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(UserLocaleLanguage(), "pt_BR");
    environment.Set("LC_ALL", "it_IT.UTF-8");
    EXPECT_EQ(UserLocaleLanguage(), "it_IT");
}

} // namespace
} // namespace corvane
