// The online texts under the names the main window still uses, until it is converted.
#pragma once

#include "gui/base/Strings.h"

namespace corvane::gui {

inline constexpr TextId kGuideMissingText = TextId::GuideMissing;
inline constexpr TextId kNotConnectedText = TextId::NotConnected;
inline constexpr TextId kOpenBrowserText = TextId::OpenBrowser;

} // namespace corvane::gui
