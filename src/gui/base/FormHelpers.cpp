/*
 * Factory functions that create controls parented to a given widget and give them object names,
 * buddies, validators and accessible names. They also build form layouts and dialog button rows
 * that are set up the same way in every window. OkCancelRow connects the row's accepted and
 * rejected signals to the dialog, then strips the icons from its buttons through TextOnlyButtons,
 * which any window can also call directly.
 */
#include "gui/base/FormHelpers.h"

#include "gui/base/Strings.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace corvane::gui {

QCheckBox* MakeCheckBox(QWidget* parent, const QString& text, const QString& name, bool checked) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

QRadioButton* MakeRadioButton(QWidget* parent, const QString& text, const QString& name,
                              bool checked) {
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(name);
    button->setChecked(checked);
    return button;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, const QString& name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

QLineEdit* MakeLineEdit(QWidget* parent, const QString& name, const QString& text,
                        const QString& accessibleName) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    // With an empty accessible name, Qt's own naming applies, e.g. through a buddy label.
    if (!accessibleName.isEmpty())
        edit->setAccessibleName(accessibleName);
    return edit;
}

QLineEdit* MakeNumberEdit(QWidget* parent, const QString& name, quint32 value,
                          const QString& accessibleName) {
    QLineEdit* edit = MakeLineEdit(parent, name, QString::number(value), accessibleName);
    // The pattern accepts only ASCII digits and an empty field. The validator is a child of the
    // edit and is deleted with it.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, QWidget* buddy, const QString& name) {
    auto* label = new QLabel(text, parent);
    // A null buddy leaves the label without one, and an empty name leaves its object name unset.
    if (buddy)
        label->setBuddy(buddy);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QGroupBox* MakeGroup(QWidget* parent, const QString& title, const QString& name, QLayout* layout) {
    auto* group = new QGroupBox(title, parent);
    if (!name.isEmpty())
        group->setObjectName(name);
    // The group takes ownership of the layout; a null layout leaves the group without one.
    if (layout)
        group->setLayout(layout);
    return group;
}

QFormLayout* MakeForm(QWidget* parent) {
    auto* form = new QFormLayout(parent);
    // Fields take the width they are given on every platform, as the windows were laid out.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    return form;
}

QLabel* AddFormRow(QFormLayout* form, const QString& text, QWidget* field,
                   const QString& labelName) {
    // The label is made the field's buddy, so its mnemonic focuses the field and NameControlParts
    // can name the field after it.
    QLabel* label = MakeLabel(form->parentWidget(), text, field, labelName);
    form->addRow(label, field);
    return label;
}

QLabel* AddFormRow(QFormLayout* form, const QString& text, QWidget* buddy, QLayout* field,
                   const QString& labelName) {
    // Here the field is a layout, which cannot be a buddy. The control within it that the mnemonic
    // should focus is therefore passed separately.
    QLabel* label = MakeLabel(form->parentWidget(), text, buddy, labelName);
    form->addRow(label, field);
    return label;
}

QDialogButtonBox* OkCancelRow(QDialog* dialog, RowButtons buttons, const QString& okText,
                              const QString& cancelText) {
    auto* row = new QDialogButtonBox(dialog);
    // OkOnly gives only OK, as the default. CancelOnly gives only Cancel, as the default. Any
    // other value gives both, with OK as the default.
    if (buttons != RowButtons::CancelOnly) {
        // An empty text falls back to the shared OK and Cancel strings.
        QPushButton* ok = row->addButton(okText.isEmpty() ? Text(TextId::OkButton) : okText,
                                         QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("ok"));
        ok->setDefault(true);
    }
    if (buttons != RowButtons::OkOnly) {
        QPushButton* cancel =
            row->addButton(cancelText.isEmpty() ? Text(TextId::CancelButton) : cancelText,
                           QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("cancel"));
        // Alone, Cancel is the default; beside OK, Enter presses it only while it has the focus.
        if (buttons == RowButtons::CancelOnly)
            cancel->setDefault(true);
    }
    // Accepted and rejected follow the button roles, so any AcceptRole or RejectRole button added
    // later also closes the dialog.
    QObject::connect(row, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(row, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    TextOnlyButtons(row);
    return row;
}

void TextOnlyButtons(QWidget* window) {
    // findChildren searches recursively but never includes the window itself, so a button box
    // passed in directly is appended.
    QList<QDialogButtonBox*> rows = window->findChildren<QDialogButtonBox*>();
    if (auto* row = qobject_cast<QDialogButtonBox*>(window))
        rows << row;
    // Every button in these rows loses its icon, whether it came from this file or from elsewhere.
    for (QDialogButtonBox* row : rows)
        for (QAbstractButton* button : row->buttons())
            button->setIcon(QIcon());
}

} // namespace corvane::gui
