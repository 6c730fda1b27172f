#include "gui/main/SetNameDlg.h"

#include "gui/main/WindowMessage.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::gui {

namespace {
constexpr int kNameEdit = 1026;
constexpr const char* kEmptyName = "You must enter at least one readable character to continue.";
constexpr const char* kNameTaken =
    "A set with this name has already been created. Please specify another name.";
} // namespace

CSetNameDlg::CSetNameDlg(CWindowContext& context, const QString& caption,
                         const QString& initialName, std::vector<std::string> takenNames,
                         QWidget* parent)
    : CMyDialog(context, parent), TakenNames(std::move(takenNames)) {
    setWindowTitle(caption);

    auto* group = new QGroupBox(QStringLiteral("Name"), this);
    NameEdit = new QLineEdit(initialName, group);
    NameEdit->setAccessibleName(QStringLiteral("Name"));
    NameEdit->setMinimumWidth(DialogUnits(160, 0).width());
    NameEdit->selectAll();
    SetControlId(NameEdit, kNameEdit);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(NameEdit);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), ResultOk);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), ResultCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetNameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSetNameDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

void CSetNameDlg::accept() {
    // Unicode-aware: no-break and other wide spaces count as white space too.
    const QString name = NameEdit->text().trimmed();
    if (name.isEmpty()) {
        OpenMessage(this, QString::fromUtf8(kEmptyName), QMessageBox::NoIcon, QMessageBox::Ok);
        return;
    }
    if (std::find(TakenNames.begin(), TakenNames.end(), name.toStdString()) != TakenNames.end()) {
        OpenMessage(this, QString::fromUtf8(kNameTaken), QMessageBox::NoIcon, QMessageBox::Ok);
        return;
    }
    Accepted = name;
    CMyDialog::accept();
}

} // namespace corvane::gui
