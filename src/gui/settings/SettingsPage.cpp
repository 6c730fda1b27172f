#include "gui/settings/SettingsPage.h"

#include "gui/base/MyDialog.h"
#include "gui/base/Strings.h"
#include "gui/settings/SettingsIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include <limits>

namespace corvane::gui {

CSettingsPage::CSettingsPage(QWidget* parent) : QWidget(parent) {}

bool CSettingsPage::Validate(QString& /*problem*/, QWidget*& /*control*/) const {
    return true;
}

QCheckBox* CSettingsPage::MakeCheckBox(const char* text, int id, bool checked) {
    auto* box = new QCheckBox(QString::fromUtf8(text), this);
    CMyDialog::SetControlId(box, id);
    box->setChecked(checked);
    return box;
}

QRadioButton* CSettingsPage::MakeRadioButton(const char* text, int id, bool checked) {
    auto* button = new QRadioButton(QString::fromUtf8(text), this);
    CMyDialog::SetControlId(button, id);
    button->setChecked(checked);
    return button;
}

QLabel* CSettingsPage::MakeLabel(const char* text, QWidget* buddy, int id) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    if (buddy)
        label->setBuddy(buddy);
    if (id != 0)
        CMyDialog::SetControlId(label, id);
    return label;
}

QLineEdit* CSettingsPage::MakeNumberEdit(int id, std::uint32_t value, const char* name) {
    auto* edit = new QLineEdit(QString::number(value), this);
    CMyDialog::SetControlId(edit, id);
    edit->setAccessibleName(QString::fromUtf8(name));
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QLineEdit* CSettingsPage::MakeTextEdit(int id, const std::string& value, const char* name) {
    auto* edit = new QLineEdit(QString::fromStdString(value), this);
    CMyDialog::SetControlId(edit, id);
    edit->setAccessibleName(QString::fromUtf8(name));
    return edit;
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
    return LoadText(kTextInvalidNumber).arg(field);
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
