// pwxp.cgi: the web service's CGI program. The web server hands it one request through the
// environment and standard input; the answer goes to standard output.
#include "RequestHandler.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

void Answer(const pwxp::CgiResponse& response, bool withBody) {
    std::cout << "Status: " << response.Status << ' ' << pwxp::StatusReason(response.Status)
              << "\r\nContent-Type: " << response.ContentType
              << "\r\nCache-Control: no-store\r\n\r\n";
    if (withBody)
        std::cout << response.Body;
    std::cout.flush();
}

} // namespace

int main() {
    // The feedback database holds e-mail addresses: readable by the service's user only.
    ::umask(077);
    std::ios::sync_with_stdio(false);
    pwxp::CgiResponse response;
    pwxp::CgiRequest request;
    try {
        request.Method = Environment("REQUEST_METHOD");
        request.QueryString = Environment("QUERY_STRING");
        request.ContentType = Environment("CONTENT_TYPE");
        if (const char* length = std::getenv("CONTENT_LENGTH"))
            request.ContentLength = length;
        request.RemoteAddr = Environment("REMOTE_ADDR");
        request.Body = &std::cin;
        pwxp::ServiceEnvironment environment{Environment("PWXP_CONFIG"), UtcNow};
        response = pwxp::HandleRequest(request, environment);
    } catch (const std::exception&) {
        response = {500, "text/plain; charset=utf-8", "The request could not be handled.\n", ""};
    }
    if (response.Status >= 500)
        std::cerr << "pwxp.cgi: "
                  << (response.LogText.empty() ? response.Body : response.LogText + "\n");
    Answer(response, request.Method != "HEAD");
    return 0;
}
