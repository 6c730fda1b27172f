// SMTP client: delivers one ready-made message, and checks that a server greets and accepts a
// login. Behind it lies libcurl; this header stays std-only.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace corvane {

// Where and how to reach the server. The password is clear text here; the transport never
// writes it anywhere but into the AUTH LOGIN exchange, and never puts it into an error text.
struct SmtpAccount {
    std::string Server;
    uint32_t Port = 25;
    bool LoginRequired = false;
    std::string Login;
    std::string Password;
    // TLS from the first byte (smtps) instead of STARTTLS; see UsesImplicitTls.
    bool ImplicitTls = false;
    // What the greeting names this computer; HostName() when empty.
    std::string HeloName;
    // Certificates to trust instead of the system's. Empty: the file named by the environment
    // variable CORVANE_SMTP_CA_FILE when set (only tests set it), else the system's store.
    std::string CaFile;
    // Empty in the program. Tests: "ADDRESS:PORT" to connect to instead of what Server names
    // (which stays the name the rules and the certificate are judged by).
    std::string ConnectTo;
    // How long to wait for each reply of the server.
    int ReplySeconds = 60;
};

// Whether a port is served with TLS from the first byte: 465, the smtps port.
bool UsesImplicitTls(uint32_t port);

// Whether `server` names this machine's loopback by itself ("localhost", 127.x.x.x, ::1), so
// that a login may go there without encryption.
bool IsLoopbackServer(const std::string& server);

struct SmtpResult {
    bool Ok = false;
    // Why not, in a sentence for a person; empty on success. Never holds the password.
    std::string Error;
};

// Connects, greets with EHLO, switches to TLS whenever the server offers STARTTLS (or from the
// start with ImplicitTls), logs in with AUTH LOGIN when LoginRequired, and then sends
// `message` (header lines and body, lines ended by "\n" or "\r\n") from `sender` to every
// recipient the server accepts, and says QUIT. Fails without sending when no recipient is
// accepted, and without sending the login when it is required but the server offers no AUTH,
// or offers no encryption while it is not this machine's loopback.
SmtpResult SmtpSendMail(const SmtpAccount& account, const std::string& sender,
                        const std::vector<std::string>& recipients, const std::string& message);

enum class SmtpCheckOutcome {
    Connected,        // greeted, logged in when asked, and said goodbye to QUIT
    ConnectFailed,    // not reached, not greeted, or the login was refused or not sent
    DisconnectFailed, // connected, but QUIT went unanswered or was refused
};

struct SmtpCheckResult {
    SmtpCheckOutcome Outcome = SmtpCheckOutcome::ConnectFailed;
    std::string Reason; // why it failed; empty when connected
};

// Connects as SmtpSendMail does, then sends QUIT and reads its answer. A stop request ends
// the exchange within a fraction of a second, as a failed connection.
SmtpCheckResult SmtpCheckConnection(const SmtpAccount& account, std::stop_token stop = {});

} // namespace corvane
