// HTTP client on libcurl. libcurl stays inside this file.
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace corvane {
namespace {

// Runs curl_global_init only once per process, even when several threads post at the same time,
// and always before the first easy handle is made.
void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State that both callbacks reach through their user pointer; it lives on HttpPost's stack for the
// one transfer.
struct Transfer {
    const HttpRequestOptions* Options = nullptr;
    std::string Body;
    bool BodyFull = false;
};

// Keeps at most MaxBodyBytes of the answer. Returning fewer bytes than handed over makes libcurl
// stop with CURLE_WRITE_ERROR, which HttpPost accepts when BodyFull is set. Example: limit 100, 90
// kept, a 30-byte piece arrives: room is 10, 10 are appended, and 0 is returned.
size_t KeepBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const size_t room = transfer->Options->MaxBodyBytes - transfer->Body.size();
    if (bytes > room) {
        // Enough of the answer: stop here; the status line has been read already.
        transfer->Body.append(data, room);
        transfer->BodyFull = true;
        return 0;
    }
    transfer->Body.append(data, bytes);
    return bytes;
}

// Progress callback: a nonzero return aborts the transfer as CURLE_ABORTED_BY_CALLBACK, which
// FailureKind reports as Cancelled. A null Cancel never cancels.
int WatchCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::atomic<bool>* cancel = transfer->Options->Cancel;
    return cancel && cancel->load() ? 1 : 0;
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Any code not listed here is reported as Other.
HttpFailure FailureKind(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpFailure::Unreachable;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::TimedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
        return HttpFailure::Certificate;
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpFailure::Cancelled;
    default:
        return HttpFailure::Other;
    }
}

} // namespace

HttpResponse HttpPost(const std::string& url, const std::string& body,
                      const HttpRequestOptions& options) {
    InitialiseOnce();
    HttpResponse response;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        response.ErrorText = curl_easy_strerror(CURLE_FAILED_INIT);
        response.Failure = HttpFailure::Other;
        return response;
    }
    // No "Expect: 100-continue": the body goes at once, as with any plain HTTP client.
    std::vector<std::string> lines = options.Headers;
    // A header with an empty value removes the one libcurl would otherwise add.
    lines.push_back("Expect:");
    std::unique_ptr<curl_slist, ListDeleter> headers;
    for (const std::string& line : lines) {
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (!grown) {
            response.ErrorText = curl_easy_strerror(CURLE_OUT_OF_MEMORY);
            response.Failure = HttpFailure::Other;
            return response;
        }
        (void)headers.release();
        headers.reset(grown);
    }

    Transfer transfer;
    transfer.Options = &options;
    // libcurl writes its detailed message here when perform fails; the buffer must outlive
    // perform.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so a 3xx comes back as the status.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Timeouts work without signals, which threads posting at once need.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // libcurl does not copy the body; it stays alive because perform runs inside this call.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    if (!options.UserAgent.empty())
        curl_easy_setopt(handle, CURLOPT_USERAGENT, options.UserAgent.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, options.ConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, options.TimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, KeepBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, WatchCancel);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // Without this the cancel callback would never be called.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode result = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    const bool stoppedOnPurpose = result == CURLE_WRITE_ERROR && transfer.BodyFull;
    // A nonzero status shows that a status line arrived, so any HTTP status, error codes included,
    // counts as delivered.
    if ((result == CURLE_OK || stoppedOnPurpose) && status != 0) {
        response.Delivered = true;
        response.Status = status;
        response.Body = std::move(transfer.Body);
        return response;
    }
    // The detailed message is preferred over the generic text for the code.
    response.ErrorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
    response.Failure = FailureKind(result);
    return response;
}

} // namespace corvane
