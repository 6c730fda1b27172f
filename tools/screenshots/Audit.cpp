/*
 * Walks a window and each visible widget inside it, asks Qt's accessibility interface what a
 * screen reader would hear, and collects one text line per mismatch. AuditAccessibility drives the
 * walk. AuditWidget checks each widget on its own, against its accessible role and its widget
 * type. AuditSameNames then compares all checked widgets for names that clash. Every check appends
 * to one shared faults list, and parts owned by combo and spin boxes are skipped because the box
 * speaks for them.
 */
#include "Audit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMultiHash>
#include <QSizeGrip>
#include <QWidget>

namespace corvane::screenshots {
namespace {

// Gives "<class name> '<objectName>'", for example "QLabel 'status'", the prefix of every
// per-widget fault line.
QString Describe(const QWidget* widget) {
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(widget->metaObject()->className()),
                                         widget->objectName());
}

// Returns an empty text when Qt has no accessible interface for the widget, so callers treat "no
// interface" the same as "no name".
QString AccessibleText(QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QString();
}

// Roles a user reaches with the keyboard or the mouse and must hear named.
bool NeedsName(QWidget* widget) {
    // A size grip is counted before the interface lookup, so it needs a name even when Qt gives it
    // no interface.
    if (qobject_cast<QSizeGrip*>(widget))
        return true;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // Without an interface nothing can be heard, so no name is demanded.
    if (!face)
        return false;
    switch (face->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::PageTabList:
    case QAccessible::Slider:
    case QAccessible::ProgressBar:
    case QAccessible::Dialog:
    case QAccessible::Window:
    case QAccessible::Grip:
    case QAccessible::Border:
        return true;
    // Any other role needs a name exactly when the widget can take keyboard focus.
    default:
        return widget->focusPolicy() != Qt::NoFocus;
    }
}

void AuditWidget(QWidget* widget, QStringList& faults) {
    // The name is trimmed first, so a name made only of spaces counts as missing.
    if (NeedsName(widget) && AccessibleText(widget, QAccessible::Name).trimmed().isEmpty())
        faults << Describe(widget) + QStringLiteral(": no accessible name");

    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QString shown = label->text();
        if (!shown.isEmpty() && label->pixmap().isNull()) {
            const QString name = AccessibleText(widget, QAccessible::Name);
            const QString description = AccessibleText(widget, QAccessible::Description);
            // Every '&' is dropped before comparing, since a shown "&Include Files" is heard
            // without its mnemonic marker. The plain text must appear inside the name or the
            // description, so a name "Include Files:" passes. Rich text and picture labels are
            // exempt.
            const QString plain = QString(shown).remove(QLatin1Char('&'));
            if (!name.contains(plain) && !description.contains(plain) &&
                !Qt::mightBeRichText(shown))
                faults << Describe(widget) +
                              QStringLiteral(": shows \"%1\" but a screen reader hears \"%2\"")
                                  .arg(shown, name);
        }
        // Unlike the check at the top, this name is not trimmed.
        if (!label->pixmap().isNull() && AccessibleText(widget, QAccessible::Name).isEmpty())
            faults << Describe(widget) + QStringLiteral(": picture without an accessible name");
    }

    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        const QString name = AccessibleText(widget, QAccessible::Name);
        // With an explicit name set, the heard name must equal it exactly. The else branch checks
        // only combos with no explicit name, reporting one heard as its current item's text.
        if (!combo->accessibleName().isEmpty() && name != combo->accessibleName())
            faults << Describe(widget) + QStringLiteral(": heard as \"%1\", not as its name \"%2\"")
                                             .arg(name, combo->accessibleName());
        else if (combo->accessibleName().isEmpty() && !name.isEmpty() &&
                 name == combo->currentText())
            faults << Describe(widget) +
                          QStringLiteral(": named by its current item \"%1\"").arg(name);
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget)) {
            // Each object Qt reports as this combo's label is inspected; a group box there means
            // the combo is heard by the group's title.
            for (const auto& [label, relation] : face->relations(QAccessible::Label)) {
                if (label && qobject_cast<QGroupBox*>(label->object()))
                    faults << Describe(widget) + QStringLiteral(": labelled by the group \"%1\"")
                                                     .arg(label->text(QAccessible::Name));
            }
        }
        // lineEdit() is null unless the combo is editable. The edit field and the popup list are
        // each reached on their own, so each needs its own name.
        if (QLineEdit* edit = combo->lineEdit();
            edit && AccessibleText(edit, QAccessible::Name).isEmpty())
            faults << Describe(widget) + QStringLiteral(": its edit field has no name");
        if (QAbstractItemView* popup = combo->view();
            popup && AccessibleText(popup, QAccessible::Name).isEmpty())
            faults << Describe(widget) + QStringLiteral(": its popup list has no name");
    }
}

} // namespace

// Two controls a user reaches under one name cannot be told apart by ear.
void AuditSameNames(const QList<QWidget*>& controls, QStringList& faults) {
    QMultiHash<QString, QWidget*> byName;
    for (QWidget* control : controls) {
        // Unfocusable or disabled controls cannot be reached, so they never clash.
        if (control->focusPolicy() == Qt::NoFocus || !control->isEnabled())
            continue;
        const QString name = AccessibleText(control, QAccessible::Name);
        // Empty names are left out here, because AuditWidget already reports them.
        if (!name.isEmpty())
            byName.insert(name, control);
    }
    // uniqueKeys visits each name once, so three focusable buttons all heard as "OK" give a single
    // line, "3 controls are all named "OK"", with no widget prefix.
    for (const QString& name : byName.uniqueKeys()) {
        if (byName.count(name) > 1)
            faults << QStringLiteral("%1 controls are all named \"%2\"")
                          .arg(byName.count(name))
                          .arg(name);
    }
}

QStringList AuditAccessibility(QWidget* window) {
    QStringList faults;
    // The window itself is audited and listed first. findChildren returns every descendant, not
    // just direct children.
    QList<QWidget*> checked{window};
    AuditWidget(window, faults);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // A combo box's and a spin box's own parts are heard as that box.
        QWidget* parent = child->parentWidget();
        // isVisibleTo(window) judges visibility relative to the window, so the audit works before
        // the window is shown. Hidden controls are neither checked nor counted for name clashes.
        if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent) ||
            !child->isVisibleTo(window))
            continue;
        AuditWidget(child, faults);
        checked << child;
    }
    // Only the widgets that passed the filter above take part in the same-name check.
    AuditSameNames(checked, faults);
    return faults;
}

} // namespace corvane::screenshots
