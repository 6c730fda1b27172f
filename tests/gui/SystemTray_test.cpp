// The tray icon with the main window: where the window starts, the tray menu's enabling and
// default item, hiding in the tray and coming back, the close button while the scheduler is on,
// the desktop without a tray (the window minimises and keeps the tray's commands in its menu),
// and an action run's tray calls reaching the icon.
#include "gui/tray/SystemTray.h"

#include "app/MainApp.h"
#include "engine/ActionUiRelay.h"
#include "gui/main/MainDlg.h"
#include "gui/run/QtActionUi.h"
#include "gui/run/QtUiExecutor.h"
#include "gui/tray/TrayFrames.h"
#include "settings/RegistryKey.h"
#include "settings/Settings.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingSounds.h"
#include "support/ScriptedActionUi.h"
#include "support/ScriptedSessionUi.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace corvane::gui {
namespace {

struct TrayTest : test::MainWindowFixture {
    bool TrayHere = true; // what the desktop says about its tray
    std::unique_ptr<CSystemTray> Tray;

    void SetUp() override {
        MainWindowFixture::SetUp();
        Tray = std::make_unique<CSystemTray>([this] { return TrayHere; });
    }
    void TearDown() override {
        Window.reset();
        Tray.reset();
        MainWindowFixture::TearDown();
    }

    CMainDlg& Start(bool commandLineRun = false) {
        Window = std::make_unique<CMainDlg>(Deps(Tray.get()));
        Window->SetUpTray(commandLineRun);
        Window->ShowAtStart();
        QApplication::processEvents();
        return *Window;
    }

    bool Enabled(TrayCommand command) {
        Tray->PopupMenu();
        return Tray->MenuItem(command)->isEnabled();
    }
    // A click on the item of the menu as it opens now.
    void Click(TrayCommand command) {
        Tray->PopupMenu();
        Tray->MenuItem(command)->trigger();
    }
    bool InTray() const { return !Window->isVisible() && !Window->isMinimized(); }
};

TEST_F(TrayTest, WhereTheWindowStartsAndWhatTheTrayMenuOffers) {
    struct Case {
        const char* Name;
        bool Scheduler, HideIdle, CommandLine, TrayHere;
        bool Visible, Minimised, IconHidden;
        TrayCommand Default;
        bool Maximize, Minimize;
    };
    const Case cases[] = {
        {"idle, scheduler off", false, false, false, true, true, false, true, TrayCommand::Minimize,
         false, true},
        {"scheduler on", true, false, false, true, false, false, false, TrayCommand::Maximize, true,
         false},
        {"scheduler on, icon only while a scheduled run", true, true, false, true, false, false,
         true, TrayCommand::Maximize, true, false},
        {"command-line run", false, false, true, true, false, false, false, TrayCommand::Maximize,
         true, false},
        {"scheduler on, no tray", true, false, false, false, true, true, false,
         TrayCommand::Minimize, false, false},
        {"command-line run, no tray", false, false, true, false, true, true, false,
         TrayCommand::Minimize, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        App->Settings.SchedulerActive = c.Scheduler;
        App->Settings.TrayHideIdle = c.HideIdle;
        TrayHere = c.TrayHere;
        Tray = std::make_unique<CSystemTray>([this] { return TrayHere; });
        Start(c.CommandLine);
        EXPECT_EQ(Window->isVisible(), c.Visible);
        EXPECT_EQ(Window->isMinimized(), c.Minimised);
        EXPECT_EQ(Tray->IsHidden(), c.IconHidden);
        EXPECT_EQ(Tray->Tooltip, "Corvane");
        EXPECT_EQ(Tray->DefaultItem(), c.Default);
        EXPECT_EQ(Tray->PopupMenu()->defaultAction(), Tray->MenuItem(c.Default));
        EXPECT_EQ(Enabled(TrayCommand::Maximize), c.Maximize);
        EXPECT_EQ(Enabled(TrayCommand::Minimize), c.Minimize);
        EXPECT_TRUE(Enabled(TrayCommand::About));
        EXPECT_TRUE(Enabled(TrayCommand::Exit));
        EXPECT_TRUE(Enabled(TrayCommand::Settings));
        // Without a tray its commands live on in the window's File menu.
        EXPECT_EQ(Window->MenuAction(MainCommand::CancelAction) != nullptr, !c.TrayHere);
        Window.reset();
    }
}

TEST_F(TrayTest, ARunSwitchesToTheCancelMenuAndBack) {
    App->Settings.SchedulerActive = true;
    Start();
    QMenu* normal = Tray->PopupMenu();
    QStringList texts;
    for (QAction* action : normal->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"&About Corvane...", "-", "Maximize", "Minimize", "-",
                                  "&Settings...", "-", "E&xit"}));

    Tray->SetMenu(TrayMenu::CancelOnly); // what every run does at its start
    QMenu* busy = Tray->PopupMenu();
    ASSERT_NE(busy, normal);
    ASSERT_EQ(busy->actions().size(), 1);
    EXPECT_EQ(busy->actions()[0]->text(), "&Cancel Action...");
    EXPECT_TRUE(busy->actions()[0]->isEnabled());
    busy->actions()[0]->trigger();
    EXPECT_EQ(App->CancelRequested.load(), 1);
    // A double-click still brings the window back during a run.
    Tray->OnActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(Window->isVisible());

    Tray->SetMenu(TrayMenu::Normal);
    EXPECT_EQ(Tray->PopupMenu(), normal);
}

TEST_F(TrayTest, HidingInTheTrayAndComingBack) {
    App->Settings.SchedulerActive = true;
    Start();
    ASSERT_TRUE(InTray());
    // Maximize, then the title bar's close button and minimise button only put it away again.
    Click(TrayCommand::Maximize);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Tray->DefaultItem(), TrayCommand::Minimize);
    Window->close();
    EXPECT_TRUE(InTray()) << Window->isVisible() << Window->isMinimized();
    EXPECT_EQ(Tray->DefaultItem(), TrayCommand::Maximize);
    EXPECT_TRUE(Prompts.Texts.empty()); // no close steps, no question

    Tray->OnActivated(QSystemTrayIcon::DoubleClick); // the default item: Maximize
    EXPECT_TRUE(Window->isVisible());
    Window->showMinimized();
    QTRY_VERIFY(InTray());

    Click(TrayCommand::Maximize);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(Window->isMinimized());
    Click(TrayCommand::Minimize);
    EXPECT_TRUE(InTray());
    // A later start of the program brings it back as well.
    Window->OpenHandedOver({});
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Tray->DefaultItem(), TrayCommand::Minimize);
}

TEST_F(TrayTest, TheWindowRunsOnInTheTrayUntilExit) {
    App->Settings.SchedulerActive = true;
    Window = std::make_unique<CMainDlg>(
        CMainWindowDeps{*App, *Context, ActionUi(RunUi), Prompts, Tray.get()});
    Window->SetUpTray(false);
    bool hiddenMeanwhile = false;
    QTimer::singleShot(0, Window.get(), [&] {
        Click(TrayCommand::Maximize);
        Click(TrayCommand::Minimize); // a hidden dialog must not end the loop
        QTimer::singleShot(0, Window.get(), [&] {
            hiddenMeanwhile = InTray();
            Prompts.YesNoAnswers = {true}; // exit without a session file
            Click(TrayCommand::Exit);
        });
    });
    EXPECT_EQ(Window->RunUntilClosed(), QDialog::Accepted);
    EXPECT_TRUE(hiddenMeanwhile);
    ASSERT_EQ(Prompts.Texts.size(), 1u);
    EXPECT_EQ(Prompts.Texts[0], "The scheduler is active and you do not have a session file "
                                "loaded.\nDo you still want to exit?");
}

TEST_F(TrayTest, WhileTheWindowRunsTheProgramsOtherWindowsTakeClicks) {
    // On X11 trays the tray icon is a window of the program's own, apart from the main window.
    Window = std::make_unique<CMainDlg>(Deps(Tray.get()));
    Window->SetUpTray(false);
    QPushButton apart(QStringLiteral("Apart"));
    apart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&apart));
    int clicks = 0;
    QObject::connect(&apart, &QPushButton::clicked, [&] { ++clicks; });
    QTimer::singleShot(0, Window.get(), [&] {
        // Through the window system, which drops input to windows a modal one blocks.
        QTest::mouseClick(apart.windowHandle(), Qt::LeftButton, {}, apart.rect().center());
        Click(TrayCommand::Exit);
    });
    EXPECT_EQ(Window->RunUntilClosed(), QDialog::Accepted);
    EXPECT_EQ(clicks, 1);
}

TEST_F(TrayTest, WithTheSchedulerOnOnlyAStartWithoutASessionFileGoesIntoTheTray) {
    App->Settings.SchedulerActive = true;
    const auto restart = [this] {
        Window.reset();
        Tray = std::make_unique<CSystemTray>([this] { return TrayHere; });
        Start();
    };
    // The first start into the tray says so; later ones do not.
    CRegistryKey info(Services.Registry);
    ASSERT_EQ(info.Create(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName),
              0);
    info.DeleteValue("TrayStartTold");
    info.Close();
    Start();
    ASSERT_TRUE(InTray());
    EXPECT_TRUE(Tray->BalloonText.contains("notification area")) << Tray->BalloonText.toStdString();
    restart();
    ASSERT_TRUE(InTray());
    EXPECT_TRUE(Tray->BalloonText.isEmpty());

    // A click on the icon brings the window back; the double-click it may begin keeps it.
    Tray->OnActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(Window->isVisible());
    Tray->OnActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(Window->isVisible());
    Tray->OnActivated(QSystemTrayIcon::Trigger); // on a window in sight: nothing
    EXPECT_TRUE(Window->isVisible());

    // A start on a session file (a double-click on it in the file manager) shows its window.
    const std::string file = S("k.cvn");
    App->Session.FileName = file;
    ASSERT_EQ(App->Session.Save(Prompts), 0);
    ASSERT_FALSE(App->StartWithArguments({file}, RunUi, Prompts).has_value());
    restart();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(Window->isMinimized());
}

TEST_F(TrayTest, WithoutATrayTheWindowMinimisesAndKeepsTheCommands) {
    TrayHere = false;
    App->Settings.SchedulerActive = true;
    Start();
    ASSERT_TRUE(Window->isMinimized());
    Window->showNormal();
    // The close button puts the window away as with a tray: here that is minimised.
    Window->close();
    EXPECT_TRUE(Window->isMinimized());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Prompts.Texts.empty());
    // Minimize from the (hidden) icon's menu does the same; nothing is hidden.
    Window->showNormal();
    Tray->RunCommand(TrayCommand::Minimize);
    EXPECT_TRUE(Window->isMinimized());
    EXPECT_TRUE(Window->isVisible());

    QAction* cancel = Window->MenuAction(MainCommand::CancelAction);
    ASSERT_NE(cancel, nullptr);
    auto* file = qobject_cast<QMenu*>(cancel->parent());
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    EXPECT_FALSE(cancel->isEnabled()); // nothing runs
    App->ActionRunning = 1;
    emit file->aboutToShow();
    EXPECT_TRUE(cancel->isEnabled());
    cancel->trigger();
    EXPECT_EQ(App->CancelRequested.load(), 1);
    App->ActionRunning = 0;
}

TEST_F(TrayTest, ARunsTrayCallsReachTheIcon) {
    Start();
    test::RecordingSounds sounds;
    test::NoShutdown shutdown;
    QtActionUi windows(*Context, sounds, *Tray, shutdown);
    ActionUiRelay relay(ActionUi(windows), QtUiExecutor(QApplication::instance()));
    ASSERT_NE(Tray->Icon(), nullptr);
    const qint64 still = Tray->CurrentIcon().cacheKey();

    relay.TraySetTooltip("Getting file information...");
    relay.TrayAnimate(83, -1);
    std::thread worker([&] { relay.TraySetTooltip("42% completed"); }); // the progress thread
    QTRY_COMPARE(Tray->Icon()->toolTip(), QStringLiteral("42% completed"));
    worker.join();
    const int first = Tray->AnimationFrame();
    QTRY_VERIFY(Tray->AnimationFrame() != first); // turning
    EXPECT_NE(Tray->Icon()->icon().cacheKey(), still);

    relay.TraySetTooltip("Corvane");
    relay.TrayStopAnimation();
    EXPECT_EQ(Tray->Icon()->toolTip(), "Corvane");
    EXPECT_EQ(Tray->AnimationFrame(), -1);
    EXPECT_EQ(Tray->Icon()->icon().cacheKey(), still);
}

TEST(TrayFrames, TheBadgeStaysInsideTheIcon) {
    // Without the program's icon under it, only the badge is painted.
    for (const int size : {16, 22, 24, 32, 48}) {
        const QImage frame = PaintTrayFrame(QIcon(), 0, size).toImage();
        int painted = 0;
        for (int i = 0; i < size; ++i) {
            EXPECT_EQ(qAlpha(frame.pixel(size - 1, i)), 0) << size << " right edge " << i;
            EXPECT_EQ(qAlpha(frame.pixel(i, size - 1)), 0) << size << " bottom edge " << i;
            painted += qAlpha(frame.pixel(size * 3 / 4, i)) != 0 ? 1 : 0;
        }
        EXPECT_GT(painted, 0) << size;
    }
}

TEST(TrayFrames, TwelveDifferentFrames) {
    const QIcon base(QStringLiteral(":/icons/corvane.svg"));
    const std::vector<QIcon> frames = MakeTrayFrames(base);
    ASSERT_EQ(frames.size(), 12u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QImage one = frames[i].pixmap(16, 16).toImage();
        EXPECT_EQ(one.size(), QSize(16, 16));
        for (std::size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_NE(one, frames[j].pixmap(16, 16).toImage()) << i << " " << j;
    }
}

} // namespace
} // namespace corvane::gui
