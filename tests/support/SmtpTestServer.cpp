// Starts and stops the SMTP test server, and reads its records.
#include "support/SmtpTestServer.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace corvane::test {
namespace {

// CORVANE_SOURCE_DIR wins when set and non-empty; otherwise the script is looked for next to this
// source file.
std::filesystem::path ScriptPath() {
    // __FILE__ may be relative to the build folder; the source tree is known wherever we run.
    if (const char* source = std::getenv("CORVANE_SOURCE_DIR"); source && *source)
        return std::filesystem::path(source) / "tests/support/smtp_test_server.py";
    return std::filesystem::path(__FILE__).parent_path() / "smtp_test_server.py";
}

// Reads the child's "PORT <n>" line; Python and the certificate may take a while on a busy
// machine.
unsigned ReadPort(int fd) {
    // Collects output until the first newline, for at most 60 seconds. It gives 0 on timeout, end
    // of file, a read error or a line not starting with "PORT ". For example, "PORT 2525\n" gives
    // 2525, since stoul stops at the newline.
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return 0;
        pollfd watch{fd, POLLIN, 0};
        // On a poll timeout or interruption the loop recomputes what is left of the deadline.
        if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[64];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0)
            return 0;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    if (text.compare(0, 5, "PORT ") != 0)
        return 0;
    return static_cast<unsigned>(std::stoul(text.substr(5)));
}

} // namespace

SmtpTestServer::SmtpTestServer(const std::filesystem::path& folder, SmtpServerOptions options)
    : Folder(folder) {
    std::filesystem::create_directories(Folder);
    std::vector<std::string> args = {
        "/usr/bin/python3", ScriptPath().string(), "--dir", Folder.string(), "--tls", options.Tls};
    if (!options.Login.empty())
        args.insert(args.end(), {"--login", options.Login});
    if (options.HideAuth)
        args.push_back("--hide-auth");
    if (options.EchoLogin)
        args.push_back("--echo-login");
    for (const std::string& refused : options.Refuse)
        args.insert(args.end(), {"--refuse", refused});

    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the server. Only the copy that dup2 puts on stdout
    // survives execv.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe for the SMTP test server";
        return;
    }
    const std::string errorLog = (Folder / "server.err").string();
    Child = ::fork();
    // The child sends stdout to the pipe so the parent can read the port line, and stderr to
    // server.err for failure messages. It exits with 127 if execv fails.
    if (Child == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        const int err = ::open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0)
            ::dup2(err, STDERR_FILENO);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // A failed fork leaves Child at -1 and the port at 0, which counts as a failure to start.
    ListenPort = Child > 0 ? ReadPort(pipeFds[0]) : 0;
    ::close(pipeFds[0]);
    if (ListenPort == 0)
        ADD_FAILURE() << "the SMTP test server did not start: " << ReadFile(errorLog);
}

SmtpTestServer::~SmtpTestServer() {
    Stop();
}

// Child is reset after reaping, so a later call, such as from the destructor, returns at once.
void SmtpTestServer::Stop() {
    if (Child <= 0)
        return;
    ::kill(Child, SIGTERM);
    int status = 0;
    ::waitpid(Child, &status, 0);
    Child = -1;
}

// Empty until the server has written session.log.
std::vector<std::string> SmtpTestServer::Session() const {
    std::vector<std::string> lines;
    if (!std::filesystem::exists(Folder / "session.log"))
        return lines;
    std::istringstream text(ReadFile(Folder / "session.log"));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

// Counts consecutive files from message-1.eml on and stops at the first gap; with message-1 and
// message-2 present it gives 2.
int SmtpTestServer::MessageCount() const {
    int count = 0;
    while (std::filesystem::exists(Folder / ("message-" + std::to_string(count + 1) + ".eml")))
        ++count;
    return count;
}

// `number` is 1-based and not checked against MessageCount.
std::string SmtpTestServer::Message(int number) const {
    return ReadFile(Folder / ("message-" + std::to_string(number) + ".eml"));
}

std::string SmtpTestServer::Envelope(int number) const {
    return ReadFile(Folder / ("message-" + std::to_string(number) + ".json"));
}

} // namespace corvane::test
