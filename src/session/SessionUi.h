// The seam through which session file operations ask the user: the save question, the open
// and save file dialogs, yes/no questions and plain messages.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

// What a file dialog shows; the implementation decides how.
struct FileDialogRequest {
    std::string Title;                                        // "Open Session", "Save Session"
    std::vector<std::pair<std::string, std::string>> Filters; // caption, pattern
    std::string DefaultExtension;                             // without the dot: "cvn"
    bool MustExist = false;                                   // only existing files accepted
};

// Implemented by the Qt windows, the console runner and a scripted version for tests.
class SessionUi {
  public:
    enum Answer { Yes, No, Cancel };

    virtual ~SessionUi() = default;

    // Question with Yes, No and Cancel ("Do you want to save the current session?").
    virtual Answer AskYesNoCancel(const std::string& text) = 0;
    // Question with the question icon, Yes and No. True for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // Message with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // The chosen path, or nothing when cancelled. The save dialog starts with an empty name
    // and may name a file that does not exist yet; the open dialog has MustExist set.
    virtual std::optional<std::string> AskSaveFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> AskOpenFileName(const FileDialogRequest& request) = 0;
};

} // namespace corvane
