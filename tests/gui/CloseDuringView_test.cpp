// The session goes while View's waiting window waits for an entry's scan: Exit from the tray
// (whose question runs an event loop after the session was reset) and Open of another session
// end the waiting window before the entries go. Run under AddressSanitizer and
// ThreadSanitizer as well.
#include "gui/base/SortListCtrl.h"
#include "gui/main/MainDlg.h"
#include "gui/run/WaitDlg.h"
#include "gui/tray/SystemTray.h"
#include "session/Session.h"
#include "settings/Settings.h"
#include "support/FaultyFileSystem.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedSessionUi.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace corvane::gui {
namespace {

using namespace std::chrono_literals;

// Each folder read takes a while, so the scan View starts still runs when the session goes.
struct SlowFolders {
    test::CFaultyFileSystem Files;
    SlowFolders() {
        Files.ReadFolderFault = [](const std::string&) {
            std::this_thread::sleep_for(300ms);
            return std::error_code();
        };
    }
};

// Answers as the scripted prompts do, after an event loop of its own, as a message box runs.
class LoopingPrompts : public test::ScriptedSessionUi {
  public:
    bool AskYesNo(const std::string& text) override {
        QTest::qWait(600);
        return ScriptedSessionUi::AskYesNo(text);
    }
    Answer AskYesNoCancel(const std::string& text) override {
        QTest::qWait(600);
        return ScriptedSessionUi::AskYesNoCancel(text);
    }
};

struct CloseDuringViewTest : SlowFolders, test::MainWindowFixture {
    CloseDuringViewTest() : MainWindowFixture(nullptr, &Files) {}

    LoopingPrompts Asked;
    std::unique_ptr<CSystemTray> Tray;

    void SetUp() override {
        MainWindowFixture::SetUp();
        Tray = std::make_unique<CSystemTray>([] { return true; });
        test::WriteFile(P("src/a.txt"), "a");
        CBackup entry;
        entry.SourceFolder = S("src");
        entry.DestinationFolder = S("backup");
        entry.IncludeFiles = "*.*";
        App->Session.SetAt(0).AddBackup(entry);
        App->SavedState.AssignFrom(App->Session); // nothing to save
    }
    void TearDown() override {
        Window.reset();
        Tray.reset();
        MainWindowFixture::TearDown();
    }

    // The window with its tray, shown, and View's waiting window open over its entry.
    QPointer<CWaitDlg> OpenViewWaiting() {
        Window = std::make_unique<CMainDlg>(
            CMainWindowDeps{*App, *Context, ActionUi(RunUi), Asked, Tray.get()});
        Window->SetUpTray(false);
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        auto* list = Window->ControlAs<CSortListCtrl>("folderList");
        list->setCurrentItem(list->Row(0));
        Window->RunCommand(MainCommand::View);
        QPointer<CWaitDlg> waiting;
        static_cast<void>(QTest::qWaitFor([&] {
            for (CWaitDlg* wait : Window->findChildren<CWaitDlg*>())
                if (wait->isVisible())
                    waiting = wait;
            return !waiting.isNull();
        }));
        return waiting;
    }
};

TEST_F(CloseDuringViewTest, ExitFromTheTrayEndsTheWaitingWindowFirst) {
    App->Settings.SchedulerActive = true; // Exit asks about the missing session file
    const QPointer<CWaitDlg> waiting = OpenViewWaiting();
    ASSERT_FALSE(waiting.isNull());

    Asked.YesNoAnswers = {true};
    Tray->PopupMenu();
    Tray->MenuItem(TrayCommand::Exit)->trigger();
    EXPECT_EQ(Window->Result(), QDialog::Accepted);
    ASSERT_EQ(Asked.Texts.size(), 1u);
    EXPECT_TRUE(waiting.isNull() || !waiting->isVisible());
    QTest::qWait(400); // the waiting window's timer would look at its entry here
}

TEST_F(CloseDuringViewTest, OpeningAnotherSessionEndsTheWaitingWindowFirst) {
    CSession other;
    CSet set;
    set.Name = "Other";
    other.AddSet(set);
    test::ScriptedSessionUi saving;
    saving.SaveFileNames = {S("other.cvn")};
    ASSERT_EQ(other.SaveAs(saving), SessionOk);

    const QPointer<CWaitDlg> waiting = OpenViewWaiting();
    ASSERT_FALSE(waiting.isNull());
    Asked.OpenFileNames = {S("other.cvn")};
    Window->RunCommand(MainCommand::Open);
    EXPECT_TRUE(waiting.isNull() || !waiting->isVisible());
    QTest::qWait(400);
    EXPECT_EQ(App->Session.SetAt(0).Name, "Other");
    EXPECT_EQ(App->Session.SetAt(0).BackupCount(), 0);
}

} // namespace
} // namespace corvane::gui
