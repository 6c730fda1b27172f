#include "gui/base/AccessibleTexts.h"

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
        case QAccessible::Name:
            if (!named.isEmpty())
                return named;
            if (label->pixmap().isNull() || !shown.isEmpty())
                return shown;
            return PictureName(*label);
        case QAccessible::Description:
            if (!label->accessibleDescription().isEmpty())
                return label->accessibleDescription();
            return named.isEmpty() || named == shown ? QString() : shown;
        case QAccessible::Value:
            return named.isEmpty() ? QString() : shown;
        default:
            return QAccessibleWidget::text(kind);
        }
    }

  private:
    // The only unnamed picture Qt itself puts in our windows is a message box's icon.
    static QString PictureName(const QLabel& label) {
        if (const auto* box = qobject_cast<const QMessageBox*>(label.window()))
            return IconName(box->icon());
        return {};
    }
};

QAccessibleInterface* LabelFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QLabel") || !object || !object->isWidgetType())
        return nullptr;
    auto* label = qobject_cast<QLabel*>(object);
    return label ? new CAccessibleLabel(label) : nullptr;
}

void NameIfUnnamed(QWidget* widget, const QString& name) {
    if (widget && widget->accessibleName().isEmpty() && !name.isEmpty())
        widget->setAccessibleName(name);
}

void NameComboParts(QComboBox& combo, const QList<QLabel*>& labels) {
    if (combo.accessibleName().isEmpty()) {
        for (QLabel* label : labels) {
            if (label->buddy() == &combo) {
                combo.setAccessibleName(QString(label->text()).remove(QLatin1Char('&')));
                break;
            }
        }
    }
    NameIfUnnamed(combo.lineEdit(), combo.accessibleName());
    NameIfUnnamed(combo.view(), combo.accessibleName());
}

} // namespace

void NameControlParts(QWidget* window) {
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (QComboBox* combo : window->findChildren<QComboBox*>())
        NameComboParts(*combo, labels);
    for (QSizeGrip* grip : window->findChildren<QSizeGrip*>())
        NameIfUnnamed(grip, QStringLiteral("Resize window"));
    for (QSplitterHandle* handle : window->findChildren<QSplitterHandle*>())
        NameIfUnnamed(handle, QStringLiteral("Resize panes"));
}

void InstallAccessibleTexts() {
    static const bool installed = [] {
        QAccessible::installFactory(LabelFactory);
        return true;
    }();
    (void)installed;
}

} // namespace corvane::gui
