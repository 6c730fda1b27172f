// The UiExecutor of the windows: calls reach the GUI thread as queued calls the caller waits for.
#pragma once

#include "engine/ActionUiRelay.h"

class QObject;

namespace corvane::gui {

// Runs each call on the thread of `owner` (an object living on the GUI thread): at once when
// called there, else as a queued call the caller waits for. That thread must keep handling events
// while other threads call (it does: the run waits in event loops).
UiExecutor QtUiExecutor(QObject* owner);

} // namespace corvane::gui
