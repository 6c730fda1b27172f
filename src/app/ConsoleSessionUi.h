// The session seam of a run without a display: messages on stderr, questions answered at once.
#pragma once

#include "session/SessionUi.h"

#include <mutex>
#include <ostream>

namespace corvane {

// Never saves or replaces anything unasked: the save question is answered No, every yes/no
// question No, and the file dialogs are cancelled.
class ConsoleSessionUi final : public SessionUi {
  public:
    explicit ConsoleSessionUi(std::ostream& out);

    Answer AskYesNoCancel(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> AskSaveFileName(const FileDialogRequest& request) override;
    std::optional<std::string> AskOpenFileName(const FileDialogRequest& request) override;

  private:
    void Write(const std::string& text);

    std::mutex Mutex;
    std::ostream& Out;
};

} // namespace corvane
