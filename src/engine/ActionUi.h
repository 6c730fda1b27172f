// The seam through which the engine asks or tells the user anything during an action run.
#pragma once

#include <string>

namespace corvane {

// Answers of an error prompt; the values are part of the program's behaviour.
enum PromptAnswer : int {
    PromptAbort = 3,
    PromptRetry = 4,
    PromptIgnore = 5,
};

// Implemented by the Qt windows, the console runner and a scripted version for tests.
// Every method may be called from a worker thread while the calling thread waits, so
// implementations must be thread-safe. Methods appended later should keep a default body
// where one makes sense, so that existing implementations keep compiling.
class ActionUi {
public:
    virtual ~ActionUi() = default;

    // Error prompt with the error icon, top-most, buttons Abort, Retry and Ignore.
    // Returns PromptAbort, PromptRetry or PromptIgnore.
    virtual int AskAbortRetryIgnore(const std::string& text) = 0;

    // Plain error message with the error icon, top-most, and an OK button.
    virtual void ShowError(const std::string& text) = 0;
};

} // namespace corvane
