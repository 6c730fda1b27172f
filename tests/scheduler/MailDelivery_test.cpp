// Tests of the notification e-mail and the connection check against a real SMTP server on
// 127.0.0.1: recipients, headers and MIME parts as a mail reader sees them, STARTTLS, TLS from
// the first byte, AUTH LOGIN, and the login never going where it should not.
#include "engine/PerformAction.h"
#include "platform/SystemInfo.h"
#include "scheduler/MailDelivery.h"
#include "scheduler/NotificationMail.h"
#include "settings/Settings.h"
#include "support/SmtpTestServer.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using test::SmtpServerOptions;
using test::SmtpTestServer;

constexpr const char* kLogin = "ann";
// ExpectNoSecret searches error texts for this value and its encoded form.
constexpr const char* kPassword = "s3cret-Pa55";
constexpr const char* kPasswordBase64 = "czBwynU3SFGbURL="; // as AUTH LOGIN sends it
constexpr const char* kSender = "corvane@example.org";

// The recipients string is passed through untouched, so tests can give extra spaces and mixed
// separators. The counts and elapsed time only feed the body text.
CNotificationMail SampleMail(const std::string& recipients) {
    CNotificationMail mail;
    mail.SetName = "Fotos Z\xC3\xBCrich";
    mail.Action = 0;
    mail.Elapsed = "00:01:02";
    mail.Recipients = recipients;
    mail.FilesProcessed = 12;
    mail.FoldersProcessed = 2;
    mail.FilesAdded = 3;
    return mail;
}

// rfind(prefix, 0) can match only at position 0, so this is a starts-with test. Example: "AUTH"
// matches the line "AUTH LOGIN refused".
bool Contains(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// Both forms are checked, because a server that echoes the AUTH LOGIN exchange would hand back the
// encoded one.
void ExpectNoSecret(const std::string& text) {
    EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
    EXPECT_EQ(text.find(kPasswordBase64), std::string::npos) << text;
}

// The message as Python's mail parser reads it: the top type, From, To, Subject, the number
// of leaf parts, the first part's type and charset, then its decoded text.
struct ParsedMail {
    std::vector<std::string> Fields;
    std::string Text;
};

// Runs python3 on the saved message file. It prints seven header-derived fields, one per line, and
// then the decoded text of the first leaf part. The To header's whitespace is joined, so a folded
// header compares as one line.
ParsedMail ParseMail(const std::string& emlPath) {
    const std::string command =
        "PYTHONIOENCODING=utf-8 /usr/bin/python3 -c '"
        "import email, sys\n"
        "m = email.message_from_binary_file(open(sys.argv[1], \"rb\"))\n"
        "parts = [p for p in m.walk() if not p.is_multipart()]\n"
        "for f in (m.get_content_type(), m[\"From\"], \" \".join(m[\"To\"].split()), "
        "m[\"Subject\"], len(parts), parts[0].get_content_type(), "
        "parts[0].get_content_charset()):\n"
        "    print(f)\n"
        "p = parts[0]\n"
        "sys.stdout.write(p.get_payload(decode=True).decode(p.get_content_charset()))\n"
        "' " +
        emlPath;
    ParsedMail parsed;
    FILE* pipe = ::popen(command.c_str(), "r");
    // If the pipe cannot be opened, the result is empty and the field comparison fails.
    if (!pipe)
        return parsed;
    std::string out;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        out.append(chunk, got);
    ::pclose(pipe);
    // Carriage returns are removed so that line splitting and the body comparison ignore CRLF line
    // ends.
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    std::istringstream lines(out);
    // Exactly seven lines are read, matching the seven printed fields; whatever follows is the
    // body.
    for (int i = 0; i < 7; ++i) {
        std::string line;
        std::getline(lines, line);
        parsed.Fields.push_back(line);
    }
    // After the seventh getline, tellg is the offset where the body starts.
    parsed.Text = out.substr(static_cast<std::size_t>(lines.tellg()));
    return parsed;
}

class MailDeliveryTest : public test::TempDirTest {
  protected:
    // Builds an account for one test server. Trusting the server's certificate file lets TLS
    // succeed against it. Login data is filled only when a login is asked for, and the password
    // can be replaced to force a refusal.
    SmtpAccount Account(const SmtpTestServer& server, bool login = false,
                        const std::string& password = kPassword) const {
        SmtpAccount account;
        account.Server = "127.0.0.1";
        account.Port = server.Port();
        account.CaFile = server.CertFile();
        account.ReplySeconds = 20;
        account.LoginRequired = login;
        if (login) {
            account.Login = kLogin;
            account.Password = password;
        }
        return account;
    }
    // The test server takes the accepted credentials as "login:password".
    static std::string LoginOption() { return std::string(kLogin) + ":" + kPassword; }
};

TEST_F(MailDeliveryTest, NotificationReachesEveryRecipientOverStartTls) {
    SmtpTestServer server(P("server"), SmtpServerOptions{.Tls = "starttls"});
    // Port 0 means the test server did not start.
    ASSERT_NE(server.Port(), 0u);
    // Spaces, a semicolon and a trailing comma must all still yield exactly two recipients.
    const CNotificationMail mail = SampleMail(" ann@example.org ; bob@example.net ,");
    const SmtpResult result = SendNotification(Account(server), mail, kSender);
    ASSERT_TRUE(result.Ok) << result.Error;

    ASSERT_EQ(server.MessageCount(), 1);
    const std::string envelope = server.Envelope(1);
    EXPECT_NE(envelope.find("\"mail_from\": \"corvane@example.org\""), std::string::npos);
    EXPECT_NE(envelope.find("\"rcpt_tos\": [\"ann@example.org\", \"bob@example.net\"]"),
              std::string::npos)
        << envelope;
    // The envelope shows the server saw the session upgraded by STARTTLS.
    EXPECT_NE(envelope.find("\"tls\": true"), std::string::npos) << envelope;
    EXPECT_NE(envelope.find("\"authenticated\": false"), std::string::npos) << envelope;

    const ParsedMail parsed = ParseMail(P("server/message-1.eml").string());
    // Expected: one text/plain leaf inside multipart/mixed, in iso-8859-1, with the To addresses
    // joined by ", ".
    EXPECT_EQ(parsed.Fields,
              (std::vector<std::string>{"multipart/mixed", "\"Corvane\" <corvane@example.org>",
                                        "ann@example.org, bob@example.net", "Scheduled Event", "1",
                                        "text/plain", "iso-8859-1"}));
    // The decoded body must equal what NotificationBody builds from the same host and user names.
    EXPECT_EQ(parsed.Text, NotificationBody(mail, HostName(), UserName()));

    const std::vector<std::string> session = server.Session();
    // After STARTTLS the client must send EHLO again; the server marks that greeting "tls".
    EXPECT_TRUE(Contains(session, "EHLO " + HostName() + " tls")) << "no EHLO after STARTTLS";
    // No login was required, so AUTH must never be sent.
    EXPECT_FALSE(Contains(session, "AUTH"));
}

TEST_F(MailDeliveryTest, RefusedRecipientsAreLeftOut) {
    // The server refuses one address; a message still goes out as long as one recipient is
    // accepted.
    SmtpTestServer server(P("server"), SmtpServerOptions{.Refuse = {"bob@example.net"}});
    ASSERT_NE(server.Port(), 0u);
    const SmtpResult some =
        SendNotification(Account(server), SampleMail("ann@example.org, bob@example.net"), kSender);
    ASSERT_TRUE(some.Ok) << some.Error;
    ASSERT_EQ(server.MessageCount(), 1);
    EXPECT_NE(server.Envelope(1).find("\"rcpt_tos\": [\"ann@example.org\"]"), std::string::npos);

    const SmtpResult none =
        SendNotification(Account(server), SampleMail("bob@example.net"), kSender);
    // When every recipient is refused, the result fails and no message is stored.
    EXPECT_FALSE(none.Ok);
    EXPECT_EQ(server.MessageCount(), 1);
    // A list of separators only has no recipient, so sending fails.
    EXPECT_FALSE(SendNotification(Account(server), SampleMail(" ; "), kSender).Ok);
}

TEST_F(MailDeliveryTest, AuthLoginIsAcceptedOrRefused) {
    SmtpTestServer server(P("server"), SmtpServerOptions{.Login = LoginOption()});
    ASSERT_NE(server.Port(), 0u);
    // Loopback without TLS: the login may go in the clear here, nowhere else.
    const SmtpResult refused =
        SendNotification(Account(server, true, "wrong"), SampleMail("ann@example.org"), kSender);
    // A refused login stops delivery before any message is stored.
    EXPECT_FALSE(refused.Ok);
    EXPECT_EQ(server.MessageCount(), 0);
    EXPECT_TRUE(Contains(server.Session(), "AUTH LOGIN refused"));

    const SmtpResult accepted =
        SendNotification(Account(server, true), SampleMail("ann@example.org"), kSender);
    ASSERT_TRUE(accepted.Ok) << accepted.Error;
    ASSERT_EQ(server.MessageCount(), 1);
    EXPECT_NE(server.Envelope(1).find("\"authenticated\": true"), std::string::npos);
    EXPECT_TRUE(Contains(server.Session(), "AUTH LOGIN accepted"));
}

TEST_F(MailDeliveryTest, ImplicitTlsFromTheFirstByte) {
    SmtpTestServer server(P("server"),
                          SmtpServerOptions{.Tls = "implicit", .Login = LoginOption()});
    ASSERT_NE(server.Port(), 0u);
    SmtpAccount account = Account(server, true);
    account.ImplicitTls = true;
    const SmtpResult result = SendNotification(account, SampleMail("ann@example.org"), kSender);
    ASSERT_TRUE(result.Ok) << result.Error;
    ASSERT_EQ(server.MessageCount(), 1);
    EXPECT_NE(server.Envelope(1).find("\"tls\": true"), std::string::npos);
    EXPECT_NE(server.Envelope(1).find("\"authenticated\": true"), std::string::npos);

    // Without TLS the same port does not greet: a failure once the reply is overdue.
    account.ImplicitTls = false;
    account.LoginRequired = false;
    account.ReplySeconds = 2;
    EXPECT_FALSE(SendNotification(account, SampleMail("ann@example.org"), kSender).Ok);
    EXPECT_EQ(server.MessageCount(), 1);
}

TEST_F(MailDeliveryTest, NoLoginWhenTheServerOffersNoAuth) {
    // The server hides AUTH from its EHLO reply while the account requires a login.
    SmtpTestServer server(P("server"), SmtpServerOptions{.HideAuth = true});
    ASSERT_NE(server.Port(), 0u);
    const SmtpResult result =
        SendNotification(Account(server, true), SampleMail("ann@example.org"), kSender);
    // Sending fails and its error names AUTH; the connection check reports the same failure.
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Error.find("AUTH"), std::string::npos) << result.Error;
    const CSmtpCheck check = CheckSmtpConnection(Account(server, true));
    EXPECT_EQ(check.Outcome, SmtpCheckOutcome::ConnectFailed);
    EXPECT_NE(check.Message.find("AUTH"), std::string::npos) << check.Message;

    EXPECT_EQ(server.MessageCount(), 0);
    const std::vector<std::string> session = server.Session();
    // The client gives up before sending AUTH or MAIL at all.
    EXPECT_FALSE(Contains(session, "AUTH"));
    EXPECT_FALSE(Contains(session, "MAIL"));
}

// A server that is not this machine's loopback by name ("mail.example.com", reached on
// 127.0.0.1 all the same): the login goes only over TLS.
TEST_F(MailDeliveryTest, LoginBeyondLoopbackOnlyOverTls) {
    SmtpTestServer plain(P("plain"), SmtpServerOptions{.Login = LoginOption()});
    SmtpTestServer secure(P("secure"),
                          SmtpServerOptions{.Tls = "starttls", .Login = LoginOption()});
    ASSERT_NE(plain.Port(), 0u);
    ASSERT_NE(secure.Port(), 0u);
    // The server name is not loopback, but ConnectTo sends the TCP connection to the local test
    // port. This lets a remote-looking server be tested on 127.0.0.1.
    const auto remote = [&](const SmtpTestServer& server) {
        SmtpAccount account = Account(server, true);
        account.Server = "mail.example.com";
        account.ConnectTo = "127.0.0.1:" + std::to_string(server.Port());
        return account;
    };

    const SmtpResult refused =
        SendNotification(remote(plain), SampleMail("ann@example.org"), kSender);
    EXPECT_FALSE(refused.Ok);
    // Over a plain connection to a non-loopback name the login is refused before it is sent, and
    // the error mentions encryption.
    EXPECT_NE(refused.Error.find("encryption"), std::string::npos) << refused.Error;
    EXPECT_FALSE(Contains(plain.Session(), "AUTH"));
    EXPECT_FALSE(Contains(plain.Session(), "MAIL"));
    EXPECT_EQ(plain.MessageCount(), 0);

    const SmtpResult sent =
        SendNotification(remote(secure), SampleMail("ann@example.org"), kSender);
    ASSERT_TRUE(sent.Ok) << sent.Error;
    ASSERT_EQ(secure.MessageCount(), 1);
    EXPECT_NE(secure.Envelope(1).find("\"tls\": true"), std::string::npos);
    EXPECT_NE(secure.Envelope(1).find("\"authenticated\": true"), std::string::npos);
}

TEST_F(MailDeliveryTest, ConnectionCheckSaysWhatHappened) {
    SmtpTestServer server(P("server"), SmtpServerOptions{.Login = LoginOption()});
    ASSERT_NE(server.Port(), 0u);
    // Messages name the server as "(host:port)." right after the fixed wording.
    const std::string where = "(127.0.0.1:" + std::to_string(server.Port()) + ").";

    const CSmtpCheck ok = CheckSmtpConnection("127.0.0.1", server.Port(), true, kLogin, kPassword);
    EXPECT_EQ(ok.Outcome, SmtpCheckOutcome::Connected) << ok.Message;
    EXPECT_EQ(ok.Message, "Successfully connected to SMTP server " + where);
    // A successful check ends the session with QUIT.
    EXPECT_EQ(server.Session().back(), "QUIT");

    const CSmtpCheck refused =
        CheckSmtpConnection("127.0.0.1", server.Port(), true, kLogin, "wrong");
    EXPECT_EQ(refused.Outcome, SmtpCheckOutcome::ConnectFailed);
    EXPECT_EQ(refused.Message.rfind("Failed to connect to SMTP server " + where, 0), 0u)
        << refused.Message;
    EXPECT_EQ(server.MessageCount(), 0);

    // Once the server stops, the port refuses connections. The message must start with the fixed
    // prefix and a blank line before any detail.
    server.Stop();
    const CSmtpCheck nobody = CheckSmtpConnection("127.0.0.1", server.Port(), false, "", "");
    EXPECT_EQ(nobody.Outcome, SmtpCheckOutcome::ConnectFailed);
    EXPECT_EQ(nobody.Message.rfind("Failed to connect to SMTP server " + where + "\n\n", 0), 0u)
        << nobody.Message;
}

// A server on 127.0.0.1 whose connections are taken by the kernel and then never greeted.
class SilentServer {
  public:
    // Binding to port 0 lets the kernel pick a free port, which getsockname then reads back.
    // Listening queues incoming connections, but nothing ever accepts or writes to them, so a
    // client waits forever for a greeting. If any step fails, ListenPort stays 0, which the test
    // asserts against.
    SilentServer() {
        Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(Socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(Socket, 4) != 0 ||
            ::getsockname(Socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        ListenPort = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(Socket); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    uint32_t Port() const { return ListenPort; }

  private:
    int Socket = -1;
    uint32_t ListenPort = 0;
};

// A 120-second reply time means only the stop request can end the check within the 20 seconds
// allowed.
TEST_F(MailDeliveryTest, StoppedCheckEndsLongBeforeTheReplyTimeout) {
    SilentServer server;
    ASSERT_NE(server.Port(), 0u);
    SmtpAccount account;
    account.Server = "127.0.0.1";
    account.Port = server.Port();
    account.ReplySeconds = 120;
    std::stop_source stop;
    auto check = std::async(std::launch::async,
                            [&] { return CheckSmtpConnection(account, stop.get_token()); });
    // Still waiting for the greeting: the server says nothing.
    ASSERT_EQ(check.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    stop.request_stop();
    ASSERT_EQ(check.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the check went on after the stop";
    const CSmtpCheck result = check.get();
    EXPECT_EQ(result.Outcome, SmtpCheckOutcome::ConnectFailed);
    EXPECT_NE(result.Message.find("The check was stopped."), std::string::npos) << result.Message;

    // Asked to stop before it begins: no connection is waited for at all.
    EXPECT_EQ(CheckSmtpConnection(account, stop.get_token()).Outcome,
              SmtpCheckOutcome::ConnectFailed);
}

// Four failing logins: a wrong password that begins with the real one, the real password given as
// the login, a server without AUTH, and a server that echoes the login back. Both the send error
// and the check message of each must be non-empty and contain neither form of the secret.
TEST_F(MailDeliveryTest, PasswordAppearsInNoText) {
    SmtpTestServer withLogin(P("login"), SmtpServerOptions{.Login = LoginOption()});
    SmtpTestServer withoutAuth(P("noauth"), SmtpServerOptions{.HideAuth = true});
    SmtpTestServer echoing(P("echo"), SmtpServerOptions{.Login = LoginOption(), .EchoLogin = true});
    ASSERT_NE(withLogin.Port(), 0u);
    ASSERT_NE(withoutAuth.Port(), 0u);
    ASSERT_NE(echoing.Port(), 0u);
    std::vector<std::string> texts;
    // The refused login with the password the server expects as login, so that a server
    // reply naming the login would carry it too.
    SmtpAccount swapped = Account(withLogin, true);
    swapped.Login = kPassword;
    for (const SmtpAccount& account :
         {Account(withLogin, true, std::string(kPassword) + "x"), swapped,
          Account(withoutAuth, true), Account(echoing, true)}) {
        texts.push_back(SendNotification(account, SampleMail("ann@example.org"), kSender).Error);
        texts.push_back(CheckSmtpConnection(account).Message);
    }
    for (const std::string& text : texts) {
        EXPECT_FALSE(text.empty());
        ExpectNoSecret(text);
    }
    // The last text is the check against the echoing server, where the echoed credentials must
    // appear masked.
    EXPECT_NE(texts.back().find("Wrong password *** ***"), std::string::npos) << texts.back();
}

TEST_F(MailDeliveryTest, SettingsNameTheServerAndTheLogin) {
    SmtpTestServer server(P("server"),
                          SmtpServerOptions{.Tls = "starttls", .Login = LoginOption()});
    ASSERT_NE(server.Port(), 0u);
    test::ScopedEnvironment environment;
    // The CA file reaches the client through this environment variable, because the settings here
    // name no certificate file.
    environment.Set("CORVANE_SMTP_CA_FILE", server.CertFile().c_str());
    CSettings settings;
    // "localhost" is a loopback name, yet the server offers STARTTLS, and the envelope shows the
    // login went over TLS.
    settings.SMTPServer = "localhost";
    settings.SMTPPort = server.Port();
    settings.SMTPLoginRequired = true;
    settings.SMTPLogin = kLogin;
    settings.SMTPPassword = kPassword;
    const SmtpResult result = SendNotification(settings, SampleMail("ann@example.org"));
    ASSERT_TRUE(result.Ok) << result.Error;
    ASSERT_EQ(server.MessageCount(), 1);
    EXPECT_NE(server.Envelope(1).find("\"tls\": true"), std::string::npos);
    EXPECT_NE(server.Envelope(1).find("\"authenticated\": true"), std::string::npos);
}

// The sender is the setting, else the login when it is an address; a provider that refuses it
// is told in the log with its answer, as an error line of the run's action.
TEST_F(MailDeliveryTest, SenderComesFromTheSettingsAndARefusalIsLogged) {
    SmtpTestServer server(P("server"), SmtpServerOptions{.Refuse = {"ann@example.org"}});
    ASSERT_NE(server.Port(), 0u);
    CSettings settings;
    settings.SMTPServer = "127.0.0.1";
    settings.SMTPPort = server.Port();
    settings.SMTPLogin = "ann@example.org";
    settings.LogActivate = true;
    settings.LogFileName = S("corvane.log");

    const SmtpResult refused = SendNotification(settings, SampleMail("bob@example.net"));
    EXPECT_FALSE(refused.Ok);
    EXPECT_TRUE(Contains(server.Session(), "MAIL ann@example.org refused"));
    EXPECT_EQ(server.MessageCount(), 0);
    const std::string log = test::ReadFile(P("corvane.log"));
    EXPECT_NE(log.find("\t2\t0\tFailed to send the notification e-mail for 'Fotos Z\xC3\xBCrich' "
                       "from ann@example.org: The server refused the sender. The server said: "
                       "553 5.7.1 Sender address rejected"),
              std::string::npos)
        << log;

    // Surrounding spaces are trimmed, so both the envelope and the From header carry the bare
    // address.
    settings.SMTPSender = " backup@example.org ";
    const SmtpResult sent = SendNotification(settings, SampleMail("bob@example.net"));
    ASSERT_TRUE(sent.Ok) << sent.Error;
    ASSERT_EQ(server.MessageCount(), 1);
    EXPECT_NE(server.Envelope(1).find("\"mail_from\": \"backup@example.org\""), std::string::npos);
    EXPECT_NE(server.Message(1).find("From: \"Corvane\" <backup@example.org>\r\n"),
              std::string::npos);
}

} // namespace
} // namespace corvane
