// The two uses of the SMTP client: the notification e-mail of a scheduled run, and the
// connection check of the scheduler's settings page. In a library of its own with libcurl,
// linked by the windows only, so the console program stays static.
#pragma once

#include "platform/SmtpTransport.h"

#include <cstdint>
#include <string>

namespace corvane {

class CSettings;
struct CNotificationMail;

// Sends the notification with the settings' server, port, login and sender (MailSenderAddress).
// Nothing is shown; a failure (a refused sender, say) is logged as an error with the server's
// answer, the run's own log lines and result unchanged.
SmtpResult SendNotification(const CSettings& settings, const CNotificationMail& mail);
// The same without the settings and the log, from `sender`.
SmtpResult SendNotification(const SmtpAccount& account, const CNotificationMail& mail,
                            const std::string& sender);

struct CSmtpCheck {
    SmtpCheckOutcome Outcome = SmtpCheckOutcome::ConnectFailed;
    // What to show: "Successfully connected to SMTP server (%s:%d)." (with the information
    // icon), or one of the two failure lines (no icon) followed by the reason.
    std::string Message;
};

// The "Check..." button: the values in the page's fields, not the stored settings. Blocks
// until the exchange is over or `stop` is requested; never changes a setting.
CSmtpCheck CheckSmtpConnection(const std::string& server, uint32_t port, bool loginRequired,
                               const std::string& login, const std::string& password,
                               std::stop_token stop = {});
CSmtpCheck CheckSmtpConnection(const SmtpAccount& account, std::stop_token stop = {});

} // namespace corvane
