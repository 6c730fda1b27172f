// The service under lighttpd with many slow clients on loopback: they neither keep a normal
// request from being answered nor hold their connections once they fall silent.
#include "service/ServiceProcess.h"
#include "support/TestEnv.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace corvane::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSlowClients = 200;
// The configuration's server.max-read-idle.
constexpr auto kReadIdle = std::chrono::seconds(10);

int ConnectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& text) {
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// Whether the server has closed `fd` (or answered on it) by now, without waiting.
bool ServerSpoke(int fd) {
    pollfd item{fd, POLLIN, 0};
    return ::poll(&item, 1, 0) > 0;
}

struct Sockets {
    std::vector<int> Fds;
    ~Sockets() {
        for (int fd : Fds)
            ::close(fd);
    }
};

// An update check as the program makes it: the seconds until the first line of the answer,
// and that line; a negative time when none came within 10 s.
double TimeOfAnswer(int port, std::string& statusLine) {
    const auto start = Clock::now();
    const int fd = ConnectTo(port);
    if (fd < 0)
        return -1;
    SendAll(fd, "GET /cgi-bin/pwxp.cgi?Action=CheckForUpdates&Protocol=1.0&Application=Corvane"
                "&Version=1.3.1 HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    std::string answer;
    while (answer.find("\r\n") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            start + std::chrono::seconds(10) - Clock::now());
        pollfd item{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&item, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[256];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        answer.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    const size_t end = answer.find("\r\n");
    if (end == std::string::npos)
        return -1;
    statusLine = answer.substr(0, end);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class SlowClientsTest : public TempDirTest {};

TEST_F(SlowClientsTest, NormalRequestsAreAnsweredAndSilentClientsDropped) {
    RunningService service(P("service"));
    std::string why;
    ASSERT_TRUE(service.Start(why)) << why;
    const int port = service.Port();

    // Three sorts, in turn: silent after part of the request line; sending one more header
    // byte every half second; and a feedback whose announced body never comes.
    Sockets silent, dribbling, noBody;
    const auto start = Clock::now();
    for (int i = 0; i < kSlowClients; ++i) {
        const int fd = ConnectTo(port);
        ASSERT_GE(fd, 0) << "client " << i << " could not connect";
        switch (i % 3) {
        case 0:
            silent.Fds.push_back(fd);
            SendAll(fd, "GET /cgi-bin/pwxp.cgi?Action=Check");
            break;
        case 1:
            dribbling.Fds.push_back(fd);
            SendAll(fd, "GET /cgi-bin/pwxp.cgi HTTP/1.1\r\nX-Slow: ");
            break;
        default:
            noBody.Fds.push_back(fd);
            SendAll(fd, "POST /cgi-bin/pwxp.cgi HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                        "Content-Type: application/x-www-form-urlencoded\r\n"
                        "Content-Length: 4000\r\n\r\nAction=Feedback");
            break;
        }
    }

    std::string status;
    const double first = TimeOfAnswer(port, status);
    std::cout << "answer with " << kSlowClients << " slow clients connected: " << first << " s\n";
    EXPECT_GE(first, 0) << "no answer within 10 s";
    EXPECT_LT(first, 2.0);
    EXPECT_EQ(status, "HTTP/1.0 200 OK");

    // Dribble until past the idle limit: the silent ones are dropped, the dribbling ones not.
    bool silentDropped = false;
    while (Clock::now() < start + kReadIdle + std::chrono::seconds(4)) {
        for (int fd : dribbling.Fds)
            SendAll(fd, "x");
        silentDropped = true;
        for (int fd : silent.Fds)
            silentDropped = silentDropped && ServerSpoke(fd);
        for (int fd : noBody.Fds)
            silentDropped = silentDropped && ServerSpoke(fd);
        if (silentDropped)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    const double dropped = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout << "silent clients dropped after " << dropped << " s\n";
    EXPECT_TRUE(silentDropped) << "silent clients still connected after " << dropped << " s";
    int dribblersServed = 0;
    for (int fd : dribbling.Fds)
        dribblersServed += ServerSpoke(fd) ? 1 : 0;
    EXPECT_EQ(dribblersServed, 0);

    const double second = TimeOfAnswer(port, status);
    std::cout << "answer with " << dribbling.Fds.size() << " clients still dribbling: " << second
              << " s\n";
    EXPECT_GE(second, 0) << "no answer within 10 s";
    EXPECT_LT(second, 2.0);
    EXPECT_EQ(status, "HTTP/1.0 200 OK");
}

} // namespace
} // namespace corvane::test
