// String-table ids of the online windows' texts (gui/base/Strings.cpp).
#pragma once

namespace corvane::gui {

enum OnlineTextId : int {
    kGuideMissingText = 105,   // "Failed to open '%s'. Please check your installation."
    kRetrievingText = 108,     // "Retrieving version information..."
    kNotConnectedText = 109,   // "You need to be connected to the internet for this to work."
    kOpenBrowserText = 110,    // "This will open your default web browser. ..."
    kNewVersionText = 111,     // "Version %s is available for download. ..."
    kCommentEmptyText = 61401, // "The 'Comment' field cannot be empty!"
    kFeedbackSentText = 61402,
    kNoReturnCodeText = 61403,
    kRetrievalFailedText = 61404, // the version history could not be had; %1 says why
};

} // namespace corvane::gui
