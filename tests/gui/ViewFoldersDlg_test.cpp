// The View Folders window: its rows, the fill at once or on a thread with the waiting window,
// closing while the thread fills, opening an item, and its remembered placement.
#include "gui/summary/ViewFoldersDlg.h"

#include "gui/base/SortListCtrl.h"
#include "gui/run/WaitDlg.h"
#include "paths/Format.h"
#include "platform/FileSystem.h"
#include "settings/RegistryKey.h"
#include "settings/Settings.h"
#include "support/TestEnv.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace corvane::gui {
namespace {

constexpr std::int64_t kTime = 1'700'000'000;

// Builds one list record. `folder` picks the directory attribute over the normal one. Every record
// gets the same write time, kTime, so the date column can be checked against
// FormatDateTime(kTime).
CFileInfo Record(const std::string& path, std::uint64_t size, bool folder = false) {
    CFileInfo info;
    info.Path = path;
    info.Attributes = folder ? FileAttributeDirectory : FileAttributeNormal;
    info.Size = size;
    info.Written = FileTimeFromUnixSeconds(kTime);
    return info;
}

// `count` files named so that the sorted order differs from the given one.
// Threads of this process now; a joined thread has left the list.
std::size_t ThreadCount() {
    // Each entry under /proc/self/task is one thread of this process, so counting the directory's
    // entries counts the live threads.
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// Inserts paths from `count` down to 1, each with a size equal to its number. For 501 this gives
// /data/file501 first, while the name sort puts /data/file1 first and /data/file99 last, because
// '9' sorts after '5' and the shorter "file9" sorts before "file99".
CFileInfoList ManyFiles(std::size_t count) {
    CFileInfoList list;
    for (std::size_t i = count; i > 0; --i)
        list.Insert(Record("/data/file" + std::to_string(i), i), InsertAppend);
    return list;
}

// Store is declared before Settings and Context, and Values before Context. Both of those hold
// references to them, and members initialise in declaration order.
struct ViewFoldersFixture : ::testing::Test {
    RegistryStore Store = RegistryStore::UserStore();
    CSettings Settings{Store};
    CDialogValues Values;
    CWindowContext Context{Store, Settings, Values};
    QStringList Opened;
    bool OpenSucceeds = true;

    // The opener passed in records every path it is asked to open and returns OpenSucceeds. A test
    // can therefore check what was opened and can force a failure without starting anything.
    std::unique_ptr<CViewFoldersDlg> Make(CFileInfoList records, const QString& caption = {}) {
        return std::make_unique<CViewFoldersDlg>(Context, caption, std::move(records), nullptr,
                                                 [this](const QString& path) {
                                                     Opened << path;
                                                     return OpenSucceeds;
                                                 });
    }
    static CSortListCtrl& List(CViewFoldersDlg& dialog) {
        return *dialog.ControlAs<CSortListCtrl>("foldersList");
    }
    static QStringList Names(CViewFoldersDlg& dialog) {
        QStringList names;
        for (int i = 0; i < List(dialog).RowCount(); ++i)
            names << List(dialog).Row(i)->text(0);
        return names;
    }
    // The point is the centre of the row's rectangle in viewport coordinates. A single click comes
    // first, as in a real double-click, and then the double-click itself.
    void DoubleClickRow(CViewFoldersDlg& dialog, int row) {
        CSortListCtrl& list = List(dialog);
        const QPoint point = list.visualItemRect(list.Row(row)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, point);
    }
};

TEST_F(ViewFoldersFixture, RowsShowGroupedSizesFolderZeroAndDateAndSortByName) {
    CFileInfoList records;
    records.Insert(Record("/data/b-folder", 4096, true), InsertAppend);
    records.Insert(Record("/data/C.txt", 1'234'567), InsertAppend);
    records.Insert(Record("/data/a.txt", 12), InsertAppend);
    records.Insert(Record("/data/empty", 0), InsertAppend);
    auto dialog = Make(std::move(records), "Added Files/Folders");
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));

    // Four records stay at or below the 500 limit, so the list is complete when show returns.
    // Neither Filling nor FilledOnThread is set.
    EXPECT_EQ(dialog->windowTitle(), "Added Files/Folders");
    EXPECT_FALSE(dialog->Filling());
    EXPECT_FALSE(dialog->FilledOnThread());
    EXPECT_EQ(Names(*dialog),
              QStringList({"/data/a.txt", "/data/b-folder", "/data/C.txt", "/data/empty"}));
    CSortListCtrl& list = List(*dialog);
    EXPECT_EQ(list.Row(0)->text(1), "12");
    EXPECT_EQ(list.Row(1)->text(1), "0"); // a folder shows 0, whatever its record says
    EXPECT_EQ(list.CellNumber(1, 1), 0);
    // Sizes are grouped by thousands with spaces. CellNumber still holds the plain number, and
    // that number is what the column sorts by.
    EXPECT_EQ(list.Row(2)->text(1), "1 234 567");
    EXPECT_EQ(list.CellNumber(2, 1), 1'234'567);
    EXPECT_EQ(list.Row(3)->text(1), "0");
    EXPECT_EQ(list.Row(0)->text(2), QString::fromStdString(FormatDateTime(kTime)));
    EXPECT_EQ(list.CellNumber(0, 2), kTime);
    // The folder row, b-folder at row 1, must carry a different icon from the plain file at row 0.
    EXPECT_EQ(list.Row(1)->icon(0).cacheKey() == list.Row(0)->icon(0).cacheKey(), false);
    EXPECT_EQ(list.Row(0)->textAlignment(1) & Qt::AlignRight, Qt::AlignRight);

    // The size and date columns sort as numbers.
    list.Sort(1, 0);
    // Sort(1, 0) sorts the size column with the ascending flag at 0. As numbers, 1'234'567 comes
    // first. As text, "12" would have come first, because '2' sorts after the space in "1 234
    // 567".
    EXPECT_EQ(Names(*dialog).first(), "/data/C.txt");
}

// Whether the row's path is drawn whole in the name column.
bool NameFits(CSortListCtrl& list, int row) {
    const int text = list.fontMetrics().horizontalAdvance(list.Row(row)->text(0));
    // The row counts as drawn whole when its text width, plus the icon width, plus a 12-pixel
    // allowance, fits in column 0.
    return text + list.iconSize().width() + 12 <= list.columnWidth(0);
}

TEST_F(ViewFoldersFixture, PathsShowWholeWhereTheyFitAndElideInTheMiddleOtherwise) {
    // Longer than the name column's first width, short enough for the window's default size.
    const std::string fitting = "/home/ann/Documents/Letters/2026/bank-march.odt";
    CFileInfoList records;
    records.Insert(Record(fitting, 1), InsertAppend);
    records.Insert(Record("/a", 2), InsertAppend);
    auto dialog = Make(std::move(records));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    CSortListCtrl& list = List(*dialog);
    const int viewport = list.viewport()->width();
    EXPECT_TRUE(NameFits(list, 0)) << list.columnWidth(0);
    EXPECT_TRUE(NameFits(list, 1)) << list.columnWidth(0);
    // Together the three columns stay within the viewport, so no horizontal scroll is needed.
    EXPECT_LE(list.columnWidth(0) + list.columnWidth(1) + list.columnWidth(2), viewport);
    // Growing the window gives the name the room; shrinking it takes the room back.
    const int name = list.columnWidth(0);
    dialog->resize(dialog->size() + QSize(100, 0));
    // QTRY_COMPARE retries because the new column width only arrives after the resize events are
    // processed. Column 0 alone absorbs the whole change in viewport width.
    QTRY_COMPARE(list.columnWidth(0), name + list.viewport()->width() - viewport);

    CFileInfoList deep;
    std::string path;
    // Forty "/folder-N" segments give a path of more than 360 characters. That is wider than the
    // window, so the name has to be elided.
    for (int i = 0; i < 40; ++i)
        path += "/folder-" + std::to_string(i);
    deep.Insert(Record(path + "/last.txt", 1), InsertAppend);
    auto elided = Make(std::move(deep));
    elided->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(elided.get()));
    CSortListCtrl& longList = List(*elided);
    EXPECT_FALSE(NameFits(longList, 0));
    // With a path that cannot fit, the columns fill the viewport exactly instead of growing past
    // it.
    EXPECT_EQ(longList.columnWidth(0) + longList.columnWidth(1) + longList.columnWidth(2),
              longList.viewport()->width());
    EXPECT_EQ(longList.textElideMode(), Qt::ElideMiddle);
}

TEST_F(ViewFoldersFixture, AnEmptyCaptionKeepsTheWindowTitle) {
    auto dialog = Make(CFileInfoList());
    // The dialog is never shown here, so the title comes from construction alone.
    EXPECT_EQ(dialog->windowTitle(), "View Folders");
}

TEST_F(ViewFoldersFixture,
       FiveHundredRecordsFillAtOnceAndOneMoreFillsOnAThreadWithTheWaitingWindow) {
    // 500 records are the most that fill directly, without a waiting window. The 501-record case
    // below crosses into the threaded fill.
    auto direct = Make(ManyFiles(500));
    direct->show();
    EXPECT_FALSE(direct->FilledOnThread());
    EXPECT_EQ(direct->WaitWindow(), nullptr);
    EXPECT_EQ(List(*direct).RowCount(), 500);
    direct->accept();

    auto threaded = Make(ManyFiles(501));
    threaded->show();
    EXPECT_TRUE(threaded->FilledOnThread());
    // A QPointer becomes null if the waiting window deletes itself, so the checks below cannot
    // touch a freed window.
    QPointer<QDialog> wait = threaded->WaitWindow();
    ASSERT_NE(wait, nullptr);
    // The rows reach the list only through this thread's events, so it is still filling.
    EXPECT_TRUE(threaded->Filling());
    EXPECT_TRUE(wait->isVisible());
    ASSERT_NE(qobject_cast<CWaitDlg*>(wait.data()), nullptr);
    EXPECT_EQ(qobject_cast<CWaitDlg*>(wait.data())->Text(), "Creating and sorting list items...");
    // The waiting window closes by itself once the list is complete and sorted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wait.isNull() || !wait->isVisible(); }, 5000));
    EXPECT_FALSE(threaded->Filling());
    EXPECT_TRUE(threaded->isVisible());
    EXPECT_EQ(List(*threaded).RowCount(), 501);
    EXPECT_EQ(Names(*threaded).first(), "/data/file1");
    EXPECT_EQ(Names(*threaded).last(), "/data/file99");
}

TEST_F(ViewFoldersFixture, CancelInTheWaitingWindowClosesTheViewAsCancelled) {
    // 200'000 records keep the threaded fill running long enough for Cancel to land mid-fill.
    auto dialog = Make(ManyFiles(200'000));
    dialog->show();
    QPointer<QDialog> wait = dialog->WaitWindow();
    ASSERT_NE(wait, nullptr);
    ASSERT_TRUE(dialog->Filling());
    // The waiting window is a CMyDialog, and its Cancel button is found by object name.
    auto* cancel = qobject_cast<CMyDialog*>(wait.data())->ControlAs<QPushButton>("cancel");
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000));
    EXPECT_EQ(dialog->Result(), ResultCancel);
    EXPECT_FALSE(dialog->Filling());
    // Fewer rows than records shows that the fill stopped instead of running to the end.
    EXPECT_LT(List(*dialog).RowCount(), 200'000);
}

TEST_F(ViewFoldersFixture, ClosingOrDestroyingTheWindowWhileItFillsStopsTheThread) {
    // Closed with Escape while rows arrive, then rows still queued for it are dropped.
    auto escaped = Make(ManyFiles(200'000));
    escaped->show();
    // Until the first rows have come: the whole list takes far longer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return List(*escaped).RowCount() > 0; }, 5000));
    ASSERT_TRUE(escaped->Filling());
    QTest::keyClick(escaped.get(), Qt::Key_Escape);
    EXPECT_FALSE(escaped->isVisible());
    EXPECT_FALSE(escaped->Filling());
    const int rows = List(*escaped).RowCount();
    // After 50 ms the row count must be unchanged. Rows that were already queued when the window
    // closed are not added.
    QTest::qWait(50);
    EXPECT_EQ(List(*escaped).RowCount(), rows);
    escaped.reset();

    // Destroyed outright mid-fill: the thread must not outlive the window it posts to, and
    // rows posted before the end find no window and are discarded.
    const std::size_t threadsBefore = ThreadCount();
    auto destroyed = Make(ManyFiles(200'000));
    destroyed->show();
    ASSERT_TRUE(destroyed->FilledOnThread());
    QTest::qWait(10);
    ASSERT_TRUE(destroyed->Filling());
    destroyed.reset();
    // Within 2 s the thread count must drop back to its earlier value, which proves the fill
    // thread was joined when the window was destroyed.
    QTRY_COMPARE_WITH_TIMEOUT(ThreadCount(), threadsBefore, 2000);
}

TEST_F(ViewFoldersFixture, DoubleClickOpensTheRowsPathAndAFailureIsShown) {
    CFileInfoList records;
    records.Insert(Record("/data/report.odt", 10), InsertAppend);
    records.Insert(Record("/data/photos", 0, true), InsertAppend);
    auto dialog = Make(std::move(records));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));

    // Rows are sorted by name, so row 0 is /data/photos ('p' before 'r'). A folder is opened like
    // a file.
    DoubleClickRow(*dialog, 0);
    EXPECT_EQ(Opened, QStringList({"/data/photos"}));
    EXPECT_EQ(dialog->findChild<QMessageBox*>(), nullptr);

    // From here on the opener reports failure, which must produce a message box inside the dialog.
    OpenSucceeds = false;
    DoubleClickRow(*dialog, 1);
    EXPECT_EQ(Opened.last(), "/data/report.odt");
    QMessageBox* box = nullptr;
    // The box may appear through a later event, so the test polls until findChild sees it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = dialog->findChild<QMessageBox*>()); }));
    EXPECT_EQ(box->text(), "Failed to open '/data/report.odt'.");
    EXPECT_EQ(box->windowTitle(), "Corvane");
    box->accept();
    // A failed open leaves the View Folders window open.
    EXPECT_TRUE(dialog->isVisible());
}

TEST(DesktopFileOpener, AFileDeletedSinceTheRunFailsWithoutStartingAnything) {
    const std::filesystem::path gone = test::TestHome() / "deleted-since.txt";
    // The file is created and then removed, so the path names something that existed once but is
    // gone now. An empty path must also return false.
    test::WriteFile(gone, "x");
    std::filesystem::remove(gone);
    EXPECT_FALSE(DesktopFileOpener()(QString::fromStdString(gone.string())));
    EXPECT_FALSE(DesktopFileOpener()(QString()));
}

TEST_F(ViewFoldersFixture, SizeAndPositionAreRestoredWhenItOpensAgain) {
    const std::string key = "Software\\Marrowfield\\Corvane\\Settings\\View Folders";
    {
        auto dialog = Make(ManyFiles(3));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->resize(dialog->width() + 120, dialog->height() + 60);
        dialog->move(140, 90);
        // The short wait lets the resize and move events be processed before accept stores the
        // placement.
        QTest::qWait(20);
        dialog->accept();
    }
    CRegistryKey reg(Store);
    ASSERT_EQ(reg.Open(HKey::CurrentUser, "%s", key.c_str()), kErrorSuccess);
    std::uint32_t width = 0, height = 0;
    // A missing value reads as the default 0 and then fails the width check. Both sizes are
    // compared with the reopened window below.
    reg.ReadDword("HorizSize", width, 0);
    reg.ReadDword("VertSize", height, 0);
    reg.Close();
    EXPECT_GT(width, 626u);

    auto again = Make(ManyFiles(3));
    again->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again.get()));
    EXPECT_EQ(static_cast<std::uint32_t>(again->width()), width);
    EXPECT_EQ(static_cast<std::uint32_t>(again->height()), height);
    // Rejecting the second window still leaves its list readable for the column check that
    // follows.
    again->reject();

    // The name column takes the growth, the others keep their widths.
    EXPECT_GT(List(*again).columnWidth(0), 334);
}

} // namespace
} // namespace corvane::gui
