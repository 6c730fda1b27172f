// CSetNameDlg: the small window that asks for the name of a new, duplicated or renamed set.
#pragma once

#include "gui/base/MyDialog.h"

#include <QString>

#include <string>
#include <vector>

class QLineEdit;

namespace corvane::gui {

class CSetNameDlg final : public CMyDialog {
    Q_OBJECT
  public:
    // `takenNames` are the names a new name may not equal (case-sensitive); empty when any
    // name will do, as for a rename.
    CSetNameDlg(CWindowContext& context, const QString& caption, const QString& initialName,
                std::vector<std::string> takenNames, QWidget* parent = nullptr);

    // The entered name without leading and trailing white space; valid after OK.
    QString Name() const { return Accepted; }

    // Refuses an empty or taken name with a message and stays open.
    void accept() override;

  private:
    QLineEdit* NameEdit;
    std::vector<std::string> TakenNames;
    QString Accepted;
};

} // namespace corvane::gui
