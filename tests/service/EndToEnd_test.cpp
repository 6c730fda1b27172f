// The program's update check and feedback against the real service: lighttpd with the CGI
// program on a free loopback port.
#include "online/Feedback.h"
#include "online/UpdateCheck.h"
#include "platform/HttpClient.h"
#include "platform/VersionNumber.h"
#include "service/FeedbackRows.h"
#include "service/ServiceProcess.h"
#include "settings/Settings.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <mutex>

namespace corvane::test {
namespace {

// SetUp starts a real service in the "service" subfolder, and its ASSERT ends the test when the
// service does not listen. Store and the fixed Clock are handed to the workers so that tests can
// read back the remembered check time.
class ServiceEndToEndTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        Store = RegistryStore(P("store.reg"));
        Service = std::make_unique<RunningService>(P("service"));
        std::string why;
        ASSERT_TRUE(Service->Start(why)) << why;
    }
    void TearDown() override {
        Service.reset();
        TempDirTest::TearDown();
    }

    // The configuration run.sh wrote, changed to announce `version`.
    void Announce(const std::string& version) {
        // This overwrites the configuration file in the running service's data folder. The tests
        // below expect the next request to see the new version without a restart.
        WriteFile(P("service/pwxp.conf"), "latest_version = " + version +
                                              "\ndatabase = " + S("service/feedback.db") + "\n");
    }

    // Every version the worker announces is appended to `announced`, so a test can check both
    // whether the callback ran and how often.
    UpdateCheckResult RunWorker(std::vector<std::string>& announced, const std::string& address) {
        UpdateCheckJob job{address, Store, Clock,
                           [&](const std::string& version) { announced.push_back(version); }};
        return CheckForUpdatesWorker(job);
    }

    std::unique_ptr<RunningService> Service;
    RegistryStore Store{""};
    // The clock is fixed, so a remembered check must equal exactly 1'800'000'000.
    FixedClock Clock{1'800'000'000};
};

TEST_F(ServiceEndToEndTest, UpdateCheckAnnouncesAnotherVersionAndRemembersTheCheck) {
    Announce("1.4.0");
    std::vector<std::string> announced;
    const UpdateCheckResult result = RunWorker(announced, Service->Address());
    EXPECT_EQ(result.Outcome, UpdateCheckOutcome::DifferentVersion);
    EXPECT_EQ(announced, std::vector<std::string>{"1.4.0"});
    EXPECT_EQ(ReadLastUpdateCheck(Store), 1'800'000'000u);
}

TEST_F(ServiceEndToEndTest, UpdateCheckOfTheSameVersionSaysNothing) {
    // run.sh's own configuration announces this version.
    std::vector<std::string> announced;
    EXPECT_EQ(RunWorker(announced, Service->Address()).Outcome, UpdateCheckOutcome::UpToDate);
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(ReadLastUpdateCheck(Store), 1'800'000'000u);
}

TEST_F(ServiceEndToEndTest, FailedUpdateChecksAreSilentAndNotRemembered) {
    std::vector<std::string> announced;
    // A broken configuration: the service answers 500.
    Announce("<broken>");
    EXPECT_EQ(RunWorker(announced, Service->Address()).Outcome, UpdateCheckOutcome::Failed);
    // Nothing listens on this port.
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort());
    EXPECT_EQ(RunWorker(announced, nowhere).Outcome, UpdateCheckOutcome::Failed);
    EXPECT_TRUE(announced.empty());
    // A value of 0 means no check was remembered: neither failure stored the clock's time.
    EXPECT_EQ(ReadLastUpdateCheck(Store), 0u);
}

TEST_F(ServiceEndToEndTest, WeeklyCheckAnnouncesAndIsNotDueAgainForAWeek) {
    Announce("2.0");
    CSettings settings(Store, TestProgramPath);
    settings.ServiceAddress = Service->Address();
    // Being connected always reports true, so whether the check is due depends only on the stored
    // time of the last check.
    const auto connected = [] { return true; };
    ASSERT_TRUE(IsWeeklyUpdateCheckDue(settings, Store, Clock, connected));
    std::vector<std::string> announced;
    CheckForUpdatesWorker({settings.ServiceAddress.Get(), Store, Clock,
                           [&](const std::string& version) { announced.push_back(version); }});
    EXPECT_EQ(announced, std::vector<std::string>{"2.0"});
    EXPECT_EQ(ReadLastUpdateCheck(Store), 1'800'000'000u);
    // The check just ran at the clock's fixed time, and that time has not moved, so the weekly
    // check is not due.
    EXPECT_FALSE(IsWeeklyUpdateCheckDue(settings, Store, Clock, connected));
}

TEST_F(ServiceEndToEndTest, FeedbackArrivesByteForByte) {
    // The fields hold &, =, +, %, non-ASCII text, CR/LF, and text that looks like further form
    // fields. None of it may be read as form syntax on the way to the database.
    const FeedbackForm form{"A bug & more=less", "Annoying + 100%", "Grüße aus Zürich, 東京",
                            "  ann+tag@example.org \t",
                            "First line\nsecond 0x0D0A line\r\nx'); DROP TABLE feedback;--"
                            "&comment=changed&email=%41 \xe2\x82\xac\n\n"};
    const FeedbackSystem system{"Linux", "6.1", "55", "de_CH", "#1 SMP & stuff=1 +"};
    const FeedbackResult result = SendFeedbackWorker(Service->Address(), form, system);
    ASSERT_EQ(result.Outcome, FeedbackOutcome::Sent) << result.ErrorText << result.Status;

    const std::vector<FeedbackRow> rows = ReadFeedbackRows(P("service/feedback.db"));
    ASSERT_EQ(rows.size(), 1u);
    // The e-mail arrives trimmed of its surrounding spaces and tab. The comment loses its two
    // trailing newlines but keeps the inner "\n" and "\r\n" and every other byte.
    const FeedbackRow expected = {
        {"Protocol", "1.0"},
        {"app_name", "Corvane"},
        {"app_version", VersionNumber},
        {"ostype", "Linux"},
        {"version", "6.1"},
        {"build", "55"},
        {"langid", "de_CH"},
        {"additional", "#1 SMP & stuff=1 +"},
        {"about", form.About},
        {"problem", form.Problem},
        {"used", form.Used},
        {"email", "ann+tag@example.org"},
        {"comment", "First line\nsecond 0x0D0A line\r\nx'); DROP TABLE feedback;--"
                    "&comment=changed&email=%41 \xe2\x82\xac"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(rows[0].at(name), value) << name;
    EXPECT_EQ(rows[0].at("remote_addr"), "127.0.0.1");
}

TEST_F(ServiceEndToEndTest, FeedbackFailuresHaveTheirOwnOutcomes) {
    const FeedbackForm form{"a", "b", "c", "", "text"};
    const FeedbackSystem system = DescribeSystemForFeedback();

    const std::string nowhere = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort());
    const FeedbackResult unreachable = SendFeedbackWorker(nowhere, form, system);
    EXPECT_EQ(unreachable.Outcome, FeedbackOutcome::TransportFailure);
    // rfind with position 0 can only match at the start, so comparing the result with 0 checks the
    // message's prefix.
    EXPECT_EQ(unreachable.ErrorText.rfind("Your feedback was not sent: ", 0), 0u)
        << unreachable.ErrorText;

    // The database cannot be written: the service answers 500.
    std::filesystem::create_directories(P("service/folder.db"));
    WriteFile(P("service/pwxp.conf"),
              "latest_version = 1.3.1\ndatabase = " + S("service/folder.db") + "\n");
    const FeedbackResult refused = SendFeedbackWorker(Service->Address(), form, system);
    // NoSuccessCode is distinct from TransportFailure: here the request was delivered, and only
    // the 500 answer made it fail.
    EXPECT_EQ(refused.Outcome, FeedbackOutcome::NoSuccessCode);
    EXPECT_EQ(refused.Status, 500);
}

TEST_F(ServiceEndToEndTest, LongCommentIsStoredExactly) {
    // A long comment of non-ASCII letters: three times as long once encoded.
    std::string comment;
    // The comment is 15000 two-byte letters, 30000 bytes in all, which percent-encoding turns into
    // 90000 characters.
    for (int i = 0; i < 15000; ++i)
        comment += "\xc3\xbc";
    const FeedbackResult result = SendFeedbackWorker(
        Service->Address(), {"a", "b", "c", "", comment}, DescribeSystemForFeedback());
    EXPECT_EQ(result.Outcome, FeedbackOutcome::Sent);
    const std::vector<FeedbackRow> rows = ReadFeedbackRows(P("service/feedback.db"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("comment"), comment);
}

TEST_F(ServiceEndToEndTest, ClientSpeaksOnlyHttpAndKeepsTheStartOfLongAnswers) {
    HttpRequestOptions options;
    // A file: URL is never delivered, because the client only sends HTTP.
    EXPECT_FALSE(HttpPost("file:///etc/passwd", "", options).Delivered);
    options.Headers = {"Content-Type: application/x-www-form-urlencoded"};
    // The update answer is longer than 40 bytes. The body is cut to exactly 40 while the status
    // still reads 200.
    options.MaxBodyBytes = 40;
    const HttpResponse cut = HttpPost(Service->Address() + "/cgi-bin/pwxp.cgi",
                                      "Action=CheckForUpdates&Protocol=1.0&Application=Corvane"
                                      "&Version=1.3.1",
                                      options);
    EXPECT_TRUE(cut.Delivered) << cut.ErrorText;
    EXPECT_EQ(cut.Status, 200);
    EXPECT_EQ(cut.Body.size(), 40u);
    // Anything but the service program is refused by the web server.
    const HttpResponse other = HttpPost(Service->Address() + "/pwxp.conf", "", options);
    EXPECT_EQ(other.Status, 403);
}

} // namespace
} // namespace corvane::test
