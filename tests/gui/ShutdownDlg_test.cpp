// The shutdown window: the countdown, Cancel and Escape before it ends, the power-off at 0
// through a fake, and a refused power-off that is told and lets the program go on.
#include "gui/summary/ShutdownDlg.h"

#include "settings/Settings.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace corvane::gui {
namespace {

class FakeShutdown final : public CShutdown {
  public:
    std::error_code Answer;
    int Calls = 0;
    std::error_code PowerOff() override {
        ++Calls;
        return Answer;
    }
};

struct ShutdownFixture : ::testing::Test {
    RegistryStore Store = RegistryStore::UserStore();
    CSettings Settings{Store};
    CDialogValues Values;
    CWindowContext Context{Store, Settings, Values};
    FakeShutdown Shutdown;
    int ProgramEnds = 0;

    // The window opened; `tickMs` stands in for its second.
    std::unique_ptr<CShutdownDlg> Open(int tickMs) {
        auto dialog = std::make_unique<CShutdownDlg>(Context, Shutdown);
        dialog->SetProgramEnd([this] { ++ProgramEnds; });
        dialog->SetTickInterval(tickMs);
        dialog->open();
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions
        // that return void, and Open returns the dialog.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static QString Status(const CShutdownDlg& dialog) {
        return dialog.ControlAs<QLabel>("statusText")->text();
    }
};

// With a one-second tick the count still shows 29 within 500 ms, so the first decrement from 30
// happens at open rather than after a full tick.
TEST_F(ShutdownFixture, TheFirstTextShows29AndEachSecondCountsDown) {
    auto dialog = Open(1000);
    EXPECT_EQ(dialog->windowTitle(), "Shutdown");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Counter() == 29; }, 500));
    EXPECT_EQ(Status(*dialog), "This computer will be shutdown in 29 seconds...");
    EXPECT_TRUE(dialog->ControlAs<QPushButton>("cancel")->isEnabled());
    // Shortening the tick to 5 ms reaches 27 quickly. Only the first 35 characters are compared,
    // up to "in 2", because the count keeps moving while the text is read, and any count from 20
    // to 29 passes.
    dialog->SetTickInterval(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Counter() <= 27; }, 2000));
    EXPECT_EQ(Status(*dialog).left(35), "This computer will be shutdown in 2");
    EXPECT_EQ(Shutdown.Calls, 0);
    // Closing here, well before zero, keeps the countdown from calling PowerOff after the test has
    // checked that Calls is still 0.
    dialog->reject();
}

// At a 2 ms tick the 30 steps take about 60 ms, so the 3000 ms wait leaves ample margin.
TEST_F(ShutdownFixture, ReachingZeroPowersOffOnceAndEndsTheProgram) {
    auto dialog = Open(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProgramEnds == 1; }, 3000));
    EXPECT_EQ(Shutdown.Calls, 1);
    EXPECT_EQ(dialog->Counter(), 0);
    EXPECT_EQ(Status(*dialog), "This computer will be shutdown in 0 seconds...");
    EXPECT_FALSE(dialog->ControlAs<QPushButton>("cancel")->isEnabled());
    // Another 30 ms would be about 15 more ticks at 2 ms. Calls staying at 1 shows the countdown
    // stops at zero instead of powering off again.
    QTest::qWait(30);
    EXPECT_EQ(Shutdown.Calls, 1);
}

TEST_F(ShutdownFixture, CancelOrEscapeBeforeZeroLeavesTheComputerOn) {
    // Each pass opens a fresh dialog, so Escape and Cancel are each tested from a running
    // countdown. Calls and ProgramEnds are checked once, after both passes, and must stay 0 across
    // both.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        auto dialog = Open(5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Counter() <= 25; }, 2000));
        if (escape)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->ControlAs<QPushButton>("cancel"), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->Result(), ResultCancel);
        // Counter is read right after closing. If it has not moved after the wait, the countdown
        // stopped when the dialog closed, not merely when it became hidden.
        const int counter = dialog->Counter();
        QTest::qWait(200); // well past the rest of the countdown
        EXPECT_EQ(dialog->Counter(), counter);
    }
    EXPECT_EQ(Shutdown.Calls, 0);
    EXPECT_EQ(ProgramEnds, 0);
}

TEST_F(ShutdownFixture, ARefusedPowerOffIsToldAndTheProgramGoesOn) {
    // The error message for std::errc::operation_not_permitted is what appears in parentheses in
    // the box text checked below.
    Shutdown.Answer = std::make_error_code(std::errc::operation_not_permitted);
    auto dialog = Open(2);
    QMessageBox* box = nullptr;
    // The assignment inside the lambda both stores the box found among the dialog's children and
    // ends the wait once it exists.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = dialog->findChild<QMessageBox*>()); }, 3000));
    EXPECT_EQ(box->text(),
              "The system refused to shut the computer down (Operation not permitted).");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    // Escape while the request is being answered does not close the window underneath.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    // Only OK on the warning lets the dialog close. It then ends with ResultCancel, and
    // ProgramEnds stays 0 because the power-off failed.
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->Result(), ResultCancel);
    EXPECT_EQ(Shutdown.Calls, 1);
    EXPECT_EQ(ProgramEnds, 0);
}

} // namespace
} // namespace corvane::gui
