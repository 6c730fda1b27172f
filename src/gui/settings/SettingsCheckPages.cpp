/*
 * Builds settings pages from tables. A check page makes one check box for each bool setting,
 * reached through a pointer to member, and can tie the enabled state of one box to another. A
 * radio page maps a single uint32 setting to the id of the checked button. Each concrete page
 * passes its table to one of these bases. Some pages then add combo boxes or number fields in a
 * form, inserted above the base layout's closing stretch. Each page reads its values in the
 * constructor, and Store writes the controls back to a CSettings.
 */
#include "gui/settings/SettingsCheckPages.h"

#include "gui/base/FormHelpers.h"
#include "settings/Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvane::gui {

// Each box is created already ticked from its setting. Boxes keeps every table entry beside its
// widget so that Box and Store can find the widget again. A dependency whose controller name
// matches no box gets no signal connection.
CSettingsCheckPage::CSettingsCheckPage(const CSettings& settings,
                                       std::initializer_list<CCheck> checks,
                                       std::initializer_list<CDependency> dependencies,
                                       QWidget* parent)
    : CSettingsPage(parent), Dependencies(dependencies) {
    auto* layout = new QVBoxLayout(this);
    for (const CCheck& check : checks) {
        QCheckBox* box = MakeCheckBox(this, check.Text, QString::fromLatin1(check.Name),
                                      (settings.*check.Field).Get());
        Boxes.emplace_back(check, box);
        layout->addWidget(box);
    }
    layout->addStretch(1);
    for (const CDependency& dependency : Dependencies)
        if (QCheckBox* controller = Box(dependency.Controller))
            connect(controller, &QCheckBox::toggled, this, &CSettingsCheckPage::ApplyEnabling);
    // Sets the initial enabled states, since no toggled signal fires during construction.
    ApplyEnabling();
}

// Linear lookup by object name, compared as C strings. An unknown name gives null, and callers
// skip it.
QCheckBox* CSettingsCheckPage::Box(const char* name) const {
    for (const auto& [check, box] : Boxes)
        if (qstrcmp(check.Name, name) == 0)
            return box;
    return nullptr;
}

// A dependent box is enabled exactly while its controller is ticked. A pair where either name is
// unknown is ignored.
void CSettingsCheckPage::ApplyEnabling() {
    for (const CDependency& dependency : Dependencies) {
        QCheckBox* dependent = Box(dependency.Dependent);
        QCheckBox* controller = Box(dependency.Controller);
        if (dependent && controller)
            dependent->setEnabled(controller->isChecked());
    }
}

void CSettingsCheckPage::Store(CSettings& settings) const {
    // A disabled box keeps its value: it still says what applies once it is enabled again.
    for (const auto& [check, box] : Boxes)
        (settings.*check.Field) = box->isChecked();
}

// Button ids run 0, 1, 2… in table order, and the button whose id equals the stored value starts
// ticked. For example, a stored 2 on the missed-events page ticks missedExecute.
CSettingsRadioPage::CSettingsRadioPage(const CSettings& settings,
                                       SettingValue<std::uint32_t> CSettings::*field,
                                       std::initializer_list<CChoice> choices, QWidget* parent)
    : CSettingsPage(parent), Field(field), Group(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    const std::uint32_t current = (settings.*field).Get();
    int index = 0;
    for (const CChoice& choice : choices) {
        QRadioButton* button = MakeRadioButton(this, choice.Text, QString::fromLatin1(choice.Name),
                                               current == static_cast<std::uint32_t>(index));
        Group->addButton(button, index++);
        layout->addWidget(button);
    }
    layout->addStretch(1);
}

void CSettingsRadioPage::Store(CSettings& settings) const {
    // A stored value outside the group ticks no button and stays as it was.
    if (Group->checkedId() >= 0)
        (settings.*Field) = static_cast<std::uint32_t>(Group->checkedId());
}

namespace {

// A choice of automatic (by the backup drive's file system), always or never, in the order of
// TimeRuleMode.
QComboBox* MakeTimeRuleBox(QWidget* parent, const QString& name, std::uint32_t mode) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItem(CSettingsCompareDlg::tr("On FAT and exFAT drives"));
    box->addItem(CSettingsCompareDlg::tr("Always"));
    box->addItem(CSettingsCompareDlg::tr("Never"));
    // Any mode above TimeRuleNever shows the first item.
    box->setCurrentIndex(mode <= TimeRuleNever ? static_cast<int>(mode) : 0);
    return box;
}

} // namespace

// The base radio page builds the compare-type buttons. The two time-rule boxes are created in the
// initializer list, because the body's form needs them.
CSettingsCompareDlg::CSettingsCompareDlg(const CSettings& settings, QWidget* parent)
    : CSettingsRadioPage(settings, &CSettings::CompareType,
                         {
                             {"compareSizeDate", tr("Use file size and modification date")},
                             {"compareChecksum", tr("Use CRC32 checksum")},
                         },
                         parent),
      HourShifts(
          MakeTimeRuleBox(this, QStringLiteral("compareHourShifts"), settings.IgnoreHourShifts)),
      TwoSeconds(
          MakeTimeRuleBox(this, QStringLiteral("compareTwoSeconds"), settings.IgnoreTwoSeconds)) {
    QFormLayout* form = MakeForm();
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    AddFormRow(form, tr("Ignore time shifts of exactly whole &hours:"), HourShifts);
    AddFormRow(form, tr("Ignore differences up to &2 seconds in such a shift:"), TwoSeconds);
    auto* note = MakeLabel(this, tr("FAT and exFAT drives keep local time, so their files seem "
                                    "an hour older or newer after a daylight-saving change, and "
                                    "FAT keeps times in 2-second steps. Files of the same size "
                                    "whose times differ only this way are not copied again."));
    note->setWordWrap(true);
    form->addRow(note);
    QGroupBox* group =
        MakeGroup(this, tr("Daylight-saving shifts"), QStringLiteral("compareTimeRules"), form);
    // The base constructor made a QVBoxLayout on this page whose last item is the stretch, so
    // count() - 1 places the group just above it.
    auto* page = static_cast<QVBoxLayout*>(layout());
    page->insertWidget(page->count() - 1, group); // above the closing stretch
}

void CSettingsCompareDlg::Store(CSettings& settings) const {
    CSettingsRadioPage::Store(settings);
    // The combo index is written as the mode, the same order MakeTimeRuleBox read it in.
    settings.IgnoreHourShifts = static_cast<std::uint32_t>(HourShifts->currentIndex());
    settings.IgnoreTwoSeconds = static_cast<std::uint32_t>(TwoSeconds->currentIndex());
}

// Check boxes with no dependencies, plus two number fields for the guard against mass deletion.
CSettingsActionsDlg::CSettingsActionsDlg(const CSettings& settings, QWidget* parent)
    : CSettingsCheckPage(
          settings,
          {
              {"actionsNoInteract", tr("Automatically continue in 'File Information' window"),
               &CSettings::NoInteract},
              {"actionsDisplaySummary",
               tr("Display 'Action Summary' window when action has completed"),
               &CSettings::DisplaySummary},
              {"actionsPlaySound", tr("Play sound when action has completed"),
               &CSettings::PlaySound},
              {"actionsPostShutdown", tr("Shutdown computer when action has completed"),
               &CSettings::PostShutdown},
              {"actionsDisplayError", tr("Show error message if error occurs (otherwise ignore)"),
               &CSettings::DisplayError},
              {"actionsKeepOwnership", tr("Keep file owners when running as administrator (root)"),
               &CSettings::KeepOwnership},
              {"actionsVerifyCopies", tr("Verify every copy by reading it back"),
               &CSettings::VerifyCopies},
          },
          {}, parent),
      MassDeleteCount(MakeNumberEdit(this, QStringLiteral("actionsMassDeleteCount"),
                                     settings.MassDeleteCount, tr("Items"))),
      MassDeletePercent(MakeNumberEdit(this, QStringLiteral("actionsMassDeletePercent"),
                                       settings.MassDeletePercent, tr("Per cent of the backup"))) {
    QFormLayout* form = MakeForm();
    AddFormRow(form, tr("At least this many &items:"), MassDeleteCount);
    AddFormRow(form, tr("And more than this &per cent of the backup:"), MassDeletePercent);
    QGroupBox* group = MakeGroup(this, tr("Ask before a backup removes (0 never asks)"),
                                 QStringLiteral("actionsMassDelete"), form);
    auto* page = static_cast<QVBoxLayout*>(layout());
    page->insertWidget(page->count() - 1, group); // above the closing stretch
}

// 0 switches the guard off; a share above all of the backup means nothing.
constexpr CNumberRange kPercentRange{0, 100};

// The && stops at the first failure, so a bad item count is reported before the percentage is even
// checked.
bool CSettingsActionsDlg::Validate(QString& problem, QWidget*& control) const {
    return ValidateNumber(MassDeleteCount, problem, control) &&
           ValidateNumber(MassDeletePercent, problem, control, kPercentRange);
}

void CSettingsActionsDlg::Store(CSettings& settings) const {
    CSettingsCheckPage::Store(settings);
    std::uint32_t value = 0;
    // A field that fails to read leaves its setting unchanged, and a failed count does not stop
    // the percentage from being stored.
    if (ReadNumber(MassDeleteCount, value))
        settings.MassDeleteCount = value;
    if (ReadNumber(MassDeletePercent, value, kPercentRange))
        settings.MassDeletePercent = value;
}

// The pair links the trash box to the delete box: one box's enabled state follows the other's
// tick.
CSettingsBackupDlg::CSettingsBackupDlg(const CSettings& settings, QWidget* parent)
    : CSettingsCheckPage(
          settings,
          {
              {"backupOverwrite", tr("Do not overwrite files on backup if they are newer"),
               &CSettings::BackupOverwrite},
              {"backupSecurity", tr("Copy file security data if supported by file system"),
               &CSettings::BackupSecurity},
              {"backupCompression",
               tr("Compress content transparently if supported by file system"),
               &CSettings::BackupCompression},
              {"backupDelete", tr("Delete files/folders on backup not present in source"),
               &CSettings::BackupDelete},
              {"backupTrash", tr("Put deleted files/folders in recycle bin"),
               &CSettings::BackupTrash},
          },
          {{"backupTrash", "backupDelete"}}, parent) {}

CSettingsRestoreDlg::CSettingsRestoreDlg(const CSettings& settings, QWidget* parent)
    : CSettingsCheckPage(
          settings,
          {
              {"restoreOverwrite", tr("Do not overwrite files on source if they are newer"),
               &CSettings::RestoreOverwrite},
              {"restoreSecurity", tr("Copy file security data if supported by file system"),
               &CSettings::RestoreSecurity},
              {"restoreCompression",
               tr("Compress content transparently if supported by file system"),
               &CSettings::RestoreCompression},
          },
          {}, parent) {}

CSettingsTrayDlg::CSettingsTrayDlg(const CSettings& settings, QWidget* parent)
    : CSettingsCheckPage(
          settings,
          {
              {"trayHideIdle", tr("Hide icon when application is idle"), &CSettings::TrayHideIdle},
              {"trayAnimate", tr("Animate tray icon when action is executing"),
               &CSettings::TrayAnimate},
              {"trayPlaySound", tr("Play sound when icon appears in tray"),
               &CSettings::TrayPlaySound},
              {"trayBalloons", tr("Display balloon tip in tray when action is starting"),
               &CSettings::TrayBalloons},
          },
          {{"trayPlaySound", "trayHideIdle"}}, parent) {}

// The check boxes set the windows used by scheduled runs, and the combo sets the notice shown when
// a run ends.
CSettingsDisplayDlg::CSettingsDisplayDlg(const CSettings& settings, QWidget* parent)
    : CSettingsCheckPage(
          settings,
          {
              {"displayInformation", tr("Show 'File Information' window"),
               &CSettings::DisplayInformation},
              {"displayProgress", tr("Show 'Progress' window"), &CSettings::DisplayProgress},
              {"displaySummary", tr("Show 'Action Summary' window"),
               &CSettings::ScheduledDisplaySummary},
              {"displayError", tr("Show error message if error occurs (otherwise ignore)"),
               &CSettings::ScheduledDisplayError},
          },
          {}, parent),
      Notices(new QComboBox(this)) {
    Notices->setObjectName(QStringLiteral("displayNotices"));
    // In RunNoticePolicy order: the index is the stored value.
    Notices->addItems({tr("None"), tr("Failures only"), tr("Every run")});
    const std::uint32_t policy = settings.RunNotifications;
    // A stored value past RunNoticesEvery shows "Failures only".
    Notices->setCurrentIndex(
        static_cast<int>(policy <= RunNoticesEvery ? policy : RunNoticesFailures));
    auto* form = MakeForm();
    AddFormRow(form, tr("&Desktop notification when a run ends:"), Notices,
               QStringLiteral("displayNoticesLabel"));
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertLayout(column->count() - 1, form); // above the closing stretch
}

void CSettingsDisplayDlg::Store(CSettings& settings) const {
    CSettingsCheckPage::Store(settings);
    // The index is stored as is, because the items follow RunNoticePolicy order.
    settings.RunNotifications = static_cast<std::uint32_t>(Notices->currentIndex());
}

// Three choices stored as 0, 1 and 2 in MissedEvents.
CSettingsMissedDlg::CSettingsMissedDlg(const CSettings& settings, QWidget* parent)
    : CSettingsRadioPage(settings, &CSettings::MissedEvents,
                         {
                             {"missedIgnore", tr("Ignore events that were missed")},
                             {"missedNotify", tr("Notification of events that were missed")},
                             {"missedExecute", tr("Automatically execute events that were missed")},
                         },
                         parent) {}

} // namespace corvane::gui
