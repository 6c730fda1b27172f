/*
 * Copies the tooltip delay and the fade switch from the settings into the shared dialog values,
 * holding a delay above INT_MAX at INT_MAX so the int never turns negative.
 */
#include "gui/base/WindowContext.h"

#include "settings/Settings.h"

#include <algorithm>
#include <climits>

namespace corvane::gui {

void ApplyDialogSettings(const CSettings& settings, CDialogValues& values) {
    const uint32_t delay = settings.TooltipDelay.Get();
    values.TooltipDelay = static_cast<int>(std::min<uint32_t>(delay, INT_MAX));
    values.AlphaEffect = settings.AlphaBlending.Get();
}

} // namespace corvane::gui
