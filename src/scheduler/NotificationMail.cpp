// The notification e-mail as text.
#include "scheduler/NotificationMail.h"

#include "engine/PerformAction.h"
#include "platform/CalendarTime.h"
#include "platform/Version.h"
#include "settings/Settings.h"

#include <cstdio>

namespace corvane {
namespace {

// Only space and tab count as blanks; line breaks are left to HasControl, so a recipient holding
// one is dropped, not trimmed.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string Trimmed(std::string_view piece) {
    while (!piece.empty() && IsBlank(piece.front()))
        piece.remove_prefix(1);
    while (!piece.empty() && IsBlank(piece.back()))
        piece.remove_suffix(1);
    return std::string(piece);
}

// Any byte below 0x20, or DEL, marks the text; SplitRecipients uses this to keep CR and LF out of
// the To header and the envelope.
bool HasControl(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

std::string Counts(const char* label, std::int32_t files, std::int32_t folders) {
    return std::string(label) + std::to_string(files) + " files, " + std::to_string(folders) +
           " folders\n";
}

// RFC 5322 date in UTC, with English names whatever the locale.
std::string MailDate(int64_t now) {
    // Fixed English tables are used instead of strftime, so the header does not follow the locale.
    // The % 7 and % 12 keep each index in range, and the zeroed fields stand in when UtcFields
    // fails.
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm parts = UtcFields(now).value_or(std::tm{});
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000",
                  days[parts.tm_wday % 7], parts.tm_mday, months[parts.tm_mon % 12],
                  parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// Decodes one UTF-8 sequence at `at`; -1 when the bytes are not UTF-8.
long NextCodePoint(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int extra = 0;
    long value = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        return -1;
    }
    // A sequence cut off by the end of the text is rejected before any of its continuation bytes
    // are read.
    if (at + extra >= text.size())
        return -1;
    for (int i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return -1;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Rejects overlong forms (C0 80 for U+0000, for example), code points past U+10FFFF and the
    // surrogates; `at` moves only when a code point is returned.
    static const long smallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < smallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return -1;
    at += extra + 1;
    return value;
}

} // namespace

std::vector<std::string> SplitRecipients(std::string_view text) {
    std::vector<std::string> recipients;
    std::size_t start = 0;
    // The `<=` lets the piece after the final separator be looked at. For example, "a@x; B <b@y>,"
    // yields "a@x" and "B <b@y>", the empty piece after the trailing comma is skipped, and empty
    // text yields nothing.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(",;", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string piece = Trimmed(text.substr(start, end - start));
        if (!piece.empty() && !HasControl(piece))
            recipients.push_back(std::move(piece));
        start = end + 1;
    }
    return recipients;
}

std::string EnvelopeAddress(const std::string& recipient) {
    // The last '<' and '>' are used, so "Ann <a@x>" gives "a@x"; a recipient without a bracketed
    // pair is passed on as written.
    const std::size_t open = recipient.rfind('<');
    const std::size_t close = recipient.rfind('>');
    if (open != std::string::npos && close != std::string::npos && open < close)
        return Trimmed(std::string_view(recipient).substr(open + 1, close - open - 1));
    return recipient;
}

std::string NotificationBody(const CNotificationMail& mail, const std::string& computerName,
                             const std::string& userName) {
    std::string body;
    body += " Computer: " + computerName + "\n";
    body += "     User: " + userName + "\n\n";
    body += " Set Name: " + mail.SetName + "\n";
    // Actions other than 0 and 1 get no Action line.
    if (mail.Action == 0)
        body += "   Action: Backup\n";
    else if (mail.Action == 1)
        body += "   Action: Restore\n";
    body += "  Elapsed: " + mail.Elapsed + "\n\n";
    body += Counts("Processed: ", mail.FilesProcessed, mail.FoldersProcessed);
    body += Counts("    Added: ", mail.FilesAdded, mail.FoldersAdded);
    body += "  Updated: " + std::to_string(mail.FilesModified) + " files\n";
    body += Counts("  Deleted: ", mail.FilesDeleted, mail.FoldersDeleted);
    // After the counts, so a reader of the old report finds every line where it was.
    if (!mail.Result.empty())
        body += "   Result: " + mail.Result + "\n";
    return body;
}

CMailText MailText(const std::string& utf8) {
    std::string latin1;
    latin1.reserve(utf8.size());
    // Text holding only code points up to U+00FF is re-encoded one byte per character: "é" (C3 A9)
    // becomes the single byte E9 with charset iso-8859-1. One code point above U+00FF keeps the
    // whole text as UTF-8.
    for (std::size_t at = 0; at < utf8.size();) {
        const long code = NextCodePoint(utf8, at);
        if (code < 0) // not UTF-8: taken as the single-byte text it then most likely is
            return CMailText{"iso-8859-1", utf8};
        if (code > 0xFF)
            return CMailText{"utf-8", utf8};
        latin1 += static_cast<char>(code);
    }
    return CMailText{"iso-8859-1", latin1};
}

std::string QuotedPrintable(const std::string& bytes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    std::size_t start = 0;
    // Each '\n'-ended line is encoded on its own, with a '\r' before the '\n' dropped, and the
    // lines are rejoined with CRLF; text not ending in '\n' gets no final CRLF.
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        std::size_t width = 0;
        for (std::size_t i = start; i < stop; ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            const bool lastOfLine = i + 1 == stop;
            std::string token;
            // Printable ASCII except '=' stays as it is. A space or tab stays only inside a line
            // and is escaped at its end, so "a=b " becomes "a=3Db=20".
            if ((c >= 33 && c <= 126 && c != '=') || (IsBlank(static_cast<char>(c)) && !lastOfLine))
                token = static_cast<char>(c);
            else
                token = {'=', hex[c >> 4], hex[c & 15]};
            // The test comes before the token is added, so an escape such as "=E9" is never split
            // across a soft break, and each output line holds at most 75 characters plus the "=".
            if (width + token.size() > 75) { // room for the soft break's "="
                out += "=\r\n";
                width = 0;
            }
            out += token;
            width += token.size();
        }
        if (end < bytes.size())
            out += "\r\n";
        start = end + 1;
    }
    return out;
}

std::string MailSenderAddress(const std::string& configured, const std::string& login,
                              const std::string& userName, const std::string& hostName) {
    // The order is a configured sender, then a login that contains '@', then user@host; blanks
    // around the first two are trimmed.
    if (std::string address = Trimmed(configured); !address.empty())
        return address;
    if (std::string address = Trimmed(login); address.find('@') != std::string::npos)
        return address;
    return userName + "@" + hostName;
}

CMailMessage NotificationMessage(const CNotificationMail& mail, const std::string& sender,
                                 const std::string& computerName, const std::string& userName,
                                 int64_t now, uint64_t boundarySeed) {
    CMailMessage message;
    message.Sender = sender;
    // The To header keeps each recipient as written, display name included, while the envelope
    // gets only the address from EnvelopeAddress.
    const std::vector<std::string> recipients = SplitRecipients(mail.Recipients);
    for (const std::string& recipient : recipients)
        message.Recipients.push_back(EnvelopeAddress(recipient));

    char seed[17];
    // 16 hex digits and the NUL exactly fill the 17-byte buffer.
    std::snprintf(seed, sizeof seed, "%016llx", static_cast<unsigned long long>(boundarySeed));
    // "=_" never occurs in quoted-printable text, so the body cannot hold the boundary.
    const std::string boundary = std::string("=_Corvane_") + seed;
    const CMailText text = MailText(NotificationBody(mail, computerName, userName));

    std::string& out = message.Content;
    out += "Date: " + MailDate(now) + "\r\n";
    out += std::string("From: \"") + kMailSenderName + "\" <" + sender + ">\r\n";
    if (!recipients.empty()) {
        out += "To: ";
        for (std::size_t i = 0; i < recipients.size(); ++i)
            out += (i ? ",\r\n " : "") + recipients[i];
        out += "\r\n";
    }
    out += std::string("Subject: ") + kMailSubject + "\r\n";
    // Unique by the time and the seed; the sender's domain names where it comes from.
    const std::size_t at = sender.rfind('@');
    // Without '@' in the sender, the computer name stands in as the domain.
    const std::string domain = at == std::string::npos ? computerName : sender.substr(at + 1);
    out += "Message-ID: <" + std::to_string(now) + "." + seed + ".corvane@" + domain + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    out += std::string("X-Mailer: Corvane ") + ProgramVersion() + "\r\n";
    out += "\r\n";
    out += "This is a multi-part message in MIME format.\r\n";
    out += "\r\n--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=\"" + text.Charset + "\"\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n";
    out += "\r\n";
    out += QuotedPrintable(text.Bytes);
    // The body is made to end with CRLF before the closing delimiter is added, so the delimiter
    // starts a line of its own.
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)
        out += "\r\n";
    out += "\r\n--" + boundary + "--\r\n";
    return message;
}

SmtpAccount MailAccount(const std::string& server, uint32_t port, bool loginRequired,
                        const std::string& login, const std::string& password) {
    SmtpAccount account;
    account.Server = server;
    account.Port = port;
    // Implicit TLS is chosen from the port alone, by UsesImplicitTls.
    account.ImplicitTls = UsesImplicitTls(port);
    account.LoginRequired = loginRequired;
    // The login and password are copied only when a login is required, so an account without login
    // carries empty credentials.
    if (loginRequired) {
        account.Login = login;
        account.Password = password;
    }
    return account;
}

// Reads the server, port and credentials through the settings' getters, then applies the same
// rules as the overload built from the page's fields.
SmtpAccount MailAccount(const CSettings& settings) {
    return MailAccount(settings.GetSMTPServer(), settings.SMTPPort.Get(),
                       settings.SMTPLoginRequired.Get(), settings.GetSMTPLogin(),
                       settings.GetSMTPPassword());
}

} // namespace corvane
