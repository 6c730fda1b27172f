// The notification e-mail of a scheduled run as text: its recipients, its body and the whole
// MIME message that goes to the SMTP server.
#pragma once

#include "platform/SmtpTransport.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class CSettings;
struct CNotificationMail;

constexpr const char* kMailSenderName = "Corvane";
constexpr const char* kMailSubject = "Scheduled Event";

// The notification's sender, envelope and From: the configured address when there is one,
// else the SMTP login when it is an address (providers often accept only that), else
// user@host. Blanks around each are ignored.
std::string MailSenderAddress(const std::string& configured, const std::string& login,
                              const std::string& userName, const std::string& hostName);

// The recipient text split at "," and ";", each piece trimmed of blanks; empty pieces are
// dropped, and so are pieces with control characters, which no address holds.
std::vector<std::string> SplitRecipients(std::string_view text);

// The address in a recipient piece: the part in "<...>" when there is one ("Ann <a@b.c>").
std::string EnvelopeAddress(const std::string& recipient);

// The report, lines ended by "\n", every label's colon in the tenth column; the run's result
// last ("   Result: Completed with errors (2 errors, see the log)") when it is known.
std::string NotificationBody(const CNotificationMail& mail, const std::string& computerName,
                             const std::string& userName);

struct CMailMessage {
    std::string Sender;                  // envelope address
    std::vector<std::string> Recipients; // envelope addresses
    std::string Content;                 // header lines and MIME body, CRLF line ends
};

// The whole message: sender "Corvane" <sender>, every recipient as To, subject "Scheduled
// Event", the body as the one text/plain part of a multipart/mixed message. `now` (seconds
// since 1970, UTC) dates it; `seed` makes its part boundary and its Message-ID unique.
CMailMessage NotificationMessage(const CNotificationMail& mail, const std::string& sender,
                                 const std::string& computerName, const std::string& userName,
                                 int64_t now, uint64_t seed);

// The body text as a MIME text part: its charset ("iso-8859-1" when every character has a
// place there, else "utf-8") and its bytes in that charset.
struct CMailText {
    std::string Charset;
    std::string Bytes;
};
CMailText MailText(const std::string& utf8);

// Quoted-printable form of `bytes` ("\n" line ends become CRLF; lines of at most 76).
std::string QuotedPrintable(const std::string& bytes);

// The SMTP account the settings name: server, port (465 meaning TLS from the start), and the
// login when one is required.
SmtpAccount MailAccount(const std::string& server, uint32_t port, bool loginRequired,
                        const std::string& login, const std::string& password);
SmtpAccount MailAccount(const CSettings& settings);

} // namespace corvane
