// The pages the service answers with. Every text from the configuration or a request is
// escaped for HTML.
#pragma once

#include "ServiceConfig.h"

#include <string>
#include <string_view>

namespace pwxp {

std::string EscapeHtml(std::string_view text);

// The version history. Its second line carries "<LATEST>version</LATEST>", which the program
// looks for in the first ten lines of the answer.
std::string VersionHistoryPage(const ServiceConfig& config);

std::string SupportPage(const ServiceConfig& config);

std::string FeedbackReceivedPage();

} // namespace pwxp
