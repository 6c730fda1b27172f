#include "gui/settings/SettingsGeneralDlg.h"

#include "gui/base/MyDialog.h"
#include "gui/settings/SettingsIds.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::gui {

namespace {

const char* const kClusterSizes[] = {"512 bytes", "1 kB",  "2 kB",  "4 kB",  "8 kB",
                                     "16 kB",     "32 kB", "64 kB", "128 kB"};
constexpr int kClusterCount = static_cast<int>(std::size(kClusterSizes));

} // namespace

CSettingsGeneralDlg::CSettingsGeneralDlg(const CSettings& settings, QWidget* parent)
    : CSettingsPage(parent), Settings(settings),
      WasAssociated(settings.IsFileTypeAssociated(kSessionExtension)),
      Associate(MakeCheckBox("Associate files of type CVN to program", kGeneralAssociate,
                             WasAssociated)),
      Gridlines(MakeCheckBox("Display gridlines in list controls", kGeneralGridlines,
                             settings.GridlinesList)),
      AutomaticScan(MakeCheckBox("Automatically scan all folders that are added to the backup",
                                 kGeneralAutomaticScan, settings.AutomaticScan)),
      CheckUpdates(MakeCheckBox("Automatically check for updates once every week",
                                kGeneralCheckUpdates, settings.CheckUpdates)),
      AlphaBlending(MakeCheckBox("Enable window alpha blending effects", kGeneralAlphaBlending,
                                 settings.AlphaBlending)),
      ClusterSize(new QComboBox(this)),
      TooltipDelay(MakeNumberEdit(kGeneralTooltipDelay, settings.TooltipDelay, "Tooltip delay")) {
    CMyDialog::SetControlId(ClusterSize, kGeneralClusterSize);
    ClusterSize->setAccessibleName(QStringLiteral("Cluster size for backup drive"));
    for (const char* size : kClusterSizes)
        ClusterSize->addItem(QString::fromLatin1(size));
    // A stored index beyond the list shows no selection and is kept unless one is chosen.
    const auto stored = static_cast<int>(std::min<std::uint32_t>(settings.ClusterSize, 1000));
    ClusterSize->setCurrentIndex(stored < kClusterCount ? stored : -1);
    TooltipDelay->setMaxLength(10);

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel("Cluster size for backup drive", ClusterSize), 0, 0);
    grid->addWidget(ClusterSize, 0, 1);
    grid->addWidget(MakeLabel("Tooltip delay", TooltipDelay), 1, 0);
    grid->addWidget(TooltipDelay, 1, 1);
    grid->addWidget(MakeLabel("milliseconds", nullptr), 1, 2);
    grid->setColumnStretch(3, 1);
    TooltipDelay->setMaximumWidth(ClusterSize->sizeHint().width());

    auto* layout = new QVBoxLayout(this);
    for (QWidget* box : {Associate, Gridlines, AutomaticScan, CheckUpdates, AlphaBlending})
        layout->addWidget(static_cast<QWidget*>(box));
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(grid);
    layout->addStretch(1);
}

bool CSettingsGeneralDlg::Validate(QString& problem, QWidget*& control) const {
    return ValidateNumber(TooltipDelay, problem, control);
}

void CSettingsGeneralDlg::Store(CSettings& settings) const {
    settings.GridlinesList = Gridlines->isChecked();
    settings.AutomaticScan = AutomaticScan->isChecked();
    settings.CheckUpdates = CheckUpdates->isChecked();
    settings.AlphaBlending = AlphaBlending->isChecked();
    if (ClusterSize->currentIndex() >= 0)
        settings.ClusterSize = static_cast<std::uint32_t>(ClusterSize->currentIndex());
    std::uint32_t delay = 0;
    if (ReadNumber(TooltipDelay, delay))
        settings.TooltipDelay = delay;
}

void CSettingsGeneralDlg::ApplyOutside() {
    const bool associate = Associate->isChecked();
    if (associate == WasAssociated)
        return;
    Settings.SetFileTypeAssociation(kSessionExtension, kSessionIconIndex, kSessionProgId,
                                    kSessionTypeName, associate);
    WasAssociated = associate;
}

} // namespace corvane::gui
