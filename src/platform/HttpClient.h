// HTTP client: one blocking POST over HTTP or HTTPS, for the update check and the feedback.
// The system's proxy settings (http_proxy, https_proxy, no_proxy) apply; certificates are
// checked against the system's store.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace corvane {

struct HttpRequestOptions {
    std::string UserAgent;
    // Header lines without line ends, e.g. "Content-Type: application/x-www-form-urlencoded".
    std::vector<std::string> Headers;
    // Bytes of the answer kept at most; the transfer stops quietly after them.
    std::size_t MaxBodyBytes = 64 * 1024;
    // A service that takes the connection and never answers must not hold a window for long.
    long ConnectTimeoutSeconds = 15;
    long TimeoutSeconds = 30;
    // When set and true, the transfer stops as soon as it is seen (within about a second) and
    // the request fails.
    const std::atomic<bool>* Cancel = nullptr;
};

// Why a request was not delivered, for words a user understands.
enum class HttpFailure {
    None,
    Unreachable, // no connection: refused, no route, unknown name
    TimedOut,    // connected or connecting, but no answer within the limit
    Certificate, // the server's certificate was not accepted
    Cancelled,   // stopped on purpose
    Other,
};

struct HttpResponse {
    // The request was sent and an answer with a status line came back.
    bool Delivered = false;
    // Why it was not delivered, in the library's words ("Couldn't connect to server"...).
    std::string ErrorText;
    HttpFailure Failure = HttpFailure::None;
    // The numeric status code of the answer; 0 when there was none.
    long Status = 0;
    // The start of the answer's body (at most MaxBodyBytes).
    std::string Body;
};

// POSTs `body` to `url` (http:// or https:// only; nothing else is followed, redirects
// neither). Safe to call from any thread.
HttpResponse HttpPost(const std::string& url, const std::string& body,
                      const HttpRequestOptions& options);

} // namespace corvane
