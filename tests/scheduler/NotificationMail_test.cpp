// Tests of the notification e-mail's text: recipients, the report, the charset and the MIME
// message around it.
#include "engine/PerformAction.h"
#include "scheduler/NotificationMail.h"
#include "settings/Settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using Strings = std::vector<std::string>;

// Each case feeds one recipient string to SplitRecipients. Commas and semicolons both separate
// addresses, and the blanks around each address are dropped. Empty pieces yield nothing: a
// trailing comma, ";;", or a string made only of separators. In the last case the whole piece that
// holds the CR LF disappears, not just the line break, while the address after the next semicolon
// is kept.
TEST(NotificationMailTest, RecipientsAreSplitTrimmedAndFiltered) {
    const struct {
        const char* Text;
        Strings Expected;
    } cases[] = {
        {"ann@example.org, bob@example.net ;  cy@example.com ",
         {"ann@example.org", "bob@example.net", "cy@example.com"}},
        {"ann@example.org,", {"ann@example.org"}},
        {"\tann@example.org ;; , bob@example.net", {"ann@example.org", "bob@example.net"}},
        {"", {}},
        {" , ; ", {}},
        // A line break would end the SMTP command the address goes into.
        {"ann@example.org\r\nRCPT TO:<eve@example.com>; bob@example.net", {"bob@example.net"}},
    };
    // Streaming the input text into the failure message shows which case failed, which the loop
    // alone would not.
    for (const auto& c : cases)
        EXPECT_EQ(SplitRecipients(c.Text), c.Expected) << c.Text;
    // EnvelopeAddress keeps only the part inside the angle brackets of a display-name form and
    // returns a bare address unchanged.
    EXPECT_EQ(EnvelopeAddress("Ann Lee <ann@example.org>"), "ann@example.org");
    EXPECT_EQ(EnvelopeAddress("ann@example.org"), "ann@example.org");
}

// A filled-in mail shared by the body and message tests. Its counts are all different, so each
// label's line can be matched to its field. The body test shows Action 1 as Restore and 0 as
// Backup.
CNotificationMail SampleMail() {
    CNotificationMail mail;
    mail.SetName = "Photos";
    mail.Action = 1;
    mail.Elapsed = "02:05:00";
    mail.Recipients = "ann@example.org; Bob <bob@example.net>";
    mail.FoldersProcessed = 3;
    mail.FilesProcessed = 120;
    mail.FoldersAdded = 1;
    mail.FilesAdded = 7;
    mail.FilesModified = 2;
    mail.FoldersDeleted = 0;
    mail.FilesDeleted = 5;
    return mail;
}

// NotificationBody(mail, computer, user) pads every label to the width of "Processed" so that all
// colons fall in one column. Blank lines split the computer and user, the set details and the
// counts. "Updated" reports files only; the other count lines report files and folders.
TEST(NotificationMailTest, BodyReportsTheRunWithAlignedLabels) {
    const std::string body = NotificationBody(SampleMail(), "desk", "ann");
    EXPECT_EQ(body, " Computer: desk\n"
                    "     User: ann\n"
                    "\n"
                    " Set Name: Photos\n"
                    "   Action: Restore\n"
                    "  Elapsed: 02:05:00\n"
                    "\n"
                    "Processed: 120 files, 3 folders\n"
                    "    Added: 7 files, 1 folders\n"
                    "  Updated: 2 files\n"
                    "  Deleted: 5 files, 0 folders\n");
    // SampleMail leaves Result unset, and the first expected body has no Result line, so an unset
    // Result prints nothing.
    CNotificationMail backup = SampleMail();
    backup.Action = 0;
    EXPECT_NE(NotificationBody(backup, "desk", "ann").find("\n   Action: Backup\n"),
              std::string::npos);
    // A run that did not go cleanly says so after the counts, its colon in the same column.
    backup.Result = "Completed with errors (2 errors, see the log)";
    EXPECT_THAT(NotificationBody(backup, "desk", "ann"),
                ::testing::EndsWith("  Deleted: 5 files, 0 folders\n"
                                    "   Result: Completed with errors (2 errors, see the log)\n"));
}

// MailText chooses iso-8859-1 when the UTF-8 input can be written one byte per character, and
// converts the bytes to match. Input that cannot be written that way stays UTF-8 and keeps its
// bytes.
TEST(NotificationMailTest, TextGoesOutInLatin1WhenItCanElseInUtf8) {
    EXPECT_EQ(MailText("Photos").Charset, "iso-8859-1");
    const CMailText latin = MailText("Z\xC3\xBCrich");
    EXPECT_EQ(latin.Charset, "iso-8859-1");
    EXPECT_EQ(latin.Bytes, "Z\xFCrich");
    const CMailText wide = MailText("\xE6\x9D\xB1\xE4\xBA\xAC"); // two CJK characters
    EXPECT_EQ(wide.Charset, "utf-8");
    EXPECT_EQ(wide.Bytes, "\xE6\x9D\xB1\xE4\xBA\xAC");
    // Not UTF-8 at all: most likely single-byte text already.
    EXPECT_EQ(MailText("Z\xFCrich").Bytes, "Z\xFCrich");
}

// "=" becomes "=3D". A space just before a line end becomes "=20", so it is not lost as trailing
// blank. A byte above 127 becomes "=" plus two hex digits, and each LF becomes CRLF. A
// 200-character line must be split by soft breaks so that no line is longer than 76 characters.
TEST(NotificationMailTest, QuotedPrintableKeepsLinesShortAndSafe) {
    EXPECT_EQ(QuotedPrintable("a=b \nZ\xFC\n"), "a=3Db=20\r\nZ=FC\r\n");
    const std::string encoded = QuotedPrintable(std::string(200, 'x') + "\n");
    std::size_t start = 0;
    // Each pass measures one CRLF-terminated line, and start moves past the two bytes of the
    // break. Text after the last CRLF is not measured.
    for (std::size_t end; (end = encoded.find("\r\n", start)) != std::string::npos; start = end + 2)
        EXPECT_LE(end - start, 76u);
    EXPECT_NE(encoded.find("=\r\n"), std::string::npos); // soft line breaks
}

// MailSenderAddress(configured, login, user, host) tries three sources in order. First comes a
// configured sender that is not blank after trimming. Next comes the trimmed login, when it is an
// address. Last comes user@host, used both for a bare user name and for an empty login.
TEST(NotificationMailTest, SenderIsTheSettingElseAnAddressLoginElseUserAtHost) {
    struct Case {
        const char* Configured;
        const char* Login;
        const char* Expected;
    };
    const Case cases[] = {
        {"backup@example.org", "ann@example.org", "backup@example.org"},
        {"  ", " ann@example.org ", "ann@example.org"},
        {"", "ann", "ann@desk"}, // a login that is no address
        {"", "", "ann@desk"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(MailSenderAddress(each.Configured, each.Login, "ann", "desk"), each.Expected)
            << each.Configured << " / " << each.Login;
}

// The message is built with time 0 and id 0xABCDEF. The Date header therefore shows the epoch at
// +0000. The id appears as 16 hex digits in both the Message-ID, whose domain matches the
// sender's, and the multipart boundary. The envelope recipients are bare addresses, while the To
// header keeps the display forms and folds onto a continuation line that starts with a space.
TEST(NotificationMailTest, MessageHasTheSenderSubjectRecipientsAndOneTextPart) {
    const CMailMessage message =
        NotificationMessage(SampleMail(), "ann@example.org", "desk", "ann", 0, 0xABCDEF);
    EXPECT_EQ(message.Sender, "ann@example.org");
    EXPECT_EQ(message.Recipients, (Strings{"ann@example.org", "bob@example.net"}));
    const std::string& text = message.Content;
    for (const char* line :
         {"Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n", "From: \"Corvane\" <ann@example.org>\r\n",
          "Message-ID: <0.0000000000abcdef.corvane@example.org>\r\n",
          "To: ann@example.org,\r\n Bob <bob@example.net>\r\n", "Subject: Scheduled Event\r\n",
          "MIME-Version: 1.0\r\n",
          "Content-Type: multipart/mixed; boundary=\"=_Corvane_0000000000abcdef\"\r\n",
          "\r\n--=_Corvane_0000000000abcdef\r\nContent-Type: text/plain; "
          "charset=\"iso-8859-1\"\r\n",
          "\r\n--=_Corvane_0000000000abcdef--\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // This only checks that the first LF comes right after the first CR.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1); // CRLF line ends
}

// MailAccount(server, port, loginRequired, login, password): with the flag false the credentials
// are dropped, leaving the password empty. Port 465 turns on ImplicitTls; 587 does not.
TEST(NotificationMailTest, AccountTakesTheLoginOnlyWhenRequiredAndTlsFromPort465) {
    const SmtpAccount plain = MailAccount("mail.example.org", 587, false, "ann", "secret");
    EXPECT_FALSE(plain.ImplicitTls);
    EXPECT_FALSE(plain.LoginRequired);
    EXPECT_TRUE(plain.Password.empty());
    const SmtpAccount smtps = MailAccount("mail.example.org", 465, true, "ann", "secret");
    EXPECT_TRUE(smtps.ImplicitTls);
    EXPECT_EQ(smtps.Login, "ann");
    EXPECT_EQ(smtps.Password, "secret");
}

TEST(NotificationMailTest, LoopbackIsKnownByName) {
    const struct {
        const char* Server;
        bool Loopback;
    } cases[] = {
        {"localhost", true},
        {"LOCALHOST.", true},
        {"mail.localhost", true},
        {"127.0.0.1", true},
        {"127.8.9.10", true},
        {"::1", true},
        {"[::1]", true},
        {"128.0.0.1", false},
        {"mail.example.org", false},
        {"localhost.example", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLoopbackServer(c.Server), c.Loopback) << c.Server;
}

} // namespace
} // namespace corvane
