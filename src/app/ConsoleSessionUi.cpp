// The session seam of a run without a display: messages on stderr, questions answered at once.
#include "app/ConsoleSessionUi.h"

namespace corvane {

ConsoleSessionUi::ConsoleSessionUi(std::ostream& out) : Out(out) {}

void ConsoleSessionUi::Write(const std::string& text) {
    std::lock_guard lock(Mutex);
    Out << text << '\n';
    Out.flush();
}

SessionUi::Answer ConsoleSessionUi::AskYesNoCancel(const std::string& text) {
    Write(text + "\n[No]");
    return No;
}

bool ConsoleSessionUi::AskYesNo(const std::string& text) {
    Write(text + "\n[No]");
    return false;
}

void ConsoleSessionUi::ShowMessage(const std::string& text) {
    Write(text);
}

std::optional<std::string> ConsoleSessionUi::AskSaveFileName(const FileDialogRequest& request) {
    Write(request.Title + "\n[Cancel]");
    return std::nullopt;
}

std::optional<std::string> ConsoleSessionUi::AskOpenFileName(const FileDialogRequest& request) {
    Write(request.Title + "\n[Cancel]");
    return std::nullopt;
}

} // namespace corvane
