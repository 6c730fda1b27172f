// The one string table of every window: tooltips keyed by control id, and the texts the
// windows show, keyed by their resource ids.
#pragma once

#include <QString>

#include <vector>

namespace corvane::gui {

// The text of a string resource; empty when the id has none.
QString LoadText(int id);
bool HasText(int id);
// Every id of the table, section by section (for checks that no id is given twice).
std::vector<int> TextIds();

} // namespace corvane::gui
