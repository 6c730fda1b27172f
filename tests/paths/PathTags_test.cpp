// Tests of path tag and environment expansion.
#include "paths/PathTags.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace corvane {
namespace {

class PathTagsTest : public ::testing::Test {
  protected:
    // A fixed zone and UTF-8 C locale give English names and Berlin local time on every machine.
    void SetUp() override {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        std::setlocale(LC_ALL, "C.UTF-8");
        // Thursday 2026-03-05 15:07:09 in Berlin.
        std::tm fields{};
        // tm_year counts from 1900 and tm_mon from 0, so this is 2026 and March; tm_isdst of -1
        // lets mktime decide whether summer time applies.
        fields.tm_year = 126;
        fields.tm_mon = 2;
        fields.tm_mday = 5;
        fields.tm_hour = 15;
        fields.tm_min = 7;
        fields.tm_sec = 9;
        fields.tm_isdst = -1;
        Now = std::mktime(&fields);
    }
    void TearDown() override {
        // Locale and zone go back to the defaults so later tests are not affected.
        std::setlocale(LC_ALL, "C");
        unsetenv("TZ");
        tzset();
    }

    std::int64_t Now = 0;
};

TEST_F(PathTagsTest, TimeTags) {
    const struct {
        const char* Text;
        const char* Expanded;
    } cases[] = {
        {"/backup/<YEAR>-<MONTH>-<DAY>", "/backup/2026-03-05"},
        {"<DAY>/<DAY>", "05/05"},
        {"<HOUR12><AMPM>", "03PM"},
        {"<HOUR24>:<MINUTE>", "15:07"},
        {"<MONTHNAME> <WEEKDAY>", "March Thursday"},
        {"<WEEKNUMBER>", "09"},
        // only the exact upper-case tags
        {"<year>/<Day>/<YEAR >", "<year>/<Day>/<YEAR >"},
        {"<UNKNOWN><", "<UNKNOWN><"},
        {"<<YEAR>>", "<2026>"},
        {"", ""},
    };
    // Per the rows: each tag expands where it stands, also when repeated; lower-case, spaced or
    // unknown names stay as text, and in <<YEAR>> only the inner tag is replaced.
    for (const auto& c : cases)
        EXPECT_EQ(ExpandPathTags(c.Text, Now), c.Expanded) << c.Text;
}

TEST_F(PathTagsTest, TextWithoutMarkersIsUnchanged) {
    // A lone ">" and no "%" leave the text as it was, with the time argument left at its default.
    EXPECT_EQ(ExpandPathTags("/data/plain > text"), "/data/plain > text");
}

TEST_F(PathTagsTest, EnvironmentFirstThenTagsFromItsValue) {
    setenv("CORVANE_TAG_TEST", "/srv/<YEAR>", 1);
    // The variable goes first and the tag inside its value expands after, giving /srv/2026; once
    // unset, the %…% marker stays while <MONTH> still expands.
    EXPECT_EQ(ExpandPathTags("%CORVANE_TAG_TEST%/<MONTH>", Now), "/srv/2026/03");
    unsetenv("CORVANE_TAG_TEST");
    EXPECT_EQ(ExpandPathTags("%CORVANE_TAG_TEST%/<MONTH>", Now), "%CORVANE_TAG_TEST%/03");
}

TEST_F(PathTagsTest, UserAndComputerNames) {
    const passwd* account = getpwuid(geteuid());
    ASSERT_NE(account, nullptr);
    const std::string user = account->pw_name;
    // USER is set to the effective user's name, so %USER% and <USER> are expected to agree.
    setenv("USER", user.c_str(), 1);
    EXPECT_EQ(ExpandPathTags("%USER%/<USER>", Now), user + "/" + user);

    char host[256] = {};
    // One byte less than the buffer keeps a terminating zero even if the name is cut.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    std::string name = host;
    // <COMPUTER> is expected to be the host name up to its first dot.
    name = name.substr(0, name.find('.'));
    EXPECT_EQ(ExpandPathTags("/b/<COMPUTER>/<COMPUTER>", Now), "/b/" + name + "/" + name);
}

TEST_F(PathTagsTest, ProfileFolders) {
    EXPECT_EQ(ExpandPathTags("<PROFILE>|<USERPROFILE>|<COMMONPROFILE>", Now),
              "/home|" + test::TestHome().string() + "|/etc/skel");
}

// Month and weekday names of a locale that writes them in lower case get a capital.
TEST_F(PathTagsTest, NamesCapitalisedInLowerCaseLocale) {
    const auto locales = test::TestHome() / "locales";
    std::filesystem::create_directories(locales);
    // The French locale is built into the test home and LOCPATH points setlocale there, so no
    // installed system locale is needed.
    const std::string command =
        "localedef -i fr_FR -f UTF-8 " + (locales / "fr_FR.UTF-8").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "localedef (package locales) is needed";
    setenv("LOCPATH", locales.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr);
    const std::string expanded = ExpandPathTags("<MONTHNAME>-<WEEKDAY>", Now);
    // Locale and LOCPATH are reset before the check, so a failing expectation still leaves the C
    // locale for the rest of the run.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    EXPECT_EQ(expanded, "Mars-Jeudi");
}

} // namespace
} // namespace corvane
