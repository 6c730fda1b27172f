// Hands every call of an action run's seam to the thread that owns the windows.
#pragma once

#include "engine/ActionUi.h"

#include <functional>

namespace corvane {

// Runs the callable on the thread that owns the windows and returns once it has run; called
// from that thread itself it runs the callable at once.
using UiExecutor = std::function<void(const std::function<void()>& call)>;

// Forwards every call to `target` through the executor, so the target's windows, tray and
// sounds are only ever touched on their own thread and need no locks of their own.
class ActionUiRelay final : public ActionPrompts, public ActionWindows, public ActionSignals {
  public:
    ActionUiRelay(ActionUi target, UiExecutor executor);

    int AskAbortRetryIgnore(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void ShowInformation(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void ShowCommandLineHelp(const std::string& caption, const std::string& text) override;
    bool AskMediaAvailable(const std::string& text) override;
    bool AskContinueWithoutSecurity(const std::string& text) override;
    bool AskRunAction(const std::string& text) override;
    bool AskAssociateFileType(const std::string& text) override;

    void ShowFileInformation(CFileInfoJob& job, bool autoContinue) override;
    void ShowProgress(CActionRun& run, const CFileInfoCounts& counts, bool deletionWait) override;
    void ShowSummary(const CActionSummary& summary) override;
    void RunShutdown() override;
    void WaitUntil(CRunSignal& signal, const std::function<bool()>& done) override;

    void SendNotificationEmail(const CNotificationMail& mail) override;
    void PlaySound(int soundId) override;
    void TrayShow() override;
    void TrayHide() override;
    bool TrayIsHidden() override;
    void TraySetTooltip(const std::string& text) override;
    void TrayBalloon(const std::string& text, const std::string& title, int seconds) override;
    void TraySetMenu(int menu) override;
    void TrayAnimate(int frameMilliseconds, int duration) override;
    void TrayStopAnimation() override;
    void SummaryScansStopped() override;

  private:
    template <class Call> auto Relay(Call call);

    ActionUi Target;
    UiExecutor Executor;
};

} // namespace corvane
