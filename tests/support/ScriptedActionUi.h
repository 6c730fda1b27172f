// A scripted ActionUi for tests: records every question and message and answers from a script;
// windows and signals do what a run without windows does unless a test overrides them.
#pragma once

#include "engine/ActionUi.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace corvane::test {

class ScriptedActionUi : public ActionPrompts, public ActionWindows, public ActionSignals {
  public:
    // Answers for the next error prompts, in order; when the script runs out the prompts are
    // answered with `DefaultAnswer`.
    void ScriptAnswers(std::initializer_list<int> answers) {
        std::lock_guard lock(Mutex);
        Answers.insert(Answers.end(), answers.begin(), answers.end());
    }
    void SetDefaultAnswer(int answer) {
        std::lock_guard lock(Mutex);
        DefaultAnswer = answer;
    }

    int AskAbortRetryIgnore(const std::string& text) override {
        std::lock_guard lock(Mutex);
        Prompts.push_back(text);
        if (Answers.empty())
            return DefaultAnswer;
        int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    void ShowError(const std::string& text) override {
        std::lock_guard lock(Mutex);
        Errors.push_back(text);
    }

    // The mass-deletion question: answered with `answer`, each question kept.
    void SetMassDeletionAnswer(MassDeletionAnswer answer) {
        std::lock_guard lock(Mutex);
        MassAnswer = answer;
    }
    MassDeletionAnswer AskMassDeletion(const CMassDeletion& deletion) override {
        std::lock_guard lock(Mutex);
        MassQuestions.push_back(deletion);
        return MassAnswer;
    }
    std::vector<CMassDeletion> MassDeletionQuestions() const {
        std::lock_guard lock(Mutex);
        return MassQuestions;
    }

    std::vector<std::string> PromptTexts() const {
        std::lock_guard lock(Mutex);
        return Prompts;
    }
    std::vector<std::string> ErrorTexts() const {
        std::lock_guard lock(Mutex);
        return Errors;
    }

  private:
    mutable std::mutex Mutex;
    std::deque<int> Answers;
    int DefaultAnswer = PromptIgnore;
    std::vector<std::string> Prompts;
    std::vector<std::string> Errors;
    MassDeletionAnswer MassAnswer = MassDeletionAnswer::SkipDeletions;
    std::vector<CMassDeletion> MassQuestions;
};

} // namespace corvane::test
