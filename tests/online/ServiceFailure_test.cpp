// Failed requests told in plain words: which kind of failure a real loopback socket gives, and
// the sentence the user reads.
#include "online/ServiceFailure.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace corvane {
namespace {

// A loopback socket that takes connections (the kernel's backlog) and never answers; closed
// at the end. Without `listening` the port is free again and connections are refused.
class LoopbackPort {
  public:
    explicit LoopbackPort(bool listening) {
        Socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(Socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(Socket, reinterpret_cast<sockaddr*>(&address), &size);
        Port = ntohs(address.sin_port);
        if (listening) {
            listen(Socket, 4);
        } else {
            close(Socket);
            Socket = -1;
        }
    }
    ~LoopbackPort() {
        if (Socket >= 0)
            close(Socket);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port) + "/"; }

  private:
    int Socket = -1;
    int Port = 0;
};

TEST(ServiceFailureTest, EachFailureIsToldInPlainWords) {
    HttpRequestOptions options;
    options.ConnectTimeoutSeconds = 1;
    options.TimeoutSeconds = 1;

    const LoopbackPort nobody(false);
    const HttpResponse refused = HttpPost(nobody.Url(), "x", options);
    EXPECT_FALSE(refused.Delivered);
    EXPECT_EQ(refused.Failure, HttpFailure::Unreachable);
    const std::string text = FeedbackNotSentText(refused);
    EXPECT_EQ(text.rfind("Your feedback was not sent: the server could not be reached.\n\n", 0), 0u)
        << text;
    // The transport's own words follow for whoever needs them.
    EXPECT_NE(text.find(refused.ErrorText), std::string::npos);

    const LoopbackPort silent(true);
    const HttpResponse waited = HttpPost(silent.Url(), "x", options);
    EXPECT_FALSE(waited.Delivered);
    EXPECT_EQ(waited.Failure, HttpFailure::TimedOut);
    EXPECT_EQ(ServiceFailureReason(waited), "the server did not answer in time");

    HttpResponse answered;
    answered.Delivered = true;
    answered.Status = 503;
    EXPECT_EQ(ServiceFailureReason(answered), "the server answered with status 503");
}

} // namespace
} // namespace corvane
