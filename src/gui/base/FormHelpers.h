// The pieces every window builds its form from: named controls, label and field rows on a
// QFormLayout, labelled groups, and the OK/Cancel row as a QDialogButtonBox.
#pragma once

#include <QString>

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace corvane::gui {

// A control found by `name` (its objectName), with its text.
QCheckBox* MakeCheckBox(QWidget* parent, const QString& text, const QString& name,
                        bool checked = false);
QRadioButton* MakeRadioButton(QWidget* parent, const QString& text, const QString& name,
                              bool checked = false);
QPushButton* MakeButton(QWidget* parent, const QString& text, const QString& name);
// A one-line field; `accessibleName` is what screen readers and messages call it.
QLineEdit* MakeLineEdit(QWidget* parent, const QString& name, const QString& text = {},
                        const QString& accessibleName = {});
// A field for a whole number: digits only.
QLineEdit* MakeNumberEdit(QWidget* parent, const QString& name, quint32 value,
                          const QString& accessibleName = {});
// A label whose mnemonic moves the focus to `buddy` (none when null).
QLabel* MakeLabel(QWidget* parent, const QString& text, QWidget* buddy = nullptr,
                  const QString& name = {});
// A group box with a title; `layout` becomes its layout when given.
QGroupBox* MakeGroup(QWidget* parent, const QString& title, const QString& name = {},
                     QLayout* layout = nullptr);

// A form whose labels and fields pair up, in the window's usual spacing.
QFormLayout* MakeForm(QWidget* parent = nullptr);
// A row of `form`: `text` labels `field` (and is its buddy); returns the label.
QLabel* AddFormRow(QFormLayout* form, const QString& text, QWidget* field,
                   const QString& labelName = {});
// A row whose field is a layout (a field with a button beside it, say).
QLabel* AddFormRow(QFormLayout* form, const QString& text, QWidget* buddy, QLayout* field,
                   const QString& labelName = {});

// Which buttons the OK/Cancel row of a window has.
enum class RowButtons { OkCancel, OkOnly, CancelOnly };

// The window's OK/Cancel row: buttons named "ok" and "cancel", wired to accept and reject; OK
// is the default, or Cancel when it is alone. Empty texts mean "OK" and "Cancel".
QDialogButtonBox* OkCancelRow(QDialog* dialog, RowButtons buttons = RowButtons::OkCancel,
                              const QString& okText = {}, const QString& cancelText = {});

// Button rows show text only. Some desktop styles put icons on standard buttons (a message
// box's OK) but never on buttons with texts of their own, so rows would differ from window
// to window; this clears them on `window`'s button rows, or on `window` itself when it is one.
void TextOnlyButtons(QWidget* window);

} // namespace corvane::gui
