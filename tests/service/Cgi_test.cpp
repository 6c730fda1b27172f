// The service's CGI program fed directly: good requests, and malformed, oversized and hostile
// ones, which are refused with a 4xx status and store nothing.
#include "service/FeedbackRows.h"
#include "service/ServiceProcess.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace corvane::test {
namespace {

const std::string kFeedback =
    "Action=Feedback&Protocol=1.0&app_name=Corvane&app_version=1.3.1&ostype=Linux&version=6.1"
    "&build=0&langid=C&additional=&about=A%20bug&problem=Annoying&used=At%20home"
    "&email=ann%40example.org&comment=";

class CgiTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The history line holds HTML markup and a bare ampersand, so the update-check test can
        // check that they come back escaped rather than passed through.
        WriteFile(P("pwxp.conf"), "latest_version = 1.4.0\ndatabase = " + S("feedback.db") +
                                      "\nhistory = 1.4.0 | May 2027 | <b>Faster</b> & safer\n");
    }

    // The result is the smallest CGI environment for a form POST. CONTENT_LENGTH is the exact byte
    // count of the given body, so a test that needs a wrong or missing length has to overwrite or
    // erase it afterwards, as the refused cases do.
    std::map<std::string, std::string> Post(const std::string& body) const {
        return {{"REQUEST_METHOD", "POST"},
                {"CONTENT_TYPE", "application/x-www-form-urlencoded"},
                {"CONTENT_LENGTH", std::to_string(body.size())},
                {"REMOTE_ADDR", "127.0.0.1"},
                {"PWXP_CONFIG", S("pwxp.conf")}};
    }

    // This reads the database that SetUp's configuration names. It is empty until a request has
    // stored something, because ReadFeedbackRows returns no rows when the file does not exist.
    std::vector<FeedbackRow> Rows() const { return ReadFeedbackRows(P("feedback.db")); }
};

TEST_F(CgiTest, AnswersTheUpdateCheckWithTheLatestVersionNearTheTop) {
    const std::string body =
        "Action=CheckForUpdates&Protocol=1.0&Application=Corvane&Version=1.3.1";
    const CgiRun run = RunCgi(Post(body), body);
    EXPECT_EQ(run.ExitStatus, 0);
    ASSERT_EQ(run.Status, 200) << run.Body;
    EXPECT_NE(run.Headers.find("Content-Type: text/html"), std::string::npos);
    const size_t tag = run.Body.find("<LATEST>1.4.0</LATEST>");
    ASSERT_NE(tag, std::string::npos);
    // Counting the newlines in the range from the start of the body to the tag requires the tag to
    // sit on one of the first nine lines of the body.
    EXPECT_LT(std::count(run.Body.begin(), run.Body.begin() + tag, '\n'), 9);
    // Configuration texts are shown, not interpreted.
    EXPECT_NE(run.Body.find("&lt;b&gt;Faster&lt;/b&gt; &amp; safer"), std::string::npos);
}

// The support page is answered to a GET whose fields arrive in QUERY_STRING with no body. Feedback
// sent by GET is refused with 405 in the refused cases below.
TEST_F(CgiTest, AnswersTheSupportPageToAGet) {
    const CgiRun run = RunCgi(
        {{"REQUEST_METHOD", "GET"},
         {"QUERY_STRING", "Action=OnlineSupport&Protocol=1.0&Application=Corvane&Version=1.3.1"},
         {"PWXP_CONFIG", S("pwxp.conf")}},
        "");
    EXPECT_EQ(run.Status, 200) << run.Body;
    EXPECT_NE(run.Body.find("Corvane support"), std::string::npos);
}

TEST_F(CgiTest, StoresSqlLookingTextAsText) {
    // The escaped comment decodes to a quote, a parenthesis, a semicolon and a DROP TABLE. Posting
    // it twice and then finding two rows shows that the table was still there for the second
    // insert.
    const std::string body = kFeedback + "x%27)%3B%20DROP%20TABLE%20feedback%3B--%20%22";
    ASSERT_EQ(RunCgi(Post(body), body).Status, 200);
    ASSERT_EQ(RunCgi(Post(body), body).Status, 200);
    const std::vector<FeedbackRow> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at("comment"), "x'); DROP TABLE feedback;-- \"");
    // remote_addr comes from the REMOTE_ADDR that Post sets, not from any field of the body.
    EXPECT_EQ(rows[1].at("remote_addr"), "127.0.0.1");
    EXPECT_EQ(rows[1].at("about"), "A bug");
    // It holds e-mail addresses: for the service's user only.
    EXPECT_EQ(std::filesystem::status(P("feedback.db")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Each case is one request that must be answered with Status. Changes are applied on top of
// Post(Body), and an empty value removes the variable instead of setting it.
struct RefusedCase {
    const char* Name;
    std::string Body;
    int Status;
    std::map<std::string, std::string> Changes; // environment values replaced or removed ("")
};

TEST_F(CgiTest, RefusesMalformedRequestsAndStoresNothing) {
    const std::string ok = kFeedback + "hello";
    std::string badEmail = ok;
    // The six characters "ann%40" become "ann%E9%40". The e-mail then decodes to "ann", the byte
    // E9, "@example.org", and that byte does not start a valid UTF-8 sequence there.
    badEmail.replace(badEmail.find("ann%40"), 6, "ann%E9%40");
    // The "binary garbage" body is built with an explicit length of 10 so that its embedded NUL
    // and the bytes after it are kept. "huge length" expects 413 rather than 400, while "no
    // length" expects 411.
    const RefusedCase cases[] = {
        {"bad escape", kFeedback + "%G1", 400, {}},
        {"cut escape", kFeedback + "%4", 400, {}},
        {"empty field", ok + "&", 400, {}},
        {"field without =", ok + "&junk", 400, {}},
        {"field twice", ok + "&comment=again", 400, {}},
        {"unknown field", ok + "&admin=1", 400, {}},
        {"missing field", "Action=Feedback&Protocol=1.0&comment=x", 400, {}},
        {"NUL byte", kFeedback + "a%00b", 400, {}},
        // Texts that are not UTF-8, however they arrive: escaped or raw, in any field.
        {"Latin-1 comment", kFeedback + "Gr%FC%DFe", 400, {}},
        {"raw Latin-1 byte",
         kFeedback + "Gr\xFC\xDF"
                     "e",
         400,
         {}},
        {"lone continuation byte", kFeedback + "a%80b", 400, {}},
        {"cut sequence", kFeedback + "euro%E2%82", 400, {}},
        {"overlong slash", kFeedback + "%C0%AF", 400, {}},
        {"overlong three bytes", kFeedback + "%E0%80%AF", 400, {}},
        {"surrogate", kFeedback + "%ED%A0%80", 400, {}},
        {"beyond U+10FFFF", kFeedback + "%F4%90%80%80", 400, {}},
        {"not UTF-8 in the e-mail", badEmail, 400, {}},
        {"unknown action", "Action=Drop&Protocol=1.0", 400, {}},
        {"no action", "Protocol=1.0", 400, {}},
        {"other protocol", "Action=CheckForUpdates&Protocol=2.0&Application=a&Version=b", 400, {}},
        {"binary garbage", std::string("\x01\xff&&==%%\0\n", 10), 400, {}},
        {"too large", kFeedback + std::string(300000, 'x'), 413, {}},
        {"length not a number", ok, 400, {{"CONTENT_LENGTH", "12abc"}}},
        {"negative length", ok, 400, {{"CONTENT_LENGTH", "-1"}}},
        {"huge length", ok, 413, {{"CONTENT_LENGTH", "99999999999"}}},
        {"body shorter than its length", ok, 400, {{"CONTENT_LENGTH", "5000"}}},
        {"no length", ok, 411, {{"CONTENT_LENGTH", ""}}},
        {"not a form", ok, 415, {{"CONTENT_TYPE", "text/plain"}}},
        {"feedback by GET", "", 405, {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", ok}}},
        {"other method", ok, 405, {{"REQUEST_METHOD", "DELETE"}}},
    };
    // All cases share one database. That none of them stored anything is checked once, after the
    // loop.
    for (const RefusedCase& row : cases) {
        std::map<std::string, std::string> environment = Post(row.Body);
        for (const auto& [name, value] : row.Changes) {
            if (value.empty())
                environment.erase(name);
            else
                environment[name] = value;
        }
        const CgiRun run = RunCgi(environment, row.Body);
        // Refusing a request must still end the program with exit status 0. The refusal shows only
        // in the HTTP status.
        EXPECT_EQ(run.ExitStatus, 0) << row.Name;
        EXPECT_EQ(run.Status, row.Status) << row.Name << ": " << run.Body;
    }
    EXPECT_TRUE(Rows().empty());
    // The unchanged base body is then accepted and stores exactly one row. This shows that each
    // refusal came from its own change and not from the shared base request.
    const CgiRun accepted = RunCgi(Post(ok), ok);
    EXPECT_EQ(accepted.Status, 200) << accepted.Body;
    EXPECT_EQ(Rows().size(), 1u);
}

// Every length of UTF-8 sequence up to the last code point is taken and stored as sent.
TEST_F(CgiTest, StoresUtf8TextByteForByte) {
    // The comment is an ASCII letter followed by UTF-8 sequences of two, three, four and again
    // four bytes.
    const std::string text = "a\xC3\xBC\xE2\x82\xAC\xED\x9F\xBF\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF";
    std::string escaped;
    for (unsigned char c : text) {
        char piece[4];
        // Each piece is '%', two uppercase hex digits and the terminator, so four bytes are
        // exactly enough; for example, 0xC3 becomes "%C3". Every byte is escaped, the ASCII 'a'
        // included.
        std::snprintf(piece, sizeof piece, "%%%02X", c);
        escaped += piece;
    }
    const std::string body = kFeedback + escaped;
    const CgiRun run = RunCgi(Post(body), body);
    ASSERT_EQ(run.Status, 200) << run.Body;
    const std::vector<FeedbackRow> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("comment"), text);
}

// Three server-side faults must each give 500 rather than a 4xx: no PWXP_CONFIG variable, an
// unusable latest_version, and a database path that is a folder. The body stays one that is
// otherwise accepted.
TEST_F(CgiTest, ServerSideFailuresAre5xx) {
    const std::string body = kFeedback + "hello";
    std::map<std::string, std::string> environment = Post(body);
    environment.erase("PWXP_CONFIG");
    EXPECT_EQ(RunCgi(environment, body).Status, 500);

    WriteFile(P("pwxp.conf"), "latest_version = <script>\n");
    EXPECT_EQ(RunCgi(Post(body), body).Status, 500);

    // The database path is a folder: nothing can be stored there.
    std::filesystem::create_directories(P("folder.db"));
    WriteFile(P("pwxp.conf"), "latest_version = 1.4.0\ndatabase = " + S("folder.db") + "\n");
    EXPECT_EQ(RunCgi(Post(body), body).Status, 500);
}

} // namespace
} // namespace corvane::test
