// Enter presses the button that has the focus in a dialog; with no button focused it is the
// window's default (OK).
#include "gui/schedule/ScheduleEventDlg.h"
#include "gui/settings/SettingsDlg.h"
#include "session/Schedule.h"
#include "support/WindowFixture.h"

#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace corvane::gui {
namespace {

// Adds nothing to test::WindowFixture; the cases below build their dialogs from its Context and
// Settings members.
struct EnterKey : test::WindowFixture {};

// Finds the button by object name, gives it the focus and sends Return to the button itself, so
// the key reaches the focused button rather than the window's default.
void PressEnterOn(QWidget* window, const char* name) {
    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
}

TEST_F(EnterKey, PressesTheFocusedButtonOfADialog) {
    // Open builds a new dialog for each case, so nothing a press changed carries over to the next
    // case; Result is what the dialog's Result() must report after the press.
    struct Case {
        const char* Window;
        std::function<std::unique_ptr<CMyDialog>()> Open;
        const char* Button;
        int Result;
    };
    const Case cases[] = {
        {"Schedule Event",
         [this] { return std::make_unique<CScheduleEventDlg>(Context, CSchedule{}); }, "cancel",
         ResultCancel},
        {"Schedule Event",
         [this] { return std::make_unique<CScheduleEventDlg>(Context, CSchedule{}); }, "ok",
         ResultOk},
        {"Settings", [this] { return std::make_unique<CSettingsDlg>(Context, Settings); }, "cancel",
         ResultCancel},
    };
    // Each dialog is owned by the loop's unique_ptr and is destroyed at the end of its case.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Window) + " " + c.Button);
        std::unique_ptr<CMyDialog> window = c.Open();
        window->show();
        // Focus and key events are only delivered as expected once the window is actually shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        PressEnterOn(window.get(), c.Button);
        // The "cancel" cases must give ResultCancel even though OK is the default button.
        EXPECT_EQ(window->Result(), c.Result);
    }
}

} // namespace
} // namespace corvane::gui
