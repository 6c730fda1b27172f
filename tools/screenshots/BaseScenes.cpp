// Scenes of the shared controls: a sorted list with its shaded sort column and indicator, an
// empty list with its text, a history combo box and an image combo box, in one sample window.
#include "Scene.h"

#include "gui/Resources.h"
#include "gui/base/HistoryComboBox.h"
#include "gui/base/ImageComboBox.h"
#include "gui/base/MyDialog.h"
#include "gui/base/SortListCtrl.h"
#include "settings/RegistryKey.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace corvane::screenshots {
namespace {

using gui::CSortListCtrl;

// SharedControls writes under this key, and the history combo box's LoadHistory reads it back, so
// both must use this one text.
const std::string kHistoryKey = "Software\\Marrowfield\\Corvane\\Settings\\Add Folder\\Include";

gui::CSortListCtrl* SortedList(QWidget* parent) {
    auto* list = new CSortListCtrl(parent);
    list->setAccessibleName("Files");
    list->setHeaderLabels({"Name", "Size", "Modified"});
    // One sort type per header label: text for Name, numbers for Size and Modified.
    list->SetupColumns({gui::SortText, gui::SortNumber, gui::SortNumber});
    list->setColumnWidth(0, 190);
    list->setColumnWidth(1, 80);
    list->setColumnWidth(2, 130);
    // The Size header is right-aligned to match the size cells aligned in the loop below.
    list->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    list->SetImages({gui::IconResource(gui::IconId::File)});
    list->SetGridLines(true);
    struct Row {
        const char* Name;
        std::int64_t Size;
        const char* Shown;
        std::int64_t Time;
        const char* When;
    };
    const Row rows[] = {
        {"report.odt", 48213, "47.1 KB", 1781000000, "2026-06-09 12:53"},
        {"Budget 2026.ods", 1203456, "1.15 MB", 1780000000, "2026-05-28 23:06"},
        {"notes.txt", 912, "912 bytes", 1782000000, "2026-06-21 02:40"},
        {"photo-0041.jpg", 3567812, "3.40 MB", 1779000000, "2026-05-17 09:20"},
        {"archive.tar", 10485760, "10.0 MB", 1777000000, "2026-04-24 04:26"},
    };
    for (const Row& row : rows) {
        // AppendRow shows the formatted texts, such as "47.1 KB". The SetText and SetNumber calls
        // then give each column its raw name, byte count or time, so the Size column has 912 and
        // 48213 to compare instead of their shown texts.
        list->AppendRow({row.Name, row.Shown, row.When}, 0);
        // RowCount() - 1 is the row just appended.
        list->Row(list->RowCount() - 1)->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        list->SetText(-1, 0, row.Name);
        list->SetNumber(-1, 1, row.Size);
        list->SetNumber(-1, 2, row.Time);
    }
    // Column 1 is Size, and the order chosen here must match the label placed above the list.
    list->Sort(1, 0);
    list->setCurrentItem(list->Row(1));
    return list;
}

QWidget* SharedControls(CSceneContext& scene) {
    {
        // The braces end reg's life before any dialog is built. Before that, it writes four
        // history values, Include0 to Include3, under kHistoryKey.
        CRegistryKey reg(scene.Window.Registry);
        reg.Create(HKey::CurrentUser, "%s", kHistoryKey.c_str());
        int i = 0;
        for (const char* mask : {"*.*", "*.doc;*.odt", "*.jpg;*.png", ""})
            reg.WriteString("Include" + std::to_string(i++), mask);
    }
    auto* dialog = new gui::CMyDialog(scene.Window);
    dialog->setWindowTitle("Shared Controls");
    auto* grid = new QGridLayout(dialog);

    grid->addWidget(new QLabel("Sorted by size, descending:"), 0, 0);
    // The list is parented to the dialog, which then owns it together with its rows.
    grid->addWidget(SortedList(dialog), 1, 0);

    grid->addWidget(new QLabel("An empty list:"), 0, 1);
    auto* empty = new CSortListCtrl(dialog);
    empty->setAccessibleName("Empty list");
    empty->setHeaderLabels({"Date", "Event"});
    empty->SetupColumns({gui::SortNumber, gui::SortText});
    // No rows are ever added to this list, so it shows this empty text.
    empty->SetEmptyText("There are no events to show in this view.");
    empty->setMinimumWidth(220);
    grid->addWidget(empty, 1, 1);

    auto* form = new QFormLayout;
    auto* history = new gui::CHistoryComboBox(scene.Window.Registry, dialog);
    history->SetSorted(true);
    history->LoadHistory("Include", kHistoryKey);
    // This is set after LoadHistory, so the edit field shows "*.odt" rather than whatever loading
    // left there.
    history->setEditText("*.odt");
    auto* historyLabel = new QLabel("Include Files", dialog);
    // The buddy link gives the combo box a Label relation to this text, the relation the
    // accessibility audit inspects.
    historyLabel->setBuddy(history);
    form->addRow(historyLabel, history);

    auto* sets = new gui::CImageComboBox(dialog);
    sets->SetImages(
        {gui::IconResource(gui::IconId::Set), gui::IconResource(gui::IconId::ScheduledSet)});
    sets->AddItem("Documents and Mail", 1, 1);
    sets->AddItem("Photos", 0, 0);
    sets->setCurrentIndex(0);
    auto* setsLabel = new QLabel("Backup set", dialog);
    setsLabel->setBuddy(sets);
    form->addRow(setsLabel, sets);
    // The form spans both columns of row 2. The 2:1 stretches give the sorted list twice the spare
    // width of the empty one.
    grid->addLayout(form, 2, 0, 1, 2);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    dialog->resize(760, 330);
    return dialog;
}

const CSceneRegistration kShared("shared-controls", SharedControls, 150, /*programWindow=*/false);

} // namespace
} // namespace corvane::screenshots
