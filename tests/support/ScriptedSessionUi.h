// A scripted SessionUi for tests: answers the session's dialogs from a script and records what
// it was asked.
#pragma once

#include "session/SessionUi.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {

class ScriptedSessionUi : public SessionUi {
  public:
    // Answers are taken from the front of each queue; an empty queue gives the default
    // (Cancel, No, no file name).
    std::deque<Answer> YesNoCancelAnswers;
    std::deque<bool> YesNoAnswers;
    std::deque<std::optional<std::string>> SaveFileNames;
    std::deque<std::optional<std::string>> OpenFileNames;

    // Every text asked or shown, in order, and the dialogs requested.
    std::vector<std::string> Texts;
    std::vector<FileDialogRequest> Dialogs;

    Answer AskYesNoCancel(const std::string& text) override {
        Texts.push_back(text);
        return Take(YesNoCancelAnswers, Cancel);
    }
    bool AskYesNo(const std::string& text) override {
        Texts.push_back(text);
        return Take(YesNoAnswers, false);
    }
    void ShowMessage(const std::string& text) override { Texts.push_back(text); }
    std::optional<std::string> AskSaveFileName(const FileDialogRequest& request) override {
        Dialogs.push_back(request);
        return Take(SaveFileNames, std::optional<std::string>());
    }
    std::optional<std::string> AskOpenFileName(const FileDialogRequest& request) override {
        Dialogs.push_back(request);
        return Take(OpenFileNames, std::optional<std::string>());
    }

  private:
    template <typename T> static T Take(std::deque<T>& queue, T fallback) {
        if (queue.empty())
            return fallback;
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
};

} // namespace corvane::test
