// What a failed request to the web service means for the user, in plain words, with the
// transport's own text kept for whoever needs the details.
#pragma once

#include "platform/HttpClient.h"

#include <string>

namespace corvane {

// "the server could not be reached", "the server did not answer within 30 seconds", ...
std::string ServiceFailureReason(const HttpResponse& response);

// "Your feedback was not sent: the server could not be reached.\n\n<transport text>"
std::string FeedbackNotSentText(const HttpResponse& response);

} // namespace corvane
