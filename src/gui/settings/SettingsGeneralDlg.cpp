/*
 * Builds and runs the General page: check boxes, a cluster-size list and a tooltip-delay field,
 * each filled from the settings record. Store copies the boxes, the list and the delay back into
 * the record. The file association is handled apart from the others. Its state is read from the
 * desktop when the page is built, it is never stored in the record, and ApplyOutside changes it
 * only if the box differs from that state.
 */
#include "gui/settings/SettingsGeneralDlg.h"

#include "gui/base/FormHelpers.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::gui {

namespace {

// A size's position in this list is the value stored, so "512 bytes" is 0 and "128 kB" is 8.
const char* const kClusterSizes[] = {
    QT_TRANSLATE_NOOP("CSettingsGeneralDlg", "512 bytes"),
    QT_TRANSLATE_NOOP("CSettingsGeneralDlg", "1 kB"),
    QT_TRANSLATE_NOOP("CSettingsGeneralDlg", "2 kB"),
    QT_TRANSLATE_NOOP("CSettingsGeneralDlg", "4 kB"),
    QT_TRANSLATE_NOOP("CSettingsGeneralDlg", "8 kB"),
    QT_TRANSLATE_NOOP("CSettingsGeneralDlg", "16 kB"),
    QT_TRANSLATE_NOOP("CSettingsGeneralDlg", "32 kB"),
    QT_TRANSLATE_NOOP("CSettingsGeneralDlg", "64 kB"),
    QT_TRANSLATE_NOOP("CSettingsGeneralDlg", "128 kB"),
};
constexpr int kClusterCount = static_cast<int>(std::size(kClusterSizes));

} // namespace

// WasAssociated is set before Associate because the box is created from it; the member order keeps
// that order.
CSettingsGeneralDlg::CSettingsGeneralDlg(const CSettings& settings, QWidget* parent)
    : CSettingsPage(parent), Settings(settings),
      WasAssociated(settings.IsFileTypeAssociated(kSessionExtension)),
      Associate(MakeCheckBox(this, tr("Associate files of type CVN to program"),
                             QStringLiteral("generalAssociate"), WasAssociated)),
      Gridlines(MakeCheckBox(this, tr("Display gridlines in list controls"),
                             QStringLiteral("generalGridlines"), settings.GridlinesList)),
      AutomaticScan(MakeCheckBox(this,
                                 tr("Automatically scan all folders that are added to the backup"),
                                 QStringLiteral("generalAutomaticScan"), settings.AutomaticScan)),
      CheckUpdates(MakeCheckBox(this, tr("Automatically check for updates once every week"),
                                QStringLiteral("generalCheckUpdates"), settings.CheckUpdates)),
      AlphaBlending(MakeCheckBox(this, tr("Enable window alpha blending effects"),
                                 QStringLiteral("generalAlphaBlending"), settings.AlphaBlending)),
      ClusterSize(new QComboBox(this)),
      TooltipDelay(MakeNumberEdit(this, QStringLiteral("generalTooltipDelay"),
                                  settings.TooltipDelay, tr("Tooltip delay"))) {
    ClusterSize->setObjectName(QStringLiteral("generalClusterSize"));
    ClusterSize->setAccessibleName(tr("Cluster size for backup drive"));
    // tr finds these texts because QT_TRANSLATE_NOOP marked them under this class's context.
    for (const char* size : kClusterSizes)
        ClusterSize->addItem(tr(size));
    // A stored index beyond the list shows no selection and is kept unless one is chosen.
    const auto stored = static_cast<int>(std::min<std::uint32_t>(settings.ClusterSize, 1000));
    ClusterSize->setCurrentIndex(stored < kClusterCount ? stored : -1);
    // Ten characters hold the largest 32-bit number, 4294967295.
    TooltipDelay->setMaxLength(10);
    TooltipDelay->setMaximumWidth(ClusterSize->sizeHint().width());

    QFormLayout* form = MakeForm();
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    AddFormRow(form, tr("Cluster size for backup drive"), ClusterSize);
    auto* delay = new QHBoxLayout;
    delay->addWidget(TooltipDelay);
    delay->addWidget(MakeLabel(this, tr("milliseconds")));
    delay->addStretch(1);
    AddFormRow(form, tr("Tooltip delay"), TooltipDelay, delay);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* box : {Associate, Gridlines, AutomaticScan, CheckUpdates, AlphaBlending})
        layout->addWidget(static_cast<QWidget*>(box));
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(form);
    layout->addStretch(1);
}

bool CSettingsGeneralDlg::Validate(QString& problem, QWidget*& control) const {
    // Only the delay can be at fault, and any value in the 32-bit range is taken.
    return ValidateNumber(TooltipDelay, problem, control);
}

// The association box is not stored here; ApplyOutside handles it.
void CSettingsGeneralDlg::Store(CSettings& settings) const {
    settings.GridlinesList = Gridlines->isChecked();
    settings.AutomaticScan = AutomaticScan->isChecked();
    settings.CheckUpdates = CheckUpdates->isChecked();
    settings.AlphaBlending = AlphaBlending->isChecked();
    // An index of -1 leaves the stored cluster size unchanged.
    if (ClusterSize->currentIndex() >= 0)
        settings.ClusterSize = static_cast<std::uint32_t>(ClusterSize->currentIndex());
    std::uint32_t delay = 0;
    // Validate has already accepted the text, so the read succeeds on OK; a failed read would
    // leave the old delay.
    if (ReadNumber(TooltipDelay, delay))
        settings.TooltipDelay = delay;
}

void CSettingsGeneralDlg::ApplyOutside() {
    const bool associate = Associate->isChecked();
    if (associate == WasAssociated)
        return;
    Settings.SetFileTypeAssociation(kSessionExtension, kSessionIconIndex, kSessionProgId,
                                    kSessionTypeName, associate);
    // Recording the new state makes a second call do nothing until the box changes again.
    WasAssociated = associate;
}

} // namespace corvane::gui
