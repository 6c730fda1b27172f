// A real SMTP server for the mail tests: tests/support/smtp_test_server.py (aiosmtpd) on
// 127.0.0.1 at a port the system picks, recording what it receives into a folder.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test {

struct SmtpServerOptions {
    std::string Tls = "none";          // "none", "starttls" or "implicit"
    std::string Login{};               // "user:password": offer AUTH and demand this login
    bool HideAuth = false;             // never offer AUTH
    bool EchoLogin = false;            // refuse logins with a reply repeating the password
    std::vector<std::string> Refuse{}; // recipients and senders the server refuses
};

class SmtpTestServer {
  public:
    // Starts the server with its records in `folder` (created); a failure to start is a test
    // failure, and Port() is 0 then.
    explicit SmtpTestServer(const std::filesystem::path& folder, SmtpServerOptions options = {});
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    unsigned Port() const { return ListenPort; }
    // The server's self-signed certificate (TLS modes), for the client to trust.
    std::string CertFile() const { return (Folder / "cert.pem").string(); }
    // Every command received, one per line ("EHLO name", "AUTH LOGIN accepted", "MAIL a@b",
    // "RCPT x@y", "DATA", "QUIT"), in order.
    std::vector<std::string> Session() const;
    // The messages accepted so far: content as received, and the envelope record (JSON).
    int MessageCount() const;
    std::string Message(int number) const;  // 1-based
    std::string Envelope(int number) const; // 1-based
    // Stops the server now (the destructor does it otherwise).
    void Stop();

  private:
    std::filesystem::path Folder;
    pid_t Child = -1;
    unsigned ListenPort = 0;
};

} // namespace corvane::test
