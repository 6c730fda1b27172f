// Request handling of the service.
#include "RequestHandler.h"

#include "FeedbackStore.h"
#include "Form.h"
#include "Pages.h"
#include "ServiceConfig.h"

#include <fstream>
#include <set>

namespace pwxp {
namespace {

// Every refusal and failure is answered as plain text, with a newline appended to the message.
CgiResponse TextAnswer(int status, const std::string& text) {
    CgiResponse response;
    response.Status = status;
    response.ContentType = "text/plain; charset=utf-8";
    response.Body = text + "\n";
    return response;
}

// Keeps the response's defaults: status 200 and HTML in UTF-8.
CgiResponse PageAnswer(std::string page) {
    CgiResponse response;
    response.Body = std::move(page);
    return response;
}

// The body, when its announced length is a plain number within the limit and that many
// bytes arrive; otherwise the answer that refuses it.
std::optional<CgiResponse> ReadBody(const CgiRequest& request, std::string& body) {
    if (!request.ContentLength)
        return TextAnswer(411, "A request body needs its length.");
    const std::string& length = *request.ContentLength;
    // At most twelve digits keeps the value at or below 999999999999, so std::stoull cannot
    // overflow or throw here. A sign, a blank or an empty value is refused before that.
    if (length.empty() || length.size() > 12 ||
        length.find_first_not_of("0123456789") != std::string::npos)
        return TextAnswer(400, "The body's length is not a number.");
    const unsigned long long bytes = std::stoull(length);
    // The limit is checked before the buffer is allocated, so the buffer below holds at most
    // kMaxBodyBytes.
    if (bytes > kMaxBodyBytes)
        return TextAnswer(413, "The request body is too large.");
    body.assign(bytes, '\0');
    // A zero length needs no stream at all. For a positive length, istream::read fails when fewer
    // bytes arrive than announced.
    if (bytes > 0 &&
        (!request.Body || !request.Body->read(body.data(), static_cast<std::streamsize>(bytes))))
        return TextAnswer(400, "The request body is shorter than announced.");
    return std::nullopt;
}

bool IsFormContentType(const std::string& type) {
    // Only the part before ";" counts, so parameters such as a charset are allowed. Blanks are
    // dropped and ASCII letters lowered, so "Application/X-WWW-Form-URLencoded ; charset=utf-8"
    // matches.
    const std::string base = type.substr(0, type.find(';'));
    std::string lower;
    for (char c : base)
        if (c != ' ' && c != '\t')
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "application/x-www-form-urlencoded";
}

// The fields must be exactly `names`, none missing, none besides, in UTF-8 without NUL bytes:
// the stored texts are read back as UTF-8.
bool HasExactly(const FormFields& fields, const std::set<std::string>& names, std::string& why) {
    // Missing names are reported first, by name, in the set's sorted order.
    for (const std::string& name : names)
        if (!fields.contains(name)) {
            why = "missing field '" + name + "'";
            return false;
        }
    for (const auto& [name, value] : fields) {
        if (!names.contains(name)) {
            why = "unknown field";
            return false;
        }
        // The NUL and UTF-8 tests run on values only; by this point every name is known to be in
        // `names`.
        if (value.find('\0') != std::string::npos) {
            why = "NUL byte in field '" + name + "'";
            return false;
        }
        if (!IsUtf8(value)) {
            why = "field '" + name + "' is not UTF-8";
            return false;
        }
    }
    return true;
}

bool LoadConfig(const ServiceEnvironment& environment, ServiceConfig& config, std::string& why) {
    if (environment.ConfigPath.empty()) {
        why = "PWXP_CONFIG is not set";
        return false;
    }
    // The file is read anew for every request, so a change to it takes effect on the next request.
    std::ifstream in(environment.ConfigPath);
    if (!in) {
        why = "cannot read the configuration";
        return false;
    }
    return ReadServiceConfig(in, config, why);
}

CgiResponse StoreFeedbackAnswer(const FormFields& fields, const CgiRequest& request,
                                const ServiceConfig& config,
                                const ServiceEnvironment& environment) {
    if (config.Database.empty())
        return TextAnswer(500, "The service has no database.");
    StoredFeedback feedback;
    // Without a clock function the time is stored as an empty text.
    feedback.Received = environment.UtcNow ? environment.UtcNow() : "";
    feedback.RemoteAddr = request.RemoteAddr;
    for (size_t i = 0; i < kFeedbackFields.size(); ++i)
        feedback.Values[i] = fields.find(kFeedbackFields[i])->second;
    std::string why;
    if (!StoreFeedback(config.Database, feedback, why)) {
        CgiResponse failed = TextAnswer(500, "The feedback could not be stored.");
        // The store's reason goes only to the log; the client sees a fixed text.
        failed.LogText = why;
        return failed;
    }
    return PageAnswer(FeedbackReceivedPage());
}

} // namespace

CgiResponse HandleRequest(const CgiRequest& request, const ServiceEnvironment& environment) {
    std::string form;
    // Each branch either leaves the form text in `form` or returns a refusal. HEAD takes the same
    // path as GET.
    if (request.Method == "POST") {
        if (!IsFormContentType(request.ContentType))
            return TextAnswer(415, "Send the form as application/x-www-form-urlencoded.");
        if (std::optional<CgiResponse> refused = ReadBody(request, form))
            return *refused;
    } else if (request.Method == "GET" || request.Method == "HEAD") {
        if (request.QueryString.size() > kMaxQueryBytes)
            return TextAnswer(414, "The query is too long.");
        form = request.QueryString;
    } else {
        return TextAnswer(405, "Only GET and POST are answered.");
    }

    FormFields fields;
    std::string why;
    // An empty form is refused here as an empty field.
    if (!ParseForm(form, fields, why))
        return TextAnswer(400, "Malformed form: " + why + ".");
    const auto action = fields.find("Action");
    if (action == fields.end())
        return TextAnswer(400, "No action.");
    const auto protocol = fields.find("Protocol");
    // Protocol must be "1.0" for every action, and both field sets below include it.
    if (protocol == fields.end() || protocol->second != "1.0")
        return TextAnswer(400, "Unknown protocol.");

    static const std::set<std::string> kVersionFields = {"Action", "Protocol", "Application",
                                                         "Version"};
    // The feedback set is Action plus the thirteen stored fields, Protocol among them.
    std::set<std::string> feedbackFields = {"Action"};
    for (const char* name : kFeedbackFields)
        feedbackFields.insert(name);

    const std::string& name = action->second;
    const bool feedback = name == "Feedback";
    if (name != "CheckForUpdates" && name != "OnlineSupport" && !feedback)
        return TextAnswer(400, "Unknown action.");
    // All field checks run before the method check and before the configuration is read, so a
    // malformed request never opens the configuration file or the database.
    if (!HasExactly(fields, feedback ? feedbackFields : kVersionFields, why))
        return TextAnswer(400, "Malformed request: " + why + ".");
    // Feedback sent by GET or HEAD is refused even when its fields are right.
    if (feedback && request.Method != "POST")
        return TextAnswer(405, "Feedback is sent with POST.");

    ServiceConfig config;
    if (!LoadConfig(environment, config, why)) {
        CgiResponse failed = TextAnswer(500, "The service is not configured.");
        failed.LogText = environment.ConfigPath + ": " + why;
        return failed;
    }
    if (name == "CheckForUpdates")
        return PageAnswer(VersionHistoryPage(config));
    if (name == "OnlineSupport")
        return PageAnswer(SupportPage(config));
    return StoreFeedbackAnswer(fields, request, config, environment);
}

// 500 falls to the default, as does any status not listed.
const char* StatusReason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 405:
        return "Method Not Allowed";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 415:
        return "Unsupported Media Type";
    default:
        return "Internal Server Error";
    }
}

} // namespace pwxp
