// What an action run and the start-up ask the user: questions and message boxes.
#pragma once

#include "engine/ActionUiTable.h"
#include "engine/MassDeletion.h"

#include <string>

namespace corvane {

// Answers of an error prompt; the values are part of the program's behaviour.
enum PromptAnswer : int {
    PromptAbort = 3,
    PromptRetry = 4,
    PromptIgnore = 5,
};

// Every question and message box, one row each (the columns: ActionUiTable.h). A new prompt is
// a row here, its body in QtActionUi.cpp and its answer in ConsoleActionUi.cpp; the relay to the
// window thread and both override lists follow from the row.
// clang-format off
#define CORVANE_ACTION_PROMPTS(X)                                                                  \
    /* Error prompt with the error icon, top-most, buttons Abort, Retry and Ignore.              \
       Returns PromptAbort, PromptRetry or PromptIgnore. */                                        \
    X(int, AskAbortRetryIgnore, (const std::string& text), (text), = 0;)                           \
    /* Plain error message with the error icon, top-most, and an OK button. */                     \
    X(void, ShowError, (const std::string& text), (text), = 0;)                                    \
    /* Information icon and OK ("A scheduled event is currently being executed...",              \
       "Action has completed!"). */                                                                \
    X(void, ShowInformation, (const std::string& text), (text), { (void)text; })                  \
    /* OK and no icon ("Failed to open session '%s'."). */                                         \
    X(void, ShowMessage, (const std::string& text), (text), { (void)text; })                      \
    /* The "Commandline Help" window (caption and its usage lines), modal. */                      \
    X(void, ShowCommandLineHelp, (const std::string& caption, const std::string& text),            \
      (caption, text), { (void)caption; (void)text; })                                             \
    /* "Please make backup media available for '%s' and click OK to continue." with OK and       \
       Cancel: true for OK, which checks the same entry again. */                                  \
    X(bool, AskMediaAvailable, (const std::string& text), (text), { (void)text; return false; })  \
    /* The security-privilege question (Yes and No, question icon, top-most), asked on the       \
       worker thread: true for Yes (go on without copying security data). */                       \
    X(bool, AskContinueWithoutSecurity, (const std::string& text), (text),                         \
      { (void)text; return true; })                                                                \
    /* An entry's backup would lose a large part of what it holds (counts and first paths),     \
       asked on the worker thread: Continue, Skip deletions for this entry, or Abort. */          \
    X(MassDeletionAnswer, AskMassDeletion, (const CMassDeletion& deletion), (deletion),            \
      { (void)deletion; return MassDeletionAnswer::SkipDeletions; })                              \
    /* "Are you sure you want to run action?" of a command-line run with /q: true for Yes. */     \
    X(bool, AskRunAction, (const std::string& text), (text), { (void)text; return false; })       \
    /* The question whether .cvn files are to be opened by this program: true for Yes. */         \
    X(bool, AskAssociateFileType, (const std::string& text), (text), { (void)text; return false; })
// clang-format on

// Error prompts and the privilege question come from the worker thread, the others from the
// calling thread. The defaults are what a run without any window does.
class ActionPrompts {
  public:
    virtual ~ActionPrompts() = default;

    CORVANE_ACTION_PROMPTS(CORVANE_ACTION_UI_DECLARE)
};

} // namespace corvane
