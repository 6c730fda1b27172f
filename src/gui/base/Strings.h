// The one string table of every window: tooltips keyed by control id, and the texts the
// windows show, keyed by their resource ids.
#pragma once

#include <QString>

namespace corvane::gui {

// The text of a string resource; empty when the id has none.
QString LoadText(int id);
bool HasText(int id);

} // namespace corvane::gui
