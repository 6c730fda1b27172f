// Hands every call of an action run's seam to the thread that owns the windows.
#include "engine/ActionUiRelay.h"

#include <utility>

namespace corvane {

ActionUiRelay::ActionUiRelay(ActionUi target, UiExecutor executor)
    : Target(target), Executor(std::move(executor)) {}

} // namespace corvane
