// What every window is given: the registry store for placement and histories, the settings,
// and the dialog values all windows share.
#pragma once

#include "platform/RegistryStore.h"

#include <atomic>

namespace corvane {
class CSettings;
}

namespace corvane::gui {

// Shared by every window of the process; copied from the settings after loading and after the
// settings window.
struct CDialogValues {
    std::atomic<bool> TooltipsActive{true};
    std::atomic<int> TooltipDelay{500}; // milliseconds before a tooltip shows
    std::atomic<bool> AlphaEffect{false};
    std::atomic<int> LowAlpha{128};
    std::atomic<int> HighAlpha{255};
    std::atomic<int> StepDelay{10}; // milliseconds between fade steps
    std::atomic<int> CurrentAlpha{255};
    std::atomic<bool> FadingOut{false};
    std::atomic<bool> FadingIn{false};
};

// Copies the tooltip delay and the fade switch from the settings (after loading them and after
// the settings window). A tooltip delay beyond what a timer takes is capped.
void ApplyDialogSettings(const CSettings& settings, CDialogValues& values);

struct CWindowContext {
    RegistryStore Registry;
    const CSettings& Settings;
    CDialogValues& Dialog;
};

} // namespace corvane::gui
