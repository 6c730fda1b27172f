// QtSessionUi: the questions and file dialogs of session operations as the desktop shows them:
// message boxes captioned "Corvane" and the open and save file dialogs.
#pragma once

#include "session/SessionUi.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <type_traits>

class QFileDialog;

namespace corvane::gui {

class CCallMailbox;

// Made and destroyed on the GUI thread; a call from another thread waits there until the GUI
// thread has shown the window and has the answer (a standard future: ThreadSanitizer sees the
// hand-over).
class QtSessionUi final : public SessionUi {
  public:
    // `parent` is the window the questions and dialogs open over (none: centred on the screen).
    explicit QtSessionUi(QWidget* parent = nullptr);
    ~QtSessionUi() override;
    QtSessionUi(const QtSessionUi&) = delete;
    QtSessionUi& operator=(const QtSessionUi&) = delete;

    void SetParentWindow(QWidget* parent) { Parent = parent; }

    Answer AskYesNoCancel(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> AskSaveFileName(const FileDialogRequest& request) override;
    std::optional<std::string> AskOpenFileName(const FileDialogRequest& request) override;

    // The file dialog a request shows, not yet run (owned by the caller). The save dialog
    // leaves the question about an existing file to the session, which asks it itself.
    static QFileDialog* MakeFileDialog(QWidget* parent, const FileDialogRequest& request,
                                       bool save);
    // The dialog's name filter for one (caption, pattern) pair: "Corvane Files (*.cvn)".
    static QString NameFilter(const std::string& caption, const std::string& pattern);

  private:
    // Runs `ask` on the GUI thread and gives its result: at once there, else by a hand-over
    // that the calling thread waits for; `dropped` when the hand-over is dropped unrun.
    template <class Ask, class Result = std::invoke_result_t<Ask&>>
    Result OnGuiThread(Ask ask, Result dropped = Result{});
    std::optional<std::string> RunFileDialog(const FileDialogRequest& request, bool save);

    QPointer<QWidget> Parent;
    std::unique_ptr<CCallMailbox> Mailbox; // on the GUI thread
};

} // namespace corvane::gui
