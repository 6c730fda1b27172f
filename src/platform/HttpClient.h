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
    long ConnectTimeoutSeconds = 30;
    long TimeoutSeconds = 120;
    // When set and true, the transfer stops as soon as it is seen (within about a second) and
    // the request fails.
    const std::atomic<bool>* Cancel = nullptr;
};

struct HttpResponse {
    // The request was sent and an answer with a status line came back.
    bool Delivered = false;
    // Why it was not delivered, in the library's words ("Couldn't connect to server"...).
    std::string ErrorText;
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
