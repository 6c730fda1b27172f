// The console seams: every question answered at once, the text on the stream, /g silencing
// error prompts only.
#include "app/ConsoleActionUi.h"
#include "app/ConsoleSessionUi.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvane {
namespace {

TEST(ConsoleActionUiTest, AnswersEveryQuestionAtOnce) {
    std::ostringstream out;
    ConsoleActionUi ui(out);
    // The console answers the abort, retry or ignore question with Ignore, so an error never stops
    // a run; each answer is echoed in brackets under its question, as the final string comparison
    // shows.
    EXPECT_EQ(ui.AskAbortRetryIgnore("Access denied (error: 13)"), PromptIgnore);
    // The media question returns false and is echoed as "[Cancel]", while the security question
    // returns true as "[Yes]".
    EXPECT_FALSE(ui.AskMediaAvailable("Please make backup media available for '/mnt/usb/' and "
                                      "click OK to continue."));
    EXPECT_TRUE(ui.AskContinueWithoutSecurity("Do you want to continue anyway?"));
    EXPECT_FALSE(ui.AskRunAction("Are you sure you want to run action?"));
    EXPECT_FALSE(ui.AskAssociateFileType("assign?"));
    // ShowInformation writes only the text and a newline, with no bracketed answer after it.
    ui.ShowInformation("Action has completed!");
    EXPECT_EQ(out.str(), "Access denied (error: 13)\n[Ignore]\n"
                         "Please make backup media available for '/mnt/usb/' and click OK to "
                         "continue.\n[Cancel]\n"
                         "Do you want to continue anyway?\n[Yes]\n"
                         "Are you sure you want to run action?\n[No]\n"
                         "assign?\n[No]\n"
                         "Action has completed!\n");
}

TEST(ConsoleActionUiTest, IgnoreErrorsSilencesOnlyErrorPrompts) {
    std::ostringstream out;
    // With ignoreErrors set, the error question still returns Ignore but writes nothing, while
    // ShowError text still reaches the stream.
    ConsoleActionUi ui(out, /*ignoreErrors=*/true);
    EXPECT_EQ(ui.AskAbortRetryIgnore("Access denied (error: 13)"), PromptIgnore);
    ui.ShowError("Failed to get path to temporary directory.");
    EXPECT_EQ(out.str(), "Failed to get path to temporary directory.\n");
}

TEST(ConsoleSessionUiTest, NeverSavesOrReplacesUnasked) {
    std::ostringstream out;
    ConsoleSessionUi ui(out);
    // Every session question gets the answer that changes nothing: No to saving, false to
    // replacing, and no file name for saving or opening.
    EXPECT_EQ(ui.AskYesNoCancel("Do you want to save the current session?"), SessionUi::No);
    EXPECT_FALSE(ui.AskYesNo("/tmp/a.cvn already exists.\nDo you want to replace it?"));
    EXPECT_FALSE(ui.AskSaveFileName({"Save Session", {}, "cvn", false}).has_value());
    EXPECT_FALSE(ui.AskOpenFileName({"Open Session", {}, "cvn", true}).has_value());
    // Only a substring check, so other text the session UI writes around its prompts does not fail
    // the test.
    EXPECT_NE(out.str().find("Do you want to save the current session?\n[No]\n"),
              std::string::npos);
}

} // namespace
} // namespace corvane
