// The service's pages.
#include "Pages.h"

namespace pwxp {
namespace {

// Both the title element and the heading are escaped. The charset meta matches the UTF-8 that
// CgiResponse announces by default.
std::string PageStart(const std::string& title) {
    return "<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + EscapeHtml(title) +
           "</title>\n</head>\n<body>\n<h1>" + EscapeHtml(title) + "</h1>\n";
}

const char* kPageEnd = "</body>\n</html>\n";

} // namespace

// Escapes the five characters that could end an attribute value or open a tag. Every other byte,
// UTF-8 sequences included, is copied unchanged.
std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string VersionHistoryPage(const ServiceConfig& config) {
    std::string page =
        "<!DOCTYPE html>\n<!-- <LATEST>" + EscapeHtml(config.LatestVersion) + "</LATEST> -->\n";
    page += PageStart("Corvane version history");
    page += "<p>The latest version is <b>" + EscapeHtml(config.LatestVersion) + "</b>.</p>\n";
    // With no history lines the table is left out entirely rather than shown empty.
    if (!config.History.empty()) {
        page += "<table border=\"1\" cellpadding=\"4\">\n"
                "<tr><th>Version</th><th>Released</th><th>Changes</th></tr>\n";
        for (const Release& release : config.History)
            page += "<tr><td>" + EscapeHtml(release.Version) + "</td><td>" +
                    EscapeHtml(release.Date) + "</td><td>" + EscapeHtml(release.Notes) +
                    "</td></tr>\n";
        page += "</table>\n";
    }
    return page + kPageEnd;
}

std::string SupportPage(const ServiceConfig& config) {
    std::string page = "<!DOCTYPE html>\n" + PageStart("Corvane support");
    // The fallback paragraph appears only when the configuration gives no support lines at all.
    if (config.Support.empty())
        page += "<p>Use the Feedback command in the Help menu to tell us about problems.</p>\n";
    for (const std::string& paragraph : config.Support)
        page += "<p>" + EscapeHtml(paragraph) + "</p>\n";
    return page + kPageEnd;
}

std::string FeedbackReceivedPage() {
    return "<!DOCTYPE html>\n" + PageStart("Thank you") +
           "<p>Your feedback has been received.</p>\n" + kPageEnd;
}

} // namespace pwxp
