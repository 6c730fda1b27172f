// The one string table of every window: the texts the windows show, keyed by name, and the
// tooltips of controls, keyed by the control's objectName. Both go through translation.
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace corvane::gui {

enum class TextId {
#define X(name, text) name,
#include "gui/base/TextList.h"
#undef X
};

// The text, translated.
QString Text(TextId id);

// The tooltip of the control named `name`, translated; empty when it has none.
QString ToolTipText(QStringView name);
bool HasToolTip(QStringView name);
// Every control name with a tooltip, section by section (for checks that no name repeats).
std::vector<QString> ToolTipNames();

} // namespace corvane::gui
