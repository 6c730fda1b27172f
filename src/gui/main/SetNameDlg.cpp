/*
 * Asks for one set name and closes on OK only when the trimmed name is not empty and not in the
 * taken list; otherwise a message shows and the dialog stays open for another try.
 */
#include "gui/main/SetNameDlg.h"

#include "gui/base/FormHelpers.h"
#include "gui/main/WindowMessage.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::gui {

CSetNameDlg::CSetNameDlg(CWindowContext& context, const QString& caption,
                         const QString& initialName, std::vector<std::string> takenNames,
                         QWidget* parent)
    : CMyDialog(context, parent), TakenNames(std::move(takenNames)) {
    setWindowTitle(caption);

    NameEdit = MakeLineEdit(this, QStringLiteral("nameEdit"), initialName, tr("Name"));
    NameEdit->setMinimumWidth(DialogUnits(160, 0).width());
    // The initial name starts selected, so typing replaces it.
    NameEdit->selectAll();
    auto* groupLayout = new QVBoxLayout;
    groupLayout->addWidget(NameEdit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeGroup(this, tr("Name"), {}, groupLayout));
    layout->addWidget(OkCancelRow(this));
}

void CSetNameDlg::accept() {
    // Unicode-aware: no-break and other wide spaces count as white space too.
    const QString name = NameEdit->text().trimmed();
    if (name.isEmpty()) {
        OpenMessage(this, tr("You must enter at least one readable character to continue."),
                    QMessageBox::NoIcon, QMessageBox::Ok);
        return;
    }
    // The comparison is exact on the UTF-8 bytes: "Daily" and "daily" are different names.
    if (std::find(TakenNames.begin(), TakenNames.end(), name.toStdString()) != TakenNames.end()) {
        OpenMessage(
            this, tr("A set with this name has already been created. Please specify another name."),
            QMessageBox::NoIcon, QMessageBox::Ok);
        return;
    }
    // Name() returns this stored copy, not the edit's live text.
    Accepted = name;
    CMyDialog::accept();
}

} // namespace corvane::gui
