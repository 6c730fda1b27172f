// Feedback request and its sending.
#include "online/Feedback.h"

#include "online/FormEncoding.h"
#include "online/ServiceAddress.h"
#include "online/ServiceFailure.h"
#include "platform/HttpClient.h"
#include "platform/SystemDescription.h"
#include "platform/Version.h"

namespace corvane {

// Version takes only the kernel's major and minor numbers and Build takes its patch level, so a
// kernel reported as 6.8.12 gives Version "6.8" and Build "12".
FeedbackSystem DescribeSystemForFeedback() {
    const KernelDescription kernel = DescribeKernel();
    FeedbackSystem system;
    system.OsType = "Linux";
    system.Version = std::to_string(kernel.Major) + "." + std::to_string(kernel.Minor);
    system.Build = std::to_string(kernel.Patch);
    system.Language = UserLocaleLanguage();
    system.Additional = kernel.Build;
    return system;
}

std::string TrimFeedbackText(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    // An empty or all-blank text has no first non-blank, so it returns an empty string. Otherwise
    // "  hi \n" gives first 2 and last 3, and the substring of length 2 is "hi".
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

bool IsFeedbackCommentEmpty(std::string_view comment) {
    return TrimFeedbackText(comment).empty();
}

// The fields are joined with '&' in a fixed order, starting with Action. Only the email and the
// comment are trimmed; the other form and system values are sent as they are.
std::string FeedbackBody(const FeedbackForm& form, const FeedbackSystem& system) {
    std::string body = FormField("Action", "Feedback");
    const auto add = [&body](std::string_view name, std::string_view value) {
        body += '&';
        body += FormField(name, value);
    };
    add("Protocol", kServiceProtocol);
    add("app_name", kServiceApplication);
    add("app_version", ReleaseVersion);
    add("ostype", system.OsType);
    add("version", system.Version);
    add("build", system.Build);
    add("langid", system.Language);
    add("additional", system.Additional);
    add("about", form.About);
    add("problem", form.Problem);
    add("used", form.Used);
    add("email", TrimFeedbackText(form.Email));
    add("comment", TrimFeedbackText(form.Comment));
    return body;
}

FeedbackResult SendFeedbackWorker(const std::string& serviceAddress, const FeedbackForm& form,
                                  const FeedbackSystem& system, const std::atomic<bool>* stop) {
    HttpRequestOptions options;
    options.UserAgent = kServiceApplication;
    options.Headers = {kFormContentType};
    // The caller's stop flag is passed on as the cancel flag. It may be null, which is the
    // default.
    options.Cancel = stop;
    const HttpResponse response =
        HttpPost(ServiceUrl(serviceAddress), FeedbackBody(form, system), options);
    FeedbackResult result;
    // The HTTP status is copied whatever the outcome. If the request was not delivered, Outcome
    // keeps its default TransportFailure and only ErrorText is set. Otherwise a status of 204
    // gives Sent and 302 gives NoSuccessCode.
    result.Status = response.Status;
    if (!response.Delivered)
        result.ErrorText = FeedbackNotSentText(response);
    else if (response.Status >= 200 && response.Status <= 299)
        result.Outcome = FeedbackOutcome::Sent;
    else
        result.Outcome = FeedbackOutcome::NoSuccessCode;
    return result;
}

} // namespace corvane
