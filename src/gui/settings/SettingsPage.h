// CSettingsPage: one page of the Settings window. A page shows the settings it edits when it is
// built; on OK the window first asks every page whether its values can be taken, then has
// every page store them, and only then lets pages change things outside the settings record.
#pragma once

#include <QWidget>

#include <cstdint>

class QLineEdit;

namespace corvane {
class CSettings;
}

namespace corvane::gui {

// A number field's range; the whole 32-bit range unless the field says otherwise.
struct CNumberRange {
    std::uint32_t Lowest = 0;
    std::uint32_t Highest = 0xFFFFFFFFu;
    bool Whole() const { return Lowest == 0 && Highest == 0xFFFFFFFFu; }
};

class CSettingsPage : public QWidget {
    Q_OBJECT
  public:
    explicit CSettingsPage(QWidget* parent = nullptr);

    // Whether every value of the page can be taken; otherwise `problem` is the message and
    // `control` the field at fault.
    virtual bool Validate(QString& problem, QWidget*& control) const;
    // Puts the page's values into the settings record.
    virtual void Store(CSettings& settings) const = 0;
    // After every page has stored: changes outside the settings record (none by default).
    virtual void ApplyOutside() {}

  protected:
    // The number in `edit`; false when it is empty or outside `range`.
    static bool ReadNumber(const QLineEdit* edit, std::uint32_t& value, CNumberRange range = {});
    // The message for a field whose number cannot be taken: it names the range when the field
    // has one of its own.
    static QString InvalidNumberText(const QString& field, CNumberRange range = {});
    // Validate for one number field.
    static bool ValidateNumber(const QLineEdit* edit, QString& problem, QWidget*& control,
                               CNumberRange range = {});
};

} // namespace corvane::gui
