// The View Log window: the filter boxes, the age filter, the order of the rows, damaged lines
// and their count, the files it cannot show, cancelling the read, and the filter kept in the
// registry between two openings.
#include "gui/log/ViewLogDlg.h"

#include "gui/base/SortListCtrl.h"
#include "paths/Format.h"
#include "settings/RegistryKey.h"
#include "support/MessageBoxes.h"
#include "support/ModalSteps.h"
#include "support/TestEnv.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace corvane::gui {
namespace {

constexpr std::int64_t kNow = 1'765'000'000;
constexpr const char* kHeader = "Corvane [LOGVERSION 002]\r\n-\r\n";

std::string Line(std::int64_t seconds, int ticks, int kind, int action, const char* message) {
    return FormatText("%lld.%d\t%d\t%d\t%s\r\n", static_cast<long long>(seconds), ticks, kind,
                      action, message);
}

// One entry of every kind and action, named after them ("k2a1" is an error of a restore).
std::string EveryKindLog() {
    std::string log = kHeader;
    int n = 0;
    for (int kind = 0; kind <= 3; ++kind)
        for (int action = 0; action <= 1; ++action)
            log +=
                Line(kNow - 100 + n++, 0, kind, action, FormatText("k%da%d", kind, action).c_str());
    return log;
}

struct ViewLogTest : test::WindowFixture {
    std::filesystem::path Dir = test::TestHome() / "viewlog";
    std::filesystem::path LogPath = Dir / "corvane.log";
    std::unique_ptr<CViewLogDlg> Window;

    void SetUp() override {
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        Settings.LogActivate = true;
        Settings.LogFileName = LogPath.string();
    }
    void TearDown() override {
        Window.reset();
        std::filesystem::remove_all(Dir);
    }

    void WriteLog(const std::string& text) { test::WriteFile(LogPath, text); }

    // Opens the window and waits until its list is filled.
    CViewLogDlg& Open() {
        Window = std::make_unique<CViewLogDlg>(Context);
        Window->SetClock([] { return kNow; });
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        WaitFilled();
        return *Window;
    }
    void WaitFilled() {
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return !Window->Reading() && !Window->WaitWindow(); }, 10000));
    }
    // Opens the window on a file it cannot show: the text of its message, after which the
    // window has closed.
    QString OpenExpectingMessage() {
        Window = std::make_unique<CViewLogDlg>(Context);
        Window->show();
        QMessageBox* box = test::WaitForMessageBox(Window.get(), 5000);
        if (!box)
            return QStringLiteral("(no message)");
        const QString text = box->text();
        EXPECT_EQ(box->icon(),
                  Settings.LogActivate ? QMessageBox::Critical : QMessageBox::Information);
        test::ClickButton(box, QStringLiteral("OK"));
        (void)QTest::qWaitFor([this] { return !Window->isVisible(); }, 3000);
        EXPECT_FALSE(Window->isVisible());
        EXPECT_EQ(Window->Result(), ResultCancel);
        return text;
    }

    CSortListCtrl& List() { return *Window->ControlAs<CSortListCtrl>("logList"); }
    QLabel& Status() { return *Window->findChild<QLabel*>(QStringLiteral("status")); }
    QStringList Messages() {
        QStringList messages;
        for (int row = 0; row < List().RowCount(); ++row)
            messages << List().Row(row)->text(1);
        return messages;
    }
    // The state changes without a click, as an assistive tool's Toggle action does it: the
    // window must follow the state, not the mouse.
    void Click(const char* name) {
        auto* box = Window->ControlAs<QCheckBox>(name);
        box->setChecked(!box->isChecked());
        WaitFilled();
    }
    void Choose(const char* name, int index) {
        auto* combo = Window->ControlAs<QComboBox>(name);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        WaitFilled();
    }
};

TEST_F(ViewLogTest, EachKindAndActionBoxHidesItsEntries) {
    struct Case {
        const char* Box;
        QStringList Shown;
    };
    const Case cases[] = {
        {"logUser", {"k3a1", "k3a0", "k2a1", "k2a0", "k1a1", "k1a0"}},
        {"logScheduled", {"k3a1", "k3a0", "k2a1", "k2a0", "k0a1", "k0a0"}},
        {"logErrors", {"k3a1", "k3a0", "k1a1", "k1a0", "k0a1", "k0a0"}},
        {"logBackup", {"k3a1", "k2a1", "k1a1", "k0a1"}},
        {"logRestore", {"k3a0", "k2a0", "k1a0", "k0a0"}},
    };
    WriteLog(EveryKindLog());
    Open();
    EXPECT_EQ(List().RowCount(), 8);
    for (const Case& c : cases) {
        Click(c.Box);
        EXPECT_EQ(Messages(), c.Shown) << c.Box;
        Click(c.Box);
        EXPECT_EQ(List().RowCount(), 8);
    }
    // All three kind boxes cleared: only the kind no box stands for stays.
    Click("logUser");
    Click("logScheduled");
    Click("logErrors");
    EXPECT_EQ(Messages(), QStringList({"k3a1", "k3a0"}));
}

TEST_F(ViewLogTest, DisplayLastEnablesItsListsAndLimitsTheAge) {
    WriteLog(std::string(kHeader) + Line(kNow - 61 * 60, 0, 0, 0, "61 minutes") +
             Line(kNow - 59 * 60, 0, 0, 0, "59 minutes") +
             Line(kNow - 2 * 86400 + 1, 0, 1, 0, "two days"));
    Open();
    auto* number = Window->ControlAs<QComboBox>("logNumber");
    auto* unit = Window->ControlAs<QComboBox>("logUnit");
    EXPECT_FALSE(number->isEnabled());
    EXPECT_FALSE(unit->isEnabled());
    EXPECT_EQ(number->count(), 30);
    EXPECT_EQ(number->currentText(), "7");
    EXPECT_EQ(unit->currentText(), "days");
    EXPECT_EQ(List().RowCount(), 3);

    Click("logDisplayLast");
    EXPECT_TRUE(number->isEnabled());
    EXPECT_TRUE(unit->isEnabled());
    EXPECT_EQ(List().RowCount(), 3); // all within 7 days
    Choose("logNumber", 0);
    EXPECT_EQ(Messages(), QStringList({"59 minutes", "61 minutes"}));
    Choose("logUnit", 0);
    EXPECT_EQ(Messages(), QStringList({"59 minutes"}));
    Choose("logNumber", 1);
    EXPECT_EQ(List().RowCount(), 2);
}

TEST_F(ViewLogTest, NewestFirstByTicksWithinASecondAndSortsByMessage) {
    // Ticks past 2^31 are negative in the file and still come later.
    WriteLog(std::string(kHeader) + Line(kNow, 20, 0, 0, "b second") +
             Line(kNow - 5, 0, 2, 0, "C older") + Line(kNow, -5, 1, 1, "a third") +
             Line(kNow, 10, 0, 0, "D first"));
    Open();
    EXPECT_EQ(Messages(), QStringList({"a third", "b second", "D first", "C older"}));
    EXPECT_EQ(List().SortColumn(), 0);
    EXPECT_EQ(List().SortAscending(), 0);
    EXPECT_EQ(List().Row(3)->text(0).toStdString(), FormatDateTime(kNow - 5));
    // Images by kind: the error row has image 2's icon, not the user's.
    EXPECT_FALSE(List().Row(3)->icon(0).isNull());

    List().header()->sectionClicked(1);
    EXPECT_EQ(List().SortColumn(), 1);
    EXPECT_EQ(Messages(), QStringList({"a third", "b second", "C older", "D first"}));
    List().header()->sectionClicked(1);
    EXPECT_EQ(Messages(), QStringList({"D first", "C older", "b second", "a third"}));
}

TEST_F(ViewLogTest, EntriesOfOneMomentShowTheLastWrittenFirst) {
    // A run's statistics and its completion are often written with the same time.
    WriteLog(std::string(kHeader) + Line(kNow, 7, 0, 0, "Backup started") +
             Line(kNow + 1, 9, 0, 0, "statistics") + Line(kNow + 1, 9, 0, 0, "Backup completed"));
    Open();
    EXPECT_EQ(Messages(), QStringList({"Backup completed", "statistics", "Backup started"}));
}

// Damaged lines, junk dates among them, are skipped and counted in the status line; a huge
// line shows cut; a line a run is still writing is left out without counting.
TEST_F(ViewLogTest, DamagedLinesAreSkippedAndCounted) {
    const std::string huge(5 * 1024 * 1024, 'h');
    WriteLog(std::string(kHeader) + Line(kNow - 3, 0, 0, 0, "whole\twith a tab") +
             "garbage without tabs\r\n" + "12\t0\r\n" + Line(0, 0, 0, 0, "1970") +
             Line(3'000'000'000, 0, 2, 0, "2065") + Line(kNow - 2, 0, 2, 1, "second") +
             Line(kNow - 1, 0, 1, 0, huge.c_str()) + "1765000001.7\t0\t0\tbeing writ");
    Open();
    const QString cut = QString(4096, QLatin1Char('h')) + QStringLiteral("\u2026");
    EXPECT_EQ(Messages(), QStringList({cut, "second", "whole\twith a tab"}));
    EXPECT_TRUE(Status().isVisible());
    EXPECT_EQ(Status().text(), "4 damaged lines skipped");
    EXPECT_EQ(Status().accessibleName(), Status().text());

    // A log whose first line was damaged while runs still append to it.
    WriteLog("Corvane [LOGVER\x01\x02\r\n-\r\n" + Line(kNow - 2, 0, 0, 0, "kept") +
             Line(kNow - 1, 0, 0, 0, "appended"));
    Click("logErrors");
    EXPECT_EQ(Messages(), QStringList({"appended", "kept"}));
    EXPECT_EQ(Status().text(), "1 damaged line skipped");

    WriteLog(std::string(kHeader) + Line(kNow - 2, 0, 0, 0, "clean"));
    Click("logErrors");
    EXPECT_EQ(Messages(), QStringList({"clean"}));
    EXPECT_FALSE(Status().isVisible());
    EXPECT_TRUE(Status().text().isEmpty());
}

TEST_F(ViewLogTest, FilesItCannotShow) {
    struct Case {
        const char* Name;
        std::function<void(const std::filesystem::path&)> Make;
        const char* Message;
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path&) {}, "Failed to open log file."},
        {"empty", [](const std::filesystem::path& p) { test::WriteFile(p, ""); },
         "The log file is empty."},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
         "Failed to open log file."},
        // Opens, but no read succeeds, not even root's: offset 0 of a process's memory.
        {"unreadable",
         [](const std::filesystem::path& p) {
             std::filesystem::create_symlink("/proc/self/mem", p);
         },
         "Failed to read from log file."},
        {"newer",
         [](const std::filesystem::path& p) {
             test::WriteFile(p, "Corvane [LOGVERSION 003]\r\n-\r\n");
         },
         "This log file was created with a newer version of Corvane.\n"
         "Please download the new version to open it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(LogPath);
        c.Make(LogPath);
        EXPECT_EQ(OpenExpectingMessage().toStdString(), c.Message);
        EXPECT_EQ(std::filesystem::exists(LogPath), std::string(c.Name) != "missing");
    }

    // Only the two header lines: an empty list and no message.
    std::filesystem::remove_all(LogPath);
    WriteLog(kHeader);
    Open();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(List().RowCount(), 0);
    EXPECT_TRUE(Window->findChildren<QMessageBox*>().isEmpty());
}

TEST_F(ViewLogTest, LoggingOffShowsOnlyTheMessageWithoutReading) {
    Settings.LogActivate = false;
    EXPECT_EQ(OpenExpectingMessage().toStdString(),
              "You need to activate the log in the settings to view logged events.");
    EXPECT_FALSE(std::filesystem::exists(LogPath));

    // Opened over another window: the message stands over that one, the log window never shows.
    QWidget owner;
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    auto* window = new CViewLogDlg(Context, &owner);
    QPointer<CViewLogDlg> alive(window);
    QObject::connect(window, &QDialog::finished, window, &QObject::deleteLater);
    window->open();
    QMessageBox* box = test::WaitForMessageBox(&owner, 5000);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(window->isVisible());
    test::ClickButton(box, QStringLiteral("OK"));
    QTRY_VERIFY(alive.isNull());
}

TEST_F(ViewLogTest, FilterIsKeptAcrossTwoOpenings) {
    WriteLog(EveryKindLog());
    Open();
    Click("logErrors");
    Click("logRestore");
    Click("logDisplayLast");
    Choose("logNumber", 2);
    Choose("logUnit", 3);
    Window->accept();
    Window.reset();

    CRegistryKey key(Store);
    ASSERT_EQ(key.Open(HKey::CurrentUser, "Software\\%s\\%s\\Settings\\View Log", kMakerName,
                       kProductName),
              kErrorSuccess);
    const std::pair<const char*, std::uint32_t> stored[] = {
        {"Error", 0},   {"User", 1},    {"Scheduled", 1}, {"Backup", 1},
        {"Restore", 0}, {"Display", 1}, {"Number", 2},    {"Unit", 3},
    };
    for (const auto& [name, value] : stored) {
        std::uint32_t read = 99;
        key.ReadDword(name, read, 99);
        EXPECT_EQ(read, value) << name;
    }
    std::uint32_t width = 0;
    key.ReadDword("HorizSize", width, 0);
    EXPECT_GT(width, 0u);

    Open();
    EXPECT_FALSE(Window->ControlAs<QCheckBox>("logErrors")->isChecked());
    EXPECT_TRUE(Window->ControlAs<QCheckBox>("logUser")->isChecked());
    EXPECT_FALSE(Window->ControlAs<QCheckBox>("logRestore")->isChecked());
    EXPECT_TRUE(Window->ControlAs<QCheckBox>("logDisplayLast")->isChecked());
    EXPECT_EQ(Window->ControlAs<QComboBox>("logNumber")->currentText(), "3");
    EXPECT_EQ(Window->ControlAs<QComboBox>("logUnit")->currentText(), "months");
    EXPECT_EQ(Messages(), QStringList({"k3a0", "k1a0", "k0a0"}));
}

// A long log: the waiting window shows while it is read, and cancelling it closes the window
// with the filter of that read kept.
TEST_F(ViewLogTest, CancellingTheWaitClosesTheWindow) {
    {
        std::ofstream out(LogPath, std::ios::binary);
        out << kHeader;
        for (int i = 0; i < 400'000; ++i)
            out << Line(kNow - i, i, i % 3, i % 2, "Backup started for 'Documents'");
    }
    CRegistryKey key(Store);
    key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Settings\\View Log", kMakerName, kProductName);
    key.WriteDword("User", 0);

    Window = std::make_unique<CViewLogDlg>(Context);
    Window->show();
    (void)QTest::qWaitFor(
        [this] { return Window->WaitWindow() && Window->WaitWindow()->isVisible(); }, 5000);
    ASSERT_NE(Window->WaitWindow(), nullptr) << "the read ended before the waiting window showed";
    EXPECT_TRUE(Window->Reading());
    Window->WaitWindow()->reject();
    (void)QTest::qWaitFor([this] { return !Window->isVisible(); }, 5000);
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(Window->Result(), ResultCancel);
    EXPECT_FALSE(Window->Reading());
    Window.reset();
    std::uint32_t user = 1;
    key.ReadDword("User", user, 1);
    EXPECT_EQ(user, 0u);
}

TEST_F(ViewLogTest, EveryControlHasANameAndTheListATip) {
    WriteLog(kHeader);
    Open();
    int checked = 0;
    for (QWidget* control : Window->findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (!name.startsWith(QLatin1String("log")))
            continue;
        ++checked;
        const auto* button = qobject_cast<QAbstractButton*>(control);
        const bool named = !control->accessibleName().isEmpty() ||
                           (button && !button->text().isEmpty()) ||
                           !control->property("title").toString().isEmpty();
        EXPECT_TRUE(named) << name.toStdString();
    }
    EXPECT_EQ(checked, 11); // five kinds and actions, the age's three, the list, two groups
    EXPECT_TRUE(List().toolTip().contains("three different types of events"));
    EXPECT_EQ(Window->windowTitle(), "View Log");
}

} // namespace
} // namespace corvane::gui
