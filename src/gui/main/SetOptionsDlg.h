// CSetOptionsDlg: the options of one set that are not about its folders: whether its backups
// keep earlier versions of the files they replace or remove, and for how long.
#pragma once

#include "gui/base/MyDialog.h"

#include <cstdint>

class QCheckBox;
class QLineEdit;

namespace corvane {
class CSet;
}

namespace corvane::gui {

class CSetOptionsDlg final : public CMyDialog {
    Q_OBJECT
  public:
    CSetOptionsDlg(CWindowContext& context, const CSet& set, QWidget* parent = nullptr);

    // The entered values; valid after OK.
    void ApplyTo(CSet& set) const;

  private:
    void UpdateFields();

    QCheckBox* Keep = nullptr;
    QLineEdit* Days = nullptr;
    QLineEdit* Count = nullptr;
};

} // namespace corvane::gui
