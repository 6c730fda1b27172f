// Enter presses the button that has the focus, in dialogs and in other windows alike; with no
// button focused it is the window's default (OK).
#include "gui/base/WindowServices.h"
#include "gui/schedule/ScheduleEventDlg.h"
#include "gui/settings/SettingsDlg.h"
#include "session/Schedule.h"
#include "support/WindowFixture.h"

#include <QMainWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace corvane::gui {
namespace {

struct EnterKey : test::WindowFixture {};

// A window that is no dialog, with the services every window has.
class CPlainWindow final : public QMainWindow, public CServicedWindow {
  public:
    explicit CPlainWindow(CWindowContext& context) : CServicedWindow(context, *this) {
        auto* body = new QWidget(this);
        auto* layout = new QVBoxLayout(body);
        for (const char* name : {"first", "second"}) {
            auto* button = new QPushButton(QString::fromLatin1(name), body);
            button->setObjectName(QString::fromLatin1(name));
            layout->addWidget(button);
        }
        setCentralWidget(body);
    }

  protected:
    void showEvent(QShowEvent* event) override {
        QMainWindow::showEvent(event);
        Services.WindowShown(*event, true);
    }
};

void PressEnterOn(QWidget* window, const char* name) {
    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
}

TEST_F(EnterKey, PressesTheFocusedButtonOfADialog) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Window) + " " + c.Button);
        std::unique_ptr<CMyDialog> window = c.Open();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        PressEnterOn(window.get(), c.Button);
        EXPECT_EQ(window->Result(), c.Result);
    }
}

TEST_F(EnterKey, PressesTheFocusedButtonOfAWindowThatIsNoDialog) {
    CPlainWindow window(Context);
    int clicked = 0;
    QObject::connect(window.ControlAs<QPushButton>("second"), &QPushButton::clicked,
                     [&clicked] { ++clicked; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PressEnterOn(&window, "second");
    QTest::keyClick(window.ControlAs<QPushButton>("second"), Qt::Key_Enter);
    EXPECT_EQ(clicked, 2);
}

} // namespace
} // namespace corvane::gui
