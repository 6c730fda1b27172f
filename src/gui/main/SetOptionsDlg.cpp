/*
 * Edits a set's version-keeping options: a checkbox, and two number fields that are enabled only
 * while it is checked. The dialog reads the set once when built and writes nothing to it until the
 * caller calls ApplyTo after OK.
 */
#include "gui/main/SetOptionsDlg.h"

#include "gui/base/FormHelpers.h"
#include "session/Set.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace corvane::gui {
namespace {

// A negative stored value shows as 0, since the fields hold only unsigned numbers.
quint32 Shown(std::int32_t value) {
    return static_cast<quint32>(std::max<std::int32_t>(value, 0));
}

std::int32_t Entered(const QLineEdit* edit) {
    // Text that does not parse as an unsigned number gives 0; larger values are capped, e.g.
    // "99999999999" becomes 2147483647.
    const qulonglong value = edit->text().toULongLong();
    return static_cast<std::int32_t>(
        std::min<qulonglong>(value, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

CSetOptionsDlg::CSetOptionsDlg(CWindowContext& context, const CSet& set, QWidget* parent)
    : CMyDialog(context, parent) {
    setWindowTitle(tr("Set Options"));

    Keep = MakeCheckBox(this, tr("&Keep earlier versions of replaced and removed files"),
                        QStringLiteral("keepVersionsCheck"), set.KeepVersions != 0);
    Days = MakeNumberEdit(this, QStringLiteral("versionDaysEdit"), Shown(set.VersionDays),
                          tr("Days to keep versions"));
    Count = MakeNumberEdit(this, QStringLiteral("versionCountEdit"), Shown(set.VersionCount),
                           tr("Versions per file"));
    for (QLineEdit* edit : {Days, Count})
        edit->setMaximumWidth(DialogUnits(40, 0).width());
    QFormLayout* form = MakeForm();
    AddFormRow(form, tr("&Days to keep versions:"), Days, QStringLiteral("versionDaysLabel"));
    AddFormRow(form, tr("&Versions per file:"), Count, QStringLiteral("versionCountLabel"));
    auto* hint = new QLabel(tr("0 keeps versions without a limit of that kind."), this);
    hint->setObjectName(QStringLiteral("limitHint"));
    hint->setWordWrap(true);

    auto* groupLayout = new QVBoxLayout;
    groupLayout->addWidget(Keep);
    groupLayout->addLayout(form);
    groupLayout->addWidget(hint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        MakeGroup(this, tr("Earlier versions"), QStringLiteral("versionsGroup"), groupLayout));
    layout->addWidget(OkCancelRow(this));

    connect(Keep, &QCheckBox::toggled, this, &CSetOptionsDlg::UpdateFields);
    UpdateFields();
}

void CSetOptionsDlg::UpdateFields() {
    // Also runs once in the constructor, so the fields start in line with the loaded checkbox.
    Days->setEnabled(Keep->isChecked());
    Count->setEnabled(Keep->isChecked());
}

void CSetOptionsDlg::ApplyTo(CSet& set) const {
    set.KeepVersions = Keep->isChecked() ? 1 : 0;
    // The numbers are written even while the checkbox is off, so they are still there when it is
    // checked again.
    set.VersionDays = Entered(Days);
    set.VersionCount = Entered(Count);
}

} // namespace corvane::gui
