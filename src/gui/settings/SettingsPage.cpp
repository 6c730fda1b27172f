#include "gui/settings/SettingsPage.h"

#include "gui/base/Strings.h"

#include <QLineEdit>

#include <limits>

namespace corvane::gui {

CSettingsPage::CSettingsPage(QWidget* parent) : QWidget(parent) {}

bool CSettingsPage::Validate(QString& /*problem*/, QWidget*& /*control*/) const {
    return true;
}

bool CSettingsPage::ReadNumber(const QLineEdit* edit, std::uint32_t& value) {
    bool ok = false;
    const qulonglong number = edit->text().toULongLong(&ok);
    if (!ok || number > std::numeric_limits<std::uint32_t>::max())
        return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

QString CSettingsPage::InvalidNumberText(const QString& field) {
    return Text(TextId::InvalidNumber).arg(field);
}

bool CSettingsPage::ValidateNumber(const QLineEdit* edit, QString& problem, QWidget*& control) {
    std::uint32_t value = 0;
    if (ReadNumber(edit, value))
        return true;
    problem = InvalidNumberText(edit->accessibleName());
    control = const_cast<QLineEdit*>(edit);
    return false;
}

} // namespace corvane::gui
