// Feedback: the form the user fills in, the request that carries it to the web service and
// the three outcomes of sending it. Transport and encoding only; the window shows the results.
//
// What the Feedback window calls (library corvane_online; the address is
// CSettings::ServiceAddress):
//   - IsNetworkConnected() (platform/NetworkState.h) on opening;
//   - IsFeedbackCommentEmpty(comment) before sending ("The 'Comment' field cannot be empty!");
//   - SendFeedbackWorker(address, form, DescribeSystemForFeedback(), stop) as background work;
//   - with its result: Sent -> "Your feedback was sent successfully!" and close; NoSuccessCode ->
//     "Failed to get return code for operation."; TransportFailure -> ErrorText. The form is
//     enabled again after a failure.
#pragma once

#include "platform/HttpClient.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

namespace corvane {

// The user's part of the form; the texts as typed (UTF-8). Trimmed and encoded on sending.
struct FeedbackForm {
    std::string About;   // "This comment is about"
    std::string Problem; // "How bad is the problem?"
    std::string Used;    // "This software is being used"
    std::string Email;
    std::string Comment;
};

// The system's part: "Linux", the kernel's "major.minor", its patch level as the build, the
// language of the user's locale ("de_CH"), and the kernel's build text as additional
// information.
struct FeedbackSystem {
    std::string OsType;
    std::string Version;
    std::string Build;
    std::string Language;
    std::string Additional;
};

FeedbackSystem DescribeSystemForFeedback();

// `text` without leading and trailing blanks, tabs and line ends.
std::string TrimFeedbackText(std::string_view text);

// A comment of nothing but blanks and line breaks counts as empty.
bool IsFeedbackCommentEmpty(std::string_view comment);

// The request body: Action, Protocol, app_name, app_version, ostype, version, build, langid,
// additional, about, problem, used, email, comment, in this order. Every value is
// form-encoded, so no text can add or change a field; the address and the comment are
// trimmed first.
std::string FeedbackBody(const FeedbackForm& form, const FeedbackSystem& system);

enum class FeedbackOutcome {
    TransportFailure = 0, // not delivered; ErrorText says so and why, in plain words first
    NoSuccessCode = 1,    // answered without a 2xx status
    Sent = 2,
};

struct FeedbackResult {
    FeedbackOutcome Outcome = FeedbackOutcome::TransportFailure;
    std::string ErrorText;
    long Status = 0;
};

// Posts the feedback to the service (blocking).
FeedbackResult SendFeedbackWorker(const std::string& serviceAddress, const FeedbackForm& form,
                                  const FeedbackSystem& system,
                                  const std::atomic<bool>* stop = nullptr);

} // namespace corvane
