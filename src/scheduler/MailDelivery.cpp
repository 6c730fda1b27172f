// The notification e-mail and the connection check over the SMTP client.
#include "scheduler/MailDelivery.h"

#include "engine/PerformAction.h"
#include "log/LogFile.h"
#include "platform/SystemInfo.h"
#include "scheduler/NotificationMail.h"
#include "settings/Settings.h"

#include <cstdio>
#include <random>

namespace corvane {
namespace {

// Formats `format` with the server name and port in two snprintf passes. The first pass measures
// the text, the second writes it into a buffer one byte longer for the terminating NUL, and the
// resize then drops that NUL.
std::string ServerText(const char* format, const std::string& server, uint32_t port) {
    const int size = std::snprintf(nullptr, 0, format, server.c_str(), static_cast<int>(port));
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, server.c_str(), static_cast<int>(port));
    text.resize(static_cast<std::size_t>(size));
    return text;
}

} // namespace

// MailSenderAddress picks the sender: the configured one, else a login holding '@', else
// user@host. The same address goes into the failure line, so the log shows which sender was
// refused.
SmtpResult SendNotification(const CSettings& settings, const CNotificationMail& mail) {
    const std::string sender = MailSenderAddress(settings.SMTPSender.Get(), settings.GetSMTPLogin(),
                                                 UserName(), HostName());
    const SmtpResult result = SendNotification(MailAccount(settings), mail, sender);
    // Without a line here a refusing provider would leave the user waiting for mail.
    if (!result.Ok)
        LogEvent(settings, LogErrorEvent, mail.Action,
                 "Failed to send the notification e-mail for '%s' from %s: %s",
                 mail.SetName.c_str(), sender.c_str(), result.Error.c_str());
    return result;
}

SmtpResult SendNotification(const SmtpAccount& account, const CNotificationMail& mail,
                            const std::string& sender) {
    std::random_device random;
    // Two random_device draws make one 64-bit seed, from which NotificationMessage builds both the
    // MIME boundary and the Message-ID.
    const uint64_t seed = (static_cast<uint64_t>(random()) << 32) ^ random();
    const CMailMessage message =
        NotificationMessage(mail, sender, HostName(), UserName(), Now(), seed);
    return SmtpSendMail(account, message.Sender, message.Recipients, message.Content);
}

// Goes through MailAccount, so the login and password are dropped when loginRequired is false and
// implicit TLS follows the port, just as for the stored settings.
CSmtpCheck CheckSmtpConnection(const std::string& server, uint32_t port, bool loginRequired,
                               const std::string& login, const std::string& password,
                               std::stop_token stop) {
    return CheckSmtpConnection(MailAccount(server, port, loginRequired, login, password),
                               std::move(stop));
}

CSmtpCheck CheckSmtpConnection(const SmtpAccount& account, std::stop_token stop) {
    const SmtpCheckResult result = SmtpCheckConnection(account, std::move(stop));
    CSmtpCheck check;
    check.Outcome = result.Outcome;
    // Only the failure outcomes fall through to the reason appended below; a successful connection
    // returns its line alone.
    switch (result.Outcome) {
    case SmtpCheckOutcome::Connected:
        check.Message = ServerText("Successfully connected to SMTP server (%s:%d).", account.Server,
                                   account.Port);
        return check;
    case SmtpCheckOutcome::ConnectFailed:
        check.Message =
            ServerText("Failed to connect to SMTP server (%s:%d).", account.Server, account.Port);
        break;
    case SmtpCheckOutcome::DisconnectFailed:
        check.Message = ServerText("Failed to disconnect from SMTP server (%s:%d).", account.Server,
                                   account.Port);
        break;
    }
    // The reason follows after an empty line, as in "Failed to connect to SMTP server
    // (host:587).\n\n" followed by the reason text.
    if (!result.Reason.empty())
        check.Message += "\n\n" + result.Reason;
    return check;
}

} // namespace corvane
