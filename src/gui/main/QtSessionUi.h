// QtSessionUi: the questions and file dialogs of session operations as the desktop shows them:
// message boxes captioned "Corvane" and the open and save file dialogs.
#pragma once

#include "session/SessionUi.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;

namespace corvane::gui {

// Lives on the GUI thread; a call from another thread waits there until the GUI thread has
// shown the window and has the answer.
class QtSessionUi final : public SessionUi {
  public:
    // `parent` is the window the questions and dialogs open over (none: centred on the screen).
    explicit QtSessionUi(QWidget* parent = nullptr);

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
    std::optional<std::string> RunFileDialog(const FileDialogRequest& request, bool save);

    QPointer<QWidget> Parent;
};

} // namespace corvane::gui
