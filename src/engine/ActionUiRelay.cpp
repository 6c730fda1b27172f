// Hands every call of an action run's seam to the thread that owns the windows.
#include "engine/ActionUiRelay.h"

#include <type_traits>
#include <utility>

namespace corvane {

ActionUiRelay::ActionUiRelay(ActionUi target, UiExecutor executor)
    : Target(target), Executor(std::move(executor)) {}

template <class Call> auto ActionUiRelay::Relay(Call call) {
    using Result = std::invoke_result_t<Call>;
    if constexpr (std::is_void_v<Result>) {
        Executor([&] { call(); });
    } else {
        Result result{};
        Executor([&] { result = call(); });
        return result;
    }
}

int ActionUiRelay::AskAbortRetryIgnore(const std::string& text) {
    return Relay([&] { return Target.Prompts.AskAbortRetryIgnore(text); });
}
void ActionUiRelay::ShowError(const std::string& text) {
    Relay([&] { Target.Prompts.ShowError(text); });
}
void ActionUiRelay::ShowInformation(const std::string& text) {
    Relay([&] { Target.Prompts.ShowInformation(text); });
}
void ActionUiRelay::ShowMessage(const std::string& text) {
    Relay([&] { Target.Prompts.ShowMessage(text); });
}
void ActionUiRelay::ShowCommandLineHelp(const std::string& caption, const std::string& text) {
    Relay([&] { Target.Prompts.ShowCommandLineHelp(caption, text); });
}
bool ActionUiRelay::AskMediaAvailable(const std::string& text) {
    return Relay([&] { return Target.Prompts.AskMediaAvailable(text); });
}
bool ActionUiRelay::AskContinueWithoutSecurity(const std::string& text) {
    return Relay([&] { return Target.Prompts.AskContinueWithoutSecurity(text); });
}
bool ActionUiRelay::AskRunAction(const std::string& text) {
    return Relay([&] { return Target.Prompts.AskRunAction(text); });
}
bool ActionUiRelay::AskAssociateFileType(const std::string& text) {
    return Relay([&] { return Target.Prompts.AskAssociateFileType(text); });
}

void ActionUiRelay::ShowFileInformation(CFileInfoJob& job, bool autoContinue) {
    Relay([&] { Target.Windows.ShowFileInformation(job, autoContinue); });
}
void ActionUiRelay::ShowProgress(CActionRun& run, const CFileInfoCounts& counts,
                                 bool deletionWait) {
    Relay([&] { Target.Windows.ShowProgress(run, counts, deletionWait); });
}
void ActionUiRelay::ShowSummary(const CActionSummary& summary) {
    Relay([&] { Target.Windows.ShowSummary(summary); });
}
void ActionUiRelay::RunShutdown() {
    Relay([&] { Target.Windows.RunShutdown(); });
}
void ActionUiRelay::WaitUntil(CRunSignal& signal, const std::function<bool()>& done) {
    Relay([&] { Target.Windows.WaitUntil(signal, done); });
}

void ActionUiRelay::SendNotificationEmail(const CNotificationMail& mail) {
    Relay([&] { Target.Signals.SendNotificationEmail(mail); });
}
void ActionUiRelay::PlaySound(int soundId) {
    Relay([&] { Target.Signals.PlaySound(soundId); });
}
void ActionUiRelay::TrayShow() {
    Relay([&] { Target.Signals.TrayShow(); });
}
void ActionUiRelay::TrayHide() {
    Relay([&] { Target.Signals.TrayHide(); });
}
bool ActionUiRelay::TrayIsHidden() {
    return Relay([&] { return Target.Signals.TrayIsHidden(); });
}
void ActionUiRelay::TraySetTooltip(const std::string& text) {
    Relay([&] { Target.Signals.TraySetTooltip(text); });
}
void ActionUiRelay::TrayBalloon(const std::string& text, const std::string& title, int seconds) {
    Relay([&] { Target.Signals.TrayBalloon(text, title, seconds); });
}
void ActionUiRelay::TraySetMenu(int menu) {
    Relay([&] { Target.Signals.TraySetMenu(menu); });
}
void ActionUiRelay::TrayAnimate(int frameMilliseconds, int duration) {
    Relay([&] { Target.Signals.TrayAnimate(frameMilliseconds, duration); });
}
void ActionUiRelay::TrayStopAnimation() {
    Relay([&] { Target.Signals.TrayStopAnimation(); });
}
void ActionUiRelay::SummaryScansStopped() {
    Relay([&] { Target.Signals.SummaryScansStopped(); });
}

} // namespace corvane
