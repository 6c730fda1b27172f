/*
 * Turns an HttpResponse into plain words for the user. A delivered response is explained only by
 * its status code, and an undelivered one by its failure kind. FeedbackNotSentText puts that
 * reason into a sentence and adds the transport's own error text below it when there is any.
 */
#include "online/ServiceFailure.h"

namespace corvane {

std::string ServiceFailureReason(const HttpResponse& response) {
    // Delivered is checked before Failure, so any answered request, even one with status 500, is
    // reported by its status alone.
    if (response.Delivered)
        return "the server answered with status " + std::to_string(response.Status);
    switch (response.Failure) {
    case HttpFailure::Unreachable:
        return "the server could not be reached";
    case HttpFailure::TimedOut:
        return "the server did not answer in time";
    case HttpFailure::Certificate:
        return "the server's certificate was not accepted";
    case HttpFailure::Cancelled:
        return "the request was stopped";
    // None and Other have no text of their own; they fall through to the general text after the
    // switch.
    case HttpFailure::None:
    case HttpFailure::Other:
        break;
    }
    return "the connection to the server failed";
}

std::string FeedbackNotSentText(const HttpResponse& response) {
    std::string text = "Your feedback was not sent: " + ServiceFailureReason(response) + ".";
    if (!response.ErrorText.empty())
        text += "\n\n" + response.ErrorText;
    return text;
}

} // namespace corvane
