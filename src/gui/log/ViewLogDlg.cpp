/*
 * Shows the program's log as a sortable list, filtered by kind of event and by age. The filter
 * values are read from the registry when the window is made and written back on close only if the
 * window was set up while logging was active. The list is set up and first filled on the first
 * show that is not spontaneous. Each filter change calls Refresh, which clears the list and starts
 * a background read. That read posts accepted rows to the window in batches and then posts
 * FinishRead, while a window-modal wait dialog watches ReadingFlag. If logging is off, the window
 * is never shown; a message appears instead, and answering it rejects the window.
 */
#include "gui/log/ViewLogDlg.h"

#include "gui/Resources.h"
#include "gui/base/AccessibleTexts.h"
#include "gui/base/FormHelpers.h"
#include "gui/base/SortListCtrl.h"
#include "gui/base/Strings.h"
#include "gui/main/WindowMessage.h"
#include "gui/run/WaitDlg.h"
#include "paths/Format.h"
#include "platform/SystemInfo.h"
#include "platform/ThreadPriority.h"
#include "settings/RegistryKey.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {

// Sizes at the design scale; SetupList scales the two column widths by ScaleX.
constexpr int kDesignWidth = 529;
constexpr int kDesignHeight = 511;
constexpr int kDateWidth = 150;
constexpr int kMessageWidth = 319;
// Rows handed from the reading thread to the window in one queued call.
constexpr std::size_t kBatchRows = 512;

// The same key holds both the filter values and the window placement.
std::string FilterKey() {
    return FormatText("Software\\%s\\%s\\Settings\\View Log", kMakerName, kProductName);
}

std::int64_t SystemSeconds() {
    return Now();
}

CLogRow MakeRow(const CLogEntry& entry) {
    CLogRow row;
    // The seconds as the sort key holds them, so the text and the order agree.
    row.Date = QString::fromStdString(
        FormatDateTime(static_cast<std::int64_t>(static_cast<std::uint32_t>(entry.Seconds))));
    row.Message = QString::fromStdString(entry.Message);
    row.Key = entry.SortKey();
    // Kinds 0 to 2 select one of the three images set on the list in the constructor; any other
    // kind passes -1.
    row.Image = entry.Kind >= 0 && entry.Kind <= 2 ? entry.Kind : -1;
    return row;
}

// What the status line says after a read: nothing when every line was an entry.
QString DamagedText(std::size_t damaged) {
    if (damaged == 0)
        return {};
    return damaged == 1 ? CViewLogDlg::tr("1 damaged line skipped")
                        : CViewLogDlg::tr("%1 damaged lines skipped").arg(damaged);
}

} // namespace

CViewLogDlg::CViewLogDlg(CWindowContext& context, QWidget* parent)
    : CMyDialog(context, parent), Clock(SystemSeconds) {
    setWindowTitle(tr("View Log"));
    // This fills only Values; ShowFilter copies them into the controls once the controls exist.
    LoadFilter();

    QGroupBox* filter = MakeGroup(this, tr("Filter"), QStringLiteral("logFilterGroup"));
    Errors = MakeCheckBox(filter, tr("Errors and failures"), QStringLiteral("logErrors"));
    User = MakeCheckBox(filter, tr("User events"), QStringLiteral("logUser"));
    Scheduled = MakeCheckBox(filter, tr("Scheduled events"), QStringLiteral("logScheduled"));
    Backup = MakeCheckBox(filter, tr("Backup actions"), QStringLiteral("logBackup"));
    Restore = MakeCheckBox(filter, tr("Restore actions"), QStringLiteral("logRestore"));
    DisplayLast = MakeCheckBox(filter, tr("Display last"), QStringLiteral("logDisplayLast"));
    Number = new QComboBox(filter);
    Number->setObjectName(QStringLiteral("logNumber"));
    Number->setAccessibleName(tr("Display last: number"));
    // The items are "1" to "30", so an index shows its number plus one; the stored default index 6
    // shows "7".
    for (int n = 1; n <= 30; ++n)
        Number->addItem(QString::number(n));
    Unit = new QComboBox(filter);
    Unit->setObjectName(QStringLiteral("logUnit"));
    Unit->setAccessibleName(tr("Display last: unit"));
    // Unit indexes 0 to 3 stand for hours, days, weeks and months in that order.
    Unit->addItems({tr("hours"), tr("days"), tr("weeks"), tr("months")});
    for (QComboBox* combo : {Number, Unit})
        combo->setProperty(kLabelledBy, QVariant::fromValue<QWidget*>(DisplayLast));

    auto* age = new QHBoxLayout;
    age->addWidget(DisplayLast);
    age->addWidget(Number);
    age->addWidget(Unit);
    // Kind boxes stay at the left; action and age controls keep to the right edge.
    auto* filterLayout = new QGridLayout(filter);
    filterLayout->addWidget(Errors, 0, 0);
    filterLayout->addWidget(User, 1, 0);
    filterLayout->addWidget(Scheduled, 2, 0);
    filterLayout->setColumnStretch(1, 1);
    filterLayout->addWidget(Backup, 0, 2);
    filterLayout->addWidget(Restore, 1, 2);
    filterLayout->addLayout(age, 2, 2);

    QGroupBox* events = MakeGroup(this, tr("Events"), QStringLiteral("logEventsGroup"));
    List = new CSortListCtrl(events);
    List->setObjectName(QStringLiteral("logList"));
    List->setAccessibleName(tr("Events"));
    List->setHeaderLabels({tr("Date"), tr("Message")});
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->header()->setSectionsMovable(true);
    List->header()->setStretchLastSection(false);
    List->SetGridLines(Context().Settings.GridlinesList);
    List->SetInfoTips(true);
    List->SetImages({IconResource(IconId::LogUser), IconResource(IconId::LogScheduled),
                     IconResource(IconId::LogError)});
    auto* eventsLayout = new QVBoxLayout(events);
    eventsLayout->addWidget(List);

    // Says what was not shown; hidden while it has nothing to say.
    StatusText = new QLabel(this);
    StatusText->setObjectName(QStringLiteral("status"));
    StatusText->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    StatusText->setFocusPolicy(Qt::TabFocus);
    StatusText->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StatusText);
    buttons->addStretch(1);
    buttons->addWidget(OkCancelRow(this, RowButtons::OkOnly));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter);
    layout->addWidget(events, 1);
    layout->addLayout(buttons);
    SetResizable(true);
    resize(DialogUnits(347, 298));

    // The controls are set before the signals are connected, so filling them does not start a read
    // before the window is shown.
    ShowFilter();
    // On every change of state, whether clicked, typed or set by an assistive tool.
    for (QCheckBox* box : {Errors, User, Scheduled, Backup, Restore})
        connect(box, &QCheckBox::toggled, this, &CViewLogDlg::Refresh);
    connect(DisplayLast, &QCheckBox::toggled, this, &CViewLogDlg::OnDisplayLast);
    // activated fires only on a choice by the person, so setCurrentIndex in ShowFilter does not
    // trigger Refresh.
    connect(Number, &QComboBox::activated, this, &CViewLogDlg::Refresh);
    connect(Unit, &QComboBox::activated, this, &CViewLogDlg::Refresh);
}

CViewLogDlg::~CViewLogDlg() {
    // Stops a running read so no queued rows arrive after the window's members are gone.
    StopRead();
}

void CViewLogDlg::LoadFilter() {
    CRegistryKey key(Context().Registry);
    key.Open(HKey::CurrentUser, "%s", FilterKey().c_str());
    auto read = [&key](const char* name, std::uint32_t def) {
        std::uint32_t value = def;
        key.ReadDword(name, value, def);
        return value;
    };
    Values.Error = read("Error", 1) != 0;
    Values.User = read("User", 1) != 0;
    Values.Scheduled = read("Scheduled", 1) != 0;
    Values.Backup = read("Backup", 1) != 0;
    Values.Restore = read("Restore", 1) != 0;
    Values.Display = read("Display", 0) != 0;
    // Indexes the lists do not have fall back to the defaults.
    const std::uint32_t number = read("Number", 6);
    const std::uint32_t unit = read("Unit", 1);
    // Number must be an index from 0 to 29 and Unit from 0 to 3; for example, a stored Number of
    // 30 falls back to 6.
    Values.Number = number < 30 ? static_cast<int>(number) : 6;
    Values.Unit = unit < 4 ? static_cast<int>(unit) : 1;
}

void CViewLogDlg::SaveFilter() {
    CRegistryKey key(Context().Registry);
    // If the key cannot be created, nothing is saved and no message is shown.
    if (key.Create(HKey::CurrentUser, "%s", FilterKey().c_str()) != kErrorSuccess)
        return;
    key.WriteDword("Error", Values.Error);
    key.WriteDword("User", Values.User);
    key.WriteDword("Scheduled", Values.Scheduled);
    key.WriteDword("Backup", Values.Backup);
    key.WriteDword("Restore", Values.Restore);
    key.WriteDword("Display", Values.Display);
    key.WriteDword("Number", static_cast<std::uint32_t>(Values.Number));
    key.WriteDword("Unit", static_cast<std::uint32_t>(Values.Unit));
}

void CViewLogDlg::ShowFilter() {
    Errors->setChecked(Values.Error);
    User->setChecked(Values.User);
    Scheduled->setChecked(Values.Scheduled);
    Backup->setChecked(Values.Backup);
    Restore->setChecked(Values.Restore);
    DisplayLast->setChecked(Values.Display);
    Number->setCurrentIndex(Values.Number);
    Unit->setCurrentIndex(Values.Unit);
    Number->setEnabled(Values.Display);
    Unit->setEnabled(Values.Display);
}

void CViewLogDlg::TakeFilter() {
    Values.Error = Errors->isChecked();
    Values.User = User->isChecked();
    Values.Scheduled = Scheduled->isChecked();
    Values.Backup = Backup->isChecked();
    Values.Restore = Restore->isChecked();
    Values.Display = DisplayLast->isChecked();
    Values.Number = Number->currentIndex();
    Values.Unit = Unit->currentIndex();
}

void CViewLogDlg::setVisible(bool visible) {
    // Hiding, any call after the first, and any call while logging is on all go straight to the
    // base class. Only the first show with logging off takes the path below.
    if (!visible || Started || Context().Settings.LogActivate) {
        CMyDialog::setVisible(visible);
        return;
    }
    // Setting Started lets the reject below pass through, and it stops showEvent from setting up
    // the list.
    Started = true;
    // Over the window that opened this one, which has a place on the screen; this one has none.
    QWidget* owner = parentWidget() ? parentWidget() : this;
    OpenMessage(owner, Text(TextId::LogNotActive), QMessageBox::Information, QMessageBox::Ok,
                [window = QPointer<CViewLogDlg>(this)](QMessageBox::StandardButton) {
                    if (window)
                        window->reject();
                });
}

void CViewLogDlg::showEvent(QShowEvent* event) {
    CMyDialog::showEvent(event);
    // Setup runs once, on a show the program made; spontaneous shows from the window system are
    // skipped.
    if (Started || event->spontaneous())
        return;
    Started = true;
    SetupList();
    RestoreWindowPlacement(true, true, FilterKey());
    Refresh();
}

// Once the layout has given the list its size: the columns grow from there.
void CViewLogDlg::SetupList() {
    SetDesignSize(kDesignWidth, kDesignHeight);
    List->setColumnWidth(0, static_cast<int>(kDateWidth * ScaleX()));
    List->setColumnWidth(1, static_cast<int>(kMessageWidth * ScaleX()));
    List->SetupColumns({SortNumber, SortText});
    List->SetColumnAutoWidth(1, 100);
    List->Sort(0, 0);
}

void CViewLogDlg::OnDisplayLast() {
    Number->setEnabled(DisplayLast->isChecked());
    Unit->setEnabled(DisplayLast->isChecked());
    Refresh();
}

void CViewLogDlg::Refresh() {
    // A filter change made while a read runs, or while the window closes, is ignored.
    if (Reading() || Closing)
        return;
    TakeFilter();
    ShowStatus({});
    // Redrawing stays off until FinishRead or StopRead turns it back on, so the rows appended
    // batch by batch are not drawn one at a time.
    List->SetRedraw(false);
    List->DeleteAllRows();
    ErrorFlag = false;
    ErrorText.clear();
    // The wait dialog below is given this flag; FinishRead and StopRead set it back to 0.
    ReadingFlag.store(1);
    const std::string path = Context().Settings.LogFileName.Get();
    // The path, filter and time are copied into the thread's lambda so the reading thread never
    // touches the window's members.
    const CLogFilter filter = Values;
    const std::int64_t now = Clock();
    // `this` is only used by the posted calls, which run on the window's thread while the
    // window lives and this read has not been stopped.
    Read.Start(
        [this, path, filter, now](std::stop_token stop, const CBackgroundWork::CPost& postCall) {
            SetThreadBelowNormalPriority();
            // Each posted call owns its own batch, and post starts a fresh vector, so the thread
            // never fills the vector the window is reading. For example, 1300 accepted entries
            // arrive as batches of 512, 512 and 276, followed by FinishRead.
            auto batch = std::make_shared<std::vector<CLogRow>>();
            auto post = [&] {
                postCall([this, batch] { AppendRows(*batch); });
                batch = std::make_shared<std::vector<CLogRow>>();
            };
            const CLogReadResult result = ReadLogFile(path, now, [&](const CLogEntry& entry) {
                if (filter.Accepts(entry, now)) {
                    batch->push_back(MakeRow(entry));
                    if (batch->size() == kBatchRows)
                        post();
                }
                // The callback's return value says whether to go on, so a stop request ends the
                // read at the next line.
                return !stop.stop_requested();
            });
            if (!batch->empty())
                post();
            // Queued after the last rows, so the window sorts a complete list.
            postCall([this, result] { FinishRead(result); });
        });
    auto* wait =
        new CWaitDlg(Context(), Text(TextId::CreatingListItems), ReadingFlag, nullptr, this);
    wait->setAttribute(Qt::WA_DeleteOnClose);
    wait->setWindowModality(Qt::WindowModal);
    // OnWaitFinished decides what happens when the wait dialog closes: a cancel stops the read and
    // closes the log window.
    connect(wait, &QDialog::finished, this, &CViewLogDlg::OnWaitFinished);
    Waiting = wait;
    wait->open();
}

void CViewLogDlg::AppendRows(const std::vector<CLogRow>& rows) {
    for (const CLogRow& row : rows) {
        const int index = List->AppendRow({row.Date, row.Message}, row.Image);
        // Column 0 sorts by the numeric key, matching SortNumber in SetupList; column 1 sorts by
        // the message text.
        List->SetNumber(index, 0, static_cast<std::int64_t>(row.Key));
        List->SetText(index, 1, row.Message);
    }
}

void CViewLogDlg::FinishRead(const CLogReadResult& result) {
    const LogReadStatus status = result.Status;
    // A read that was stopped is not treated as an error; any other status besides Ok sets the
    // error shown after the wait dialog closes.
    if (status != LogReadStatus::Ok && status != LogReadStatus::Stopped) {
        ErrorFlag = true;
        ErrorText = QString::fromStdString(LogReadStatusText(status));
    }
    // Only a complete read is sorted and reports how many damaged lines it skipped.
    if (status == LogReadStatus::Ok) {
        List->Sort(-1, List->SortAscending());
        ShowStatus(DamagedText(result.Damaged));
    }
    List->SetRedraw(true);
    ReadingFlag.store(0);
}

void CViewLogDlg::ShowStatus(const QString& text) {
    StatusText->setText(text);
    // Read out by screen readers as the label's name.
    StatusText->setAccessibleName(text);
    StatusText->setVisible(!text.isEmpty());
}

void CViewLogDlg::StopRead() {
    // Rows still queued are dropped; the thread ends at its next line.
    Read.Stop();
    List->SetRedraw(true);
    ReadingFlag.store(0);
}

void CViewLogDlg::OnWaitFinished(int result) {
    Waiting = nullptr;
    // A rejected wait means the person cancelled the read, so the read stops and the log window
    // closes too.
    if (result == QDialog::Rejected) {
        StopRead();
        reject();
        return;
    }
    // If the read failed, its message is shown and the window closes once it is answered.
    if (ErrorFlag)
        OpenMessage(this, ErrorText, QMessageBox::Critical, QMessageBox::Ok,
                    [this](QMessageBox::StandardButton) { reject(); });
}

void CViewLogDlg::done(int result) {
    // Set first, so a signal that arrives while closing cannot start a new read through Refresh.
    Closing = true;
    if (Reading())
        StopRead();
    if (QDialog* wait = Waiting) {
        Waiting = nullptr;
        // Disconnecting before close keeps OnWaitFinished from running in the middle of done and
        // stopping or rejecting again.
        wait->disconnect(this);
        wait->close();
    }
    // When logging is off, the window was never set up, so neither the filter nor the placement is
    // written.
    if (Started && Context().Settings.LogActivate) {
        SaveFilter();
        SaveWindowPlacement(true, true, FilterKey());
    }
    CMyDialog::done(result);
}

} // namespace corvane::gui
