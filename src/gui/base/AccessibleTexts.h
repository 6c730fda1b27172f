// What screen readers hear from texts that show values. A label given an accessible name
// ("Files") would otherwise be heard as that name only, never as the value it shows ("1377"):
// such labels keep their name and give their text as value and description. A message box's
// icon is named by its kind. A combo box is heard by its name with its item as the value.
#pragma once

class QWidget;

namespace corvane::gui {

// The property of a combo box that holds the control captioning it when no label is its buddy
// (a check box before it, say), as a QWidget*: screen readers hear the box labelled by it.
inline constexpr char kLabelledBy[] = "labelledBy";

// Installs the accessibility factory for labels and combo boxes once per process; later calls
// do nothing.
void InstallAccessibleTexts();

// Names the parts Qt makes without a name, so a screen reader does not announce a bare
// "edit" or "list": each combo box (by its accessible name, else by the label whose buddy it
// is) lends its name to its edit field and its popup list; size grips and splitter handles get
// theirs; any control a label points at (its buddy) is named by that label. Runs over `window` and every control in it; names already given stay.
void NameControlParts(QWidget* window);

} // namespace corvane::gui
