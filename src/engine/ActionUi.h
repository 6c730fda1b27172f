// The seam through which the engine asks, shows or signals anything during an action run and
// the start-up: three interfaces, handed over together.
#pragma once

#include "engine/ActionPrompts.h"
#include "engine/ActionSignals.h"
#include "engine/ActionWindows.h"

#include <concepts>

namespace corvane {

// Implemented by the Qt windows, the console runner and a scripted version for tests. The
// three may be one object or three; a windowed implementation reaches its own thread through
// one ActionUiRelay instead of in every method.
struct ActionUi {
    ActionUi(ActionPrompts& prompts, ActionWindows& windows, ActionSignals& signalling)
        : Prompts(prompts), Windows(windows), Signals(signalling) {}

    // One object that implements all three.
    template <class All>
    requires std::derived_from<All, ActionPrompts> && std::derived_from<All, ActionWindows> &&
        std::derived_from<All, ActionSignals>
        ActionUi(All& all)
        : ActionUi(static_cast<ActionPrompts&>(all), static_cast<ActionWindows&>(all),
                   static_cast<ActionSignals&>(all)) {}

    ActionPrompts& Prompts;
    ActionWindows& Windows;
    ActionSignals& Signals;
};

} // namespace corvane
