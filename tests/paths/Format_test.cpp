// Tests of the display formatting functions.
#include "paths/Format.h"
#include "platform/Volume.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

namespace corvane {
namespace {

// Below 1024 the count is in bytes; each unit above is 1024 times the last, shown with two
// decimals, so 1536 is 1.50 kB and 1048575, one byte short of a MB, rounds to 1024.00 kB. Zero
// shows as a dash.
TEST(FormatSizeTest, UnitBoundaries) {
    const struct {
        std::uint64_t Bytes;
        const char* Text;
    } cases[] = {
        {0, "-"},
        {1, "1 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.00 kB"},
        {1536, "1.50 kB"},
        {1048575, "1024.00 kB"},
        {1048576, "1.00 MB"},
        {488447590, "465.82 MB"},
        {1073741823, "1024.00 MB"},
        {1073741824, "1.00 GB"},
        {1099511627776, "1.00 TB"},
        {1125899906842624, "1024.00 TB"},
        // Counts from 2^63 on stay positive.
        {UINT64_MAX, "16777216.00 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSize(c.Bytes), c.Text) << c.Bytes;
}

// Text shorter than the limit passes unchanged (39 under 40); at or over it the result is head,
// three dots and tail: at 40 the path keeps 8 + 32 characters, at 30 it keeps 6 + 24.
TEST(ShortenTextTest, HeadAndTail) {
    const std::string path39 = "/home/ann/Documents/Projects/2026/a.txt";
    ASSERT_EQ(path39.size(), 39u);
    EXPECT_EQ(ShortenText(path39, 40), path39);

    const std::string path40 = "/home/ann/Documents/Projects/2026/ab.txt";
    ASSERT_EQ(path40.size(), 40u);
    EXPECT_EQ(ShortenText(path40, 40), path40.substr(0, 8) + "..." + path40.substr(8));
    EXPECT_EQ(ShortenText(path40, 30), path40.substr(0, 6) + "..." + path40.substr(16));

    // Short texts at or over the limit grow: head + 3 + tail characters.
    EXPECT_EQ(ShortenText("abcde", 5), "a...bcde");
    EXPECT_EQ(ShortenText("abc", 3), "...bc");
    // An empty text at limit 0, and a text at a negative limit, come out as the dots alone.
    EXPECT_EQ(ShortenText("", 0), "...");
    EXPECT_EQ(ShortenText("abc", -5), "...");
}

TEST(SystemErrorTextTest, KnownAndUnknownCodes) {
    // The C locale makes the system's messages the English ones compared here; codes 99999 and -1
    // get the fallback sentence instead.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(SystemErrorText(EACCES), "Permission denied");
    EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(SystemErrorText(99999), "Operation failed.");
    EXPECT_EQ(SystemErrorText(-1), "Operation failed.");
}

// The last component gets a leading slash, with any trailing slashes dropped; a bare relative name
// gets none.
TEST(FolderDisplayNameTest, LastComponentOrRoot) {
    const struct {
        const char* Path;
        const char* Name;
    } cases[] = {
        {"/home/ann/Docs", "/Docs"},
        {"/home/ann/Docs/", "/Docs"},
        {"/home/ann/Docs//", "/Docs"},
        {"/media/ann/USBSTICK/", "/USBSTICK"},
        {"Data", "Data"},
        {"rel/Data", "/Data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderDisplayName(c.Path), c.Name) << c.Path;

    // The root has no component, so its name is "/Root " plus the drive-type label, which begins
    // with "["; "///" counts as the root and an empty path throws.
    const std::string root = FolderDisplayName("/");
    EXPECT_EQ(root, "/Root " + DriveTypeLabel("/"));
    EXPECT_EQ(root.rfind("/Root [", 0), 0u) << root;
    EXPECT_EQ(FolderDisplayName("///"), root);
    EXPECT_THROW(FolderDisplayName(""), std::invalid_argument);
}

// %H, %M and %S are parts within a day: 90061 is one day plus 3661 seconds, so it shows 01:01:01
// and %D gives 1. %% is a percent sign; an unknown %X and a lone trailing % vanish.
TEST(FormatElapsedTest, Patterns) {
    const struct {
        std::int64_t Seconds;
        const char* Pattern;
        const char* Text;
    } cases[] = {
        {3661, "%H:%M:%S", "01:01:01"},
        {90061, "%H:%M:%S", "01:01:01"},
        {90061, "%D", "1"},
        {0, "%H:%M:%S", "00:00:00"},
        {59, "%S", "59"},
        {864000, "%D days %H h", "10 days 00 h"},
        {3661, "100%% %X%M", "100% 01"},
        {3661, "%M%", "01"},
        {3661, "time: %H:%M:%S.", "time: 01:01:01."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatElapsed(c.Seconds, c.Pattern), c.Text) << c.Seconds << " " << c.Pattern;
}

class LocalTimeTest : public ::testing::Test {
  protected:
    // Berlin is UTC+1 in winter and UTC+2 in summer, so one zone checks both offsets; the C locale
    // fixes the month-first date form.
    void SetUp() override {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        std::setlocale(LC_ALL, "C");
    }
    // TZ is unset and tzset run again so later tests are back in the process's default zone.
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }
};

TEST_F(LocalTimeTest, FormatTimeAndDateTime) {
    const std::int64_t summer = 1751364245; // 2025-07-01 10:04:05 UTC
    // 10:04:05 UTC in July is 12:04:05 in Berlin; the epoch, in January, is 01:00.
    EXPECT_EQ(FormatTime(summer, "%Y-%m-%d %H:%M:%S"), "2025-07-01 12:04:05");
    EXPECT_EQ(FormatTime(0, "%Y-%m-%d %H:%M"), "1970-01-01 01:00");
    EXPECT_EQ(FormatDateTime(summer), "07/01/25 12:04:05");
    EXPECT_EQ(FormatTime(summer, std::string(200, 'x')), "");
    EXPECT_EQ(FormatTime(summer, ""), "");
}

} // namespace
} // namespace corvane
