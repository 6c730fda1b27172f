// The tray icon's busy animation: twelve frames of the program's icon with a mark that turns a
// twelfth of a circle from one frame to the next, painted at run time.
#pragma once

#include <QIcon>

#include <vector>

namespace corvane::gui {

inline constexpr int kTrayFrameCount = 12;

// The frames, each at the tray's usual sizes.
std::vector<QIcon> MakeTrayFrames(const QIcon& base);

// One frame at one size (for the screenshots and the frame check).
QPixmap PaintTrayFrame(const QIcon& base, int frame, int size);

} // namespace corvane::gui
