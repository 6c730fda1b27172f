/*
 * Replaces Qt's accessibility interfaces for labels and combo boxes through a factory installed
 * once, and fills in accessible names that Qt leaves empty. A label with an accessible name
 * reports that name, and its shown text as its value and, where the two differ, as its
 * description. An unnamed label showing only a picture in a message box is named after the box's
 * icon kind. A combo box reports its own name or its buddy label's text as its name and its
 * current item as its value, exposes its popup list and edit field as children, and is labelled by
 * its buddy or by its kLabelledBy widget. NameControlParts walks a window once to name combo
 * parts, grips, splitter handles and buddies.
 */
#include "gui/base/AccessibleTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSizeGrip>
#include <QSplitter>
#include <QTextDocumentFragment>

namespace corvane::gui {
namespace {

// What a label shows, as plain text.
QString ShownText(const QLabel& label) {
    // Rich text such as "<b>12</b> files" is rendered and read as "12 files". Plain text only
    // loses its '&' characters, so "&Files" reads "Files".
    if (Qt::mightBeRichText(label.text()))
        return QTextDocumentFragment::fromHtml(label.text()).toPlainText();
    return QString(label.text()).remove(QLatin1Char('&'));
}

QString IconName(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Critical:
        return QStringLiteral("Error");
    case QMessageBox::Warning:
        return QStringLiteral("Warning");
    case QMessageBox::Question:
        return QStringLiteral("Question");
    case QMessageBox::Information:
        return QStringLiteral("Information");
    case QMessageBox::NoIcon:
        break;
    }
    // NoIcon and any value outside the switch give an empty name.
    return {};
}

class CAccessibleLabel final : public QAccessibleWidget {
  public:
    explicit CAccessibleLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        const auto* label = static_cast<const QLabel*>(widget());
        const QString shown = ShownText(*label);
        const QString named = label->accessibleName();
        switch (kind) {
        // Worked example: a label named "Files" that shows "1377" gives Name "Files", Description
        // "1377" and Value "1377". An unnamed label showing "1377" gives Name "1377", with no
        // description and no value.
        case QAccessible::Name:
            if (!named.isEmpty())
                return named;
            // Text wins over a picture. Only a label that has a pixmap and shows no text falls
            // through to the picture name.
            if (label->pixmap().isNull() || !shown.isEmpty())
                return shown;
            return PictureName(*label);
        case QAccessible::Description:
            if (!label->accessibleDescription().isEmpty())
                return label->accessibleDescription();
            // An explicit description wins. Otherwise the shown text becomes the description only
            // when a name was given and differs from it.
            return named.isEmpty() || named == shown ? QString() : shown;
        case QAccessible::Value:
            // A value is given only by named labels, whose shown text would otherwise not be heard
            // at all.
            return named.isEmpty() ? QString() : shown;
        default:
            return QAccessibleWidget::text(kind);
        }
    }

  private:
    // The only unnamed picture Qt itself puts in our windows is a message box's icon.
    static QString PictureName(const QLabel& label) {
        // window() is the top-level widget. Only when that is a message box does the picture get a
        // name.
        if (const auto* box = qobject_cast<const QMessageBox*>(label.window()))
            return IconName(box->icon());
        return {};
    }
};

// The label whose buddy `widget` is, among its siblings.
QLabel* BuddyLabel(const QWidget& widget) {
    // Only the direct children of the widget's own parent are searched, so a label placed in
    // another container is not found.
    const QWidget* parent = widget.parentWidget();
    if (!parent)
        return nullptr;
    for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == &widget)
            return label;
    return nullptr;
}

// A combo box heard by its name, with its current item as the value. Qt's own one is heard
// as its current item on this platform and labelled by the group box around it, so a tag
// list sounds like "Add Tag" and an address field like "Enabled".
class CAccessibleComboBox final : public QAccessibleWidget {
  public:
    explicit CAccessibleComboBox(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            if (!Combo()->accessibleName().isEmpty())
                return Combo()->accessibleName();
            // With no accessible name set, the buddy label's shown text is used. With no buddy
            // either, the name stays empty.
            if (QLabel* label = BuddyLabel(*Combo()))
                return ShownText(*label);
            return {};
        case QAccessible::Value:
            return Combo()->currentText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        // Expanded follows whether the popup view is visible; the view is checked for null first.
        state.expanded = Combo()->view() && Combo()->view()->isVisible();
        state.editable = Combo()->isEditable();
        return state;
    }

    // The popup list first, then the edit field of an editable box.
    int childCount() const override { return Combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        // Index 0 is always the popup view. Index 1 is the line edit, and only while the box is
        // editable. Any other index gives null.
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Combo()->view());
        if (index == 1 && Combo()->isEditable())
            return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // This is the inverse of child(): a null child and any other object give -1.
        if (!child)
            return -1;
        if (child->object() == Combo()->view())
            return 0;
        if (Combo()->isEditable() && child->object() == Combo()->lineEdit())
            return 1;
        return -1;
    }

    // Labelled by its buddy label, or by the control named in its "labelledBy" property (a
    // check box that captions it); never by the group box it happens to sit in.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
        if (match & QAccessible::Label) {
            // A buddy label takes precedence over the kLabelledBy property; only when there is
            // none is the property read.
            QWidget* caption = BuddyLabel(*Combo());
            if (!caption)
                caption = Combo()->property(kLabelledBy).value<QWidget*>();
            if (caption)
                found.append({QAccessible::queryAccessibleInterface(caption), QAccessible::Label});
        }
        // The Label bit is taken out of `match`, so the base class cannot add the surrounding
        // group box as a label. All other relation kinds are still answered by the base class.
        const QAccessible::Relation rest = QAccessible::Relation(match & ~QAccessible::Label);
        if (rest)
            found += QAccessibleWidget::relations(rest);
        return found;
    }

    QStringList actionNames() const override {
        return {showMenuAction(), pressAction(), setFocusAction()};
    }
    void doAction(const QString& action) override {
        // Show-menu and press both toggle the popup: an open list is hidden, a closed one is
        // shown. Any other action, focus included, goes to the base class.
        if (action == showMenuAction() || action == pressAction()) {
            if (Combo()->view() && Combo()->view()->isVisible())
                Combo()->hidePopup();
            else
                Combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* TextsFactory(const QString& className, QObject* object) {
    // Returning null leaves Qt to use its own interface for that object.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("QLabel")) {
        auto* label = qobject_cast<QLabel*>(object);
        return label ? new CAccessibleLabel(label) : nullptr;
    }
    if (className == QLatin1String("QComboBox")) {
        auto* combo = qobject_cast<QComboBox*>(object);
        return combo ? new CAccessibleComboBox(combo) : nullptr;
    }
    return nullptr;
}

void NameIfUnnamed(QWidget* widget, const QString& name) {
    // This only fills a missing name, and never with an empty one.
    if (widget && widget->accessibleName().isEmpty() && !name.isEmpty())
        widget->setAccessibleName(name);
}

void NameComboParts(QComboBox& combo, const QList<QLabel*>& labels) {
    // The first source of a name is a label anywhere in the window whose buddy is this box, with
    // its '&' removed.
    if (combo.accessibleName().isEmpty()) {
        for (QLabel* label : labels) {
            if (label->buddy() == &combo) {
                combo.setAccessibleName(QString(label->text()).remove(QLatin1Char('&')));
                break;
            }
        }
    }
    // The second source is the kLabelledBy widget, and only when it is a button (a check box, say)
    // does its text become the name.
    if (combo.accessibleName().isEmpty())
        if (auto* caption = combo.property(kLabelledBy).value<QWidget*>())
            if (auto* button = qobject_cast<QAbstractButton*>(caption))
                combo.setAccessibleName(button->text().remove(QLatin1Char('&')));
    // The edit field and popup list take the box's name. When that is still empty, NameIfUnnamed
    // leaves them unchanged.
    NameIfUnnamed(combo.lineEdit(), combo.accessibleName());
    NameIfUnnamed(combo.view(), combo.accessibleName());
}

} // namespace

void NameControlParts(QWidget* window) {
    // Labels are collected once, recursively, and reused for every combo box and for the buddy
    // pass at the end.
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (QComboBox* combo : window->findChildren<QComboBox*>())
        NameComboParts(*combo, labels);
    for (QSizeGrip* grip : window->findChildren<QSizeGrip*>())
        NameIfUnnamed(grip, QStringLiteral("Resize window"));
    for (QSplitterHandle* handle : window->findChildren<QSplitterHandle*>())
        NameIfUnnamed(handle, QStringLiteral("Resize panes"));
    // Qt names only some controls by the label that points at them; lists and the like not.
    for (QLabel* label : labels)
        NameIfUnnamed(label->buddy(), QString(label->text()).remove(QLatin1Char('&')));
}

void InstallAccessibleTexts() {
    // The static's initialiser registers the factory only on the first call, so Qt never receives
    // it twice.
    static const bool installed = [] {
        QAccessible::installFactory(TextsFactory);
        return true;
    }();
    (void)installed;
}

} // namespace corvane::gui
