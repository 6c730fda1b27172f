// The accessibility audit of a window: what a screen reader would miss in it.
#pragma once

#include <QStringList>

class QWidget;

namespace corvane::screenshots {

// One line per fault, "<class> '<objectName>': <what is missing>", for every visible control
// of `window` (the window included): a control a user can reach, or a frame, without a name;
// a text that shows a value whose text is neither its accessible name nor its description; a
// combo box heard as its current item instead of its name, labelled by the group box around
// it, with an unnamed edit field inside it or an unnamed popup list.
QStringList AuditAccessibility(QWidget* window);

} // namespace corvane::screenshots
