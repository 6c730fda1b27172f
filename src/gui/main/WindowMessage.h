// Message boxes of the set windows: caption "Corvane", opened window-modal on their window so
// the caller's event loop goes on, with the answer handed to a callback.
#pragma once

#include <QMessageBox>

#include <functional>

namespace corvane::gui {

// Opens the box over `parent` and returns at once; `done` runs with the button that closed it
// (Escape counts as the box's escape button).
QMessageBox* OpenMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                         QMessageBox::StandardButtons buttons,
                         std::function<void(QMessageBox::StandardButton)> done = {});

} // namespace corvane::gui
