/*
 * Holds the shared parts of a settings page: a Validate that accepts by default, and helpers that
 * read a 32-bit number from a line edit within a range. They also build the message and name the
 * field when the number is refused.
 */
#include "gui/settings/SettingsPage.h"

#include "gui/base/Strings.h"

#include <QLineEdit>

#include <limits>

namespace corvane::gui {

CSettingsPage::CSettingsPage(QWidget* parent) : QWidget(parent) {}

bool CSettingsPage::Validate(QString& /*problem*/, QWidget*& /*control*/) const {
    return true;
}

bool CSettingsPage::ReadNumber(const QLineEdit* edit, std::uint32_t& value, CNumberRange range) {
    bool ok = false;
    // Parsing into 64 bits lets "4294967296" fail the range test rather than wrap; empty or
    // non-digit text sets ok to false.
    const qulonglong number = edit->text().toULongLong(&ok);
    if (!ok || number < range.Lowest || number > range.Highest)
        return false;
    // On failure, `value` is left untouched.
    value = static_cast<std::uint32_t>(number);
    return true;
}

QString CSettingsPage::InvalidNumberText(const QString& field, CNumberRange range) {
    if (range.Whole())
        return Text(TextId::InvalidNumber).arg(field);
    return Text(TextId::NumberOutOfRange).arg(field).arg(range.Lowest).arg(range.Highest);
}

bool CSettingsPage::ValidateNumber(const QLineEdit* edit, QString& problem, QWidget*& control,
                                   CNumberRange range) {
    std::uint32_t value = 0;
    if (ReadNumber(edit, value, range))
        return true;
    problem = InvalidNumberText(edit->accessibleName(), range);
    // The field is handed back without const so the caller can act on it.
    control = const_cast<QLineEdit*>(edit);
    return false;
}

} // namespace corvane::gui
