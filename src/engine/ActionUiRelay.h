// Hands every call of an action run's seam to the thread that owns the windows.
#pragma once

#include "engine/ActionUi.h"

#include <functional>
#include <type_traits>

namespace corvane {

// Runs the callable on the thread that owns the windows and returns once it has run; called
// from that thread itself it runs the callable at once.
using UiExecutor = std::function<void(const std::function<void()>& call)>;

// A row of a seam table as an override that runs the same call of `Target.Part` through the
// executor and hands its result back.
#define CORVANE_ACTION_UI_RELAY(Part, Result, Name, Params, Args)                                  \
    Result Name Params override {                                                                  \
        return Relay([&] { return Target.Part.Name Args; });                                       \
    }
#define CORVANE_ACTION_UI_RELAY_PROMPT(Result, Name, Params, Args, Default)                        \
    CORVANE_ACTION_UI_RELAY(Prompts, Result, Name, Params, Args)
#define CORVANE_ACTION_UI_RELAY_WINDOW(Result, Name, Params, Args, Default)                        \
    CORVANE_ACTION_UI_RELAY(Windows, Result, Name, Params, Args)
#define CORVANE_ACTION_UI_RELAY_SIGNAL(Result, Name, Params, Args, Default)                        \
    CORVANE_ACTION_UI_RELAY(Signals, Result, Name, Params, Args)

// Forwards every call to `target` through the executor, so the target's windows, tray and
// sounds are only ever touched on their own thread and need no locks of their own. The
// forwarders are expanded from the seam's tables: a call added there is relayed with no edit
// here.
class ActionUiRelay final : public ActionPrompts, public ActionWindows, public ActionSignals {
  public:
    ActionUiRelay(ActionUi target, UiExecutor executor);

    CORVANE_ACTION_PROMPTS(CORVANE_ACTION_UI_RELAY_PROMPT)
    CORVANE_ACTION_WINDOWS(CORVANE_ACTION_UI_RELAY_WINDOW)
    CORVANE_ACTION_SIGNALS(CORVANE_ACTION_UI_RELAY_SIGNAL)

  private:
    template <class Call> std::invoke_result_t<Call> Relay(Call call) {
        using Result = std::invoke_result_t<Call>;
        if constexpr (std::is_void_v<Result>) {
            Executor([&] { call(); });
        } else {
            Result result{};
            Executor([&] { result = call(); });
            return result;
        }
    }

    ActionUi Target;
    UiExecutor Executor;
};

} // namespace corvane
