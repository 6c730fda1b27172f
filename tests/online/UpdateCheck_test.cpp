// The update check's request, how its answer is read, and the weekly rule.
#include "online/UpdateCheck.h"
#include "platform/VersionNumber.h"

#include "settings/Settings.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// The body is form-encoded key=value pairs joined by "&", the last carrying the program's own
// VersionNumber, so the expected text follows each release without edits.
TEST(UpdateCheckTest, RequestBodyCarriesTheFourFields) {
    EXPECT_EQ(UpdateCheckBody(),
              std::string("Action=CheckForUpdates&Protocol=1.0&Application=Corvane&Version=") +
                  VersionNumber);
}

// Builds a response marked as delivered, so InterpretUpdateAnswer goes on to read its status and
// body; a default HttpResponse is the undelivered case.
HttpResponse Answer(long status, std::string body) {
    HttpResponse response;
    response.Delivered = true;
    response.Status = status;
    response.Body = std::move(body);
    return response;
}

// One row of the answer table: Version is the text expected in the result, empty in every row
// whose outcome is UpToDate or Failed.
struct AnswerCase {
    const char* Name;
    long Status;
    std::string Body;
    UpdateCheckOutcome Outcome;
    std::string Version;
};

TEST(UpdateCheckTest, ReadsTheVersionFromTheFirstTenLines) {
    // Nine numbered lines, so whatever follows starts on the tenth line, the last one in which the
    // tags are looked for.
    const std::string nineLines = "1\n2\n3\n4\n5\n6\n7\n8\n9\n";
    const AnswerCase cases[] = {
        {"same version, tags in lower case", 200,
         std::string("<latest>") + VersionNumber + "</latest>", UpdateCheckOutcome::UpToDate, ""},
        {"older version is announced", 200, "<html>\n<LATEST>1.3.0</LATEST>\n",
         UpdateCheckOutcome::DifferentVersion, "1.3.0"},
        {"version is upper-cased", 200, "<Latest>1.4.0-beta</Latest>",
         UpdateCheckOutcome::DifferentVersion, "1.4.0-BETA"},
        {"same version in another case", 204, std::string("<LATEST>") + VersionNumber + "</LATEST>",
         UpdateCheckOutcome::UpToDate, ""},
        {"closing tag first gives an empty version", 200,
         std::string("</LATEST>x<LATEST>") + VersionNumber, UpdateCheckOutcome::DifferentVersion,
         ""},
        {"tags on the tenth line", 200, nineLines + "<LATEST>2.0</LATEST>\n",
         UpdateCheckOutcome::DifferentVersion, "2.0"},
        {"tags after the tenth line", 200, nineLines + "10\n<LATEST>2.0</LATEST>\n",
         UpdateCheckOutcome::UpToDate, ""},
        {"tags split over the tenth line", 200, nineLines + "<LATEST>2.0\n</LATEST>\n",
         UpdateCheckOutcome::UpToDate, ""},
        {"carriage returns end lines", 200, "a\r\n<LATEST>2.0</LATEST>\r\n",
         UpdateCheckOutcome::DifferentVersion, "2.0"},
        {"only an opening tag", 200, "<LATEST>2.0", UpdateCheckOutcome::UpToDate, ""},
        {"empty answer", 200, "", UpdateCheckOutcome::UpToDate, ""},
        {"not found", 404, "<LATEST>2.0</LATEST>", UpdateCheckOutcome::Failed, ""},
        {"server error", 500, "<LATEST>2.0</LATEST>", UpdateCheckOutcome::Failed, ""},
        {"redirect", 302, "<LATEST>2.0</LATEST>", UpdateCheckOutcome::Failed, ""},
        {"below 200", 199, "<LATEST>2.0</LATEST>", UpdateCheckOutcome::Failed, ""},
    };
    // Per the rows: 200 and 204 are read, while 199, 302, 404 and 500 fail whatever the body; tag
    // names match in any case and the version comes back upper-cased; a closing tag on the
    // eleventh line is not seen, so the answer counts as up to date.
    for (const AnswerCase& row : cases) {
        const UpdateCheckResult result = InterpretUpdateAnswer(Answer(row.Status, row.Body));
        EXPECT_EQ(result.Outcome, row.Outcome) << row.Name;
        EXPECT_EQ(result.Version, row.Version) << row.Name;
    }
    // A response that was never delivered fails, with no status or body to look at.
    EXPECT_EQ(InterpretUpdateAnswer(HttpResponse{}).Outcome, UpdateCheckOutcome::Failed);
}

// Due when now minus the stored time, taken as an unsigned 32-bit difference, reaches 604800
// seconds (seven days): 604800 ago is due, 604799 ago is not.
TEST(UpdateCheckTest, SevenDayRuleIsAnUnsignedDifference) {
    const int64_t now = 1'800'000'000;
    EXPECT_TRUE(IsUpdateCheckDue(0, now));
    EXPECT_TRUE(IsUpdateCheckDue(now - 604800, now));
    EXPECT_FALSE(IsUpdateCheckDue(now - 604799, now));
    EXPECT_FALSE(IsUpdateCheckDue(now, now));
    // A stored time in the future (the clock was set back) wraps to a huge difference.
    EXPECT_TRUE(IsUpdateCheckDue(now + 1, now));
    // Past 2106 only the low 32 bits are stored and compared.
    const int64_t late = (int64_t{1} << 32) + 100;
    // late is 2^32 + 100, whose low 32 bits are 100; 100 minus the stored 2^32 + 100 − 604800
    // wraps to exactly 604800, which is due, and one second later it is 604799, which is not.
    EXPECT_TRUE(IsUpdateCheckDue(static_cast<uint32_t>(late - 604800), late));
    EXPECT_FALSE(IsUpdateCheckDue(static_cast<uint32_t>(late - 604799), late));
}

class WeeklyUpdateCheckTest : public test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // P needs the folder that TempDirTest::SetUp makes, so the store is opened only here and
        // the member starts with an empty path.
        Store = RegistryStore(P("store.reg"));
    }
    RegistryStore Store{""};
    // A fixed clock keeps Now() constant, so times written from it land exactly on the seven-day
    // boundary.
    test::FixedClock Clock{1'800'000'000};
};

TEST_F(WeeklyUpdateCheckTest, LastCheckIsStoredInTheInfoKey) {
    EXPECT_EQ(ReadLastUpdateCheck(Store), 0u);
    const int64_t late = (int64_t{1} << 32) + 7;
    ASSERT_TRUE(WriteLastUpdateCheck(Store, late));
    // Only the low 32 bits are kept: 2^32 + 7 comes back as 7, written in the store's text as a
    // dword under the Info key.
    EXPECT_EQ(ReadLastUpdateCheck(Store), 7u);
    const std::string text = test::ReadFile(P("store.reg"));
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Marrowfield\\Corvane\\Info]"),
              std::string::npos);
    EXPECT_NE(text.find("\"LastUpdateCheck\"=dword:00000007"), std::string::npos);
}

TEST_F(WeeklyUpdateCheckTest, StartsOnlyWhenAskedForDueAndConnected) {
    CSettings settings(Store, test::TestProgramPath);
    // Nothing listens there: should a check start anyway, it fails at once.
    settings.ServiceAddress = "http://127.0.0.1:1";
    int connectionAsked = 0;
    const auto connected = [&] {
        ++connectionAsked;
        return true;
    };
    const auto offline = [] { return false; };

    settings.CheckUpdates = false;
    // A disabled setting says no before the connection is asked, as the zero count below shows.
    EXPECT_FALSE(IsWeeklyUpdateCheckDue(settings, Store, Clock, connected));
    settings.CheckUpdates = true;

    // One second short of seven days: not due, and again the connection callback is not called.
    ASSERT_TRUE(WriteLastUpdateCheck(Store, Clock.Now() - 604799));
    EXPECT_FALSE(IsWeeklyUpdateCheckDue(settings, Store, Clock, connected));
    EXPECT_EQ(connectionAsked, 0);

    ASSERT_TRUE(WriteLastUpdateCheck(Store, Clock.Now() - 604800));
    EXPECT_FALSE(IsWeeklyUpdateCheckDue(settings, Store, Clock, offline));

    // Due and connected: the connection callback runs exactly once.
    EXPECT_TRUE(IsWeeklyUpdateCheckDue(settings, Store, Clock, connected));
    EXPECT_EQ(connectionAsked, 1);
    // The worker takes the address, store and clock directly rather than the settings object.
    CheckForUpdatesWorker({settings.ServiceAddress.Get(), Store, Clock, {}});
    // The request failed: the stored time stays, so the next start tries again.
    EXPECT_EQ(ReadLastUpdateCheck(Store), static_cast<uint32_t>(Clock.Now() - 604800));
}

} // namespace
} // namespace corvane
