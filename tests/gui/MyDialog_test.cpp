// The dialog base: result codes, Escape in a multi-line edit, placement memory with its
// "0 is not stored" rule, design-size scale, tooltips with the live delay, and the fade.
#include "gui/base/AlphaFader.h"
#include "gui/base/MyDialog.h"
#include "gui/base/Strings.h"
#include "gui/base/ToolTips.h"
#include "settings/RegistryKey.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <set>

namespace corvane::gui {
namespace {

// The object name links this checkbox to its string-table tooltip: the tooltip test expects
// Check->toolTip() to equal ToolTipText(kGridCheck), while Line, which has no such name, gets no
// tooltip.
const QString kGridCheck = QStringLiteral("generalGridlines"); // a control with a tooltip
// Store4, Stored and the Save/RestoreWindowPlacement calls all use this one key, so each test
// reads back exactly the values the dialog or the fixture wrote.
const std::string kKey = "Software\\Marrowfield\\Corvane\\Settings\\Test Window";

// Has the parts the tests need: a one-line edit and a multi-line edit for Escape handling, a named
// checkbox for tooltips, and OK/Cancel wired to accept/reject for result codes.
class SampleDlg : public CMyDialog {
  public:
    explicit SampleDlg(CWindowContext& context) : CMyDialog(context) {
        Line = new QLineEdit(this);
        Line->setAccessibleName("Line");
        Notes = new QPlainTextEdit(this);
        Notes->setAccessibleName("Notes");
        Check = new QCheckBox("Display gridlines in list controls", this);
        Check->setObjectName(kGridCheck);
        Ok = new QPushButton("OK", this);
        Cancel = new QPushButton("Cancel", this);
        connect(Ok, &QPushButton::clicked, this, &CMyDialog::accept);
        connect(Cancel, &QPushButton::clicked, this, &CMyDialog::reject);
        auto* layout = new QHBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{Line, Notes, Check, Ok, Cancel})
            layout->addWidget(w);
        // The placement tests resize this window and expect a restored size to be applied.
        SetResizable(true);
    }
    QLineEdit* Line;
    QPlainTextEdit* Notes;
    QCheckBox* Check;
    QPushButton* Ok;
    QPushButton* Cancel;
};

struct MyDialogFixture : test::WindowFixture {
    // Waits until the window is exposed, so that later key and mouse events reach a window that is
    // really on screen.
    void Open(SampleDlg& dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Writes all four placement values straight into the store, bypassing the dialog, so
    // RestoreWindowPlacement can be fed any combination, including zeros.
    void Store4(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
        CRegistryKey reg(Store);
        ASSERT_EQ(reg.Create(HKey::CurrentUser, "%s", kKey.c_str()), kErrorSuccess);
        reg.WriteDword("HorizPos", x);
        reg.WriteDword("VertPos", y);
        reg.WriteDword("HorizSize", w);
        reg.WriteDword("VertSize", h);
    }
    // The default of 0 passed to ReadDword means a missing value reads back as 0, the same as a
    // stored zero.
    uint32_t Stored(const char* name) {
        CRegistryKey reg(Store);
        uint32_t value = 0;
        reg.Open(HKey::CurrentUser, "%s", kKey.c_str());
        reg.ReadDword(name, value, 0);
        return value;
    }
};

TEST_F(MyDialogFixture, ResultCodeFollowsTheButtonThatClosedTheWindow) {
    SampleDlg ok(Context), cancel(Context), closed(Context);
    for (SampleDlg* dialog : {&ok, &cancel, &closed})
        Open(*dialog);
    EXPECT_EQ(ok.Result(), ResultNone);
    QTest::mouseClick(ok.Ok, Qt::LeftButton);
    QTest::mouseClick(cancel.Cancel, Qt::LeftButton);
    // Closing through the window itself, with neither button clicked, still gives ResultCancel.
    closed.close(); // the title bar's close button
    EXPECT_EQ(ok.Result(), ResultOk);
    EXPECT_EQ(cancel.Result(), ResultCancel);
    EXPECT_EQ(closed.Result(), ResultCancel);
}

// Escape in the multi-line edit leaves the text, the visibility and the result untouched; the same
// key in the one-line edit then cancels.
TEST_F(MyDialogFixture, EscapeInAMultiLineEditDoesNotCloseTheWindow) {
    SampleDlg dialog(Context);
    Open(dialog);
    dialog.Notes->setFocus();
    QTest::keyClicks(dialog.Notes, "some words");
    QTest::keyClick(dialog.Notes, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Result(), ResultNone);
    EXPECT_EQ(dialog.Notes->toPlainText(), "some words");

    // In a one-line edit Escape cancels the window as usual.
    dialog.Line->setFocus();
    QTest::keyClick(dialog.Line, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Result(), ResultCancel);
}

TEST_F(MyDialogFixture, PlacementRoundTripsThroughTheRegistry) {
    QSize saved;
    {
        // The dialog lives only inside this block, so the window restored below is a separate
        // instance that can learn the placement only from the registry.
        SampleDlg dialog(Context);
        Open(dialog);
        dialog.move(130, 110);
        dialog.resize(dialog.width() + 40, dialog.height() + 30);
        saved = dialog.size();
        dialog.SaveWindowPlacement(true, true, kKey);
    }
    EXPECT_EQ(Stored("HorizPos"), 130u);
    EXPECT_EQ(Stored("VertPos"), 110u);

    // Restoring happens before the window is shown, and the expectations assume the position and
    // size are applied as stored.
    SampleDlg again(Context);
    again.RestoreWindowPlacement(true, true, kKey);
    EXPECT_EQ(again.pos(), QPoint(130, 110));
    EXPECT_EQ(again.size(), saved);
}

TEST_F(MyDialogFixture, AStoredZeroMeansNotStored) {
    struct Case {
        uint32_t x, y, w, h;
        bool moves, sizes;
    };
    // Each row zeroes one value. A zero in x or y keeps the old position, and a zero in w or h
    // keeps the old size; the other pair is still applied. For example, {0, 90, 500, 300} leaves
    // the window at 40,30 but makes it 500x300.
    const Case cases[] = {
        {0, 90, 500, 300, false, true},  {120, 0, 500, 300, false, true},
        {120, 90, 0, 300, true, false},  {120, 90, 500, 0, true, false},
        {120, 90, 500, 300, true, true},
    };
    for (const Case& c : cases) {
        Store4(c.x, c.y, c.w, c.h);
        SampleDlg dialog(Context);
        // These starting values differ from every stored value, so each expectation shows whether
        // the stored value was applied.
        dialog.move(40, 30);
        dialog.resize(333, 222);
        dialog.RestoreWindowPlacement(true, true, kKey);
        EXPECT_EQ(dialog.pos(), c.moves ? QPoint(120, 90) : QPoint(40, 30)) << c.x << "," << c.y;
        EXPECT_EQ(dialog.size(), c.sizes ? QSize(500, 300) : QSize(333, 222)) << c.w << "x" << c.h;
    }
    // Only what was asked for is restored.
    Store4(120, 90, 500, 300);
    SampleDlg dialog(Context);
    dialog.move(40, 30);
    dialog.resize(333, 222);
    // moves=false, sizes=true: only the size comes back, even though all four values are stored.
    dialog.RestoreWindowPlacement(false, true, kKey);
    EXPECT_EQ(dialog.pos(), QPoint(40, 30));
    EXPECT_EQ(dialog.size(), QSize(500, 300));
}

TEST_F(MyDialogFixture, AMinimisedWindowKeepsItsStoredPlacement) {
    Store4(120, 90, 500, 300);
    SampleDlg dialog(Context);
    dialog.showMinimized();
    ASSERT_TRUE(dialog.isMinimized());
    // Saving while minimised must leave the earlier values in place, so the window does not come
    // back at its minimised geometry.
    dialog.SaveWindowPlacement(true, true, kKey);
    EXPECT_EQ(Stored("HorizPos"), 120u);
    EXPECT_EQ(Stored("VertPos"), 90u);
    EXPECT_EQ(Stored("HorizSize"), 500u);
    EXPECT_EQ(Stored("VertSize"), 300u);
}

TEST_F(MyDialogFixture, APositionOnNoScreenIsNotRestored) {
    // 60000,50000 lies on no screen. The position is refused but the size is still applied, so the
    // two are checked separately.
    Store4(60000, 50000, 500, 300);
    SampleDlg dialog(Context);
    dialog.move(40, 30);
    dialog.RestoreWindowPlacement(true, true, kKey);
    EXPECT_EQ(dialog.pos(), QPoint(40, 30));
    EXPECT_EQ(dialog.size(), QSize(500, 300));
}

TEST_F(MyDialogFixture, DesignSizeGivesTheScaleOfTheActualSize) {
    SampleDlg dialog(Context);
    dialog.resize(700, 300);
    // Scale is actual divided by design: 700/350 = 2.0 across and 300/400 = 0.75 down.
    dialog.SetDesignSize(350, 400);
    EXPECT_DOUBLE_EQ(dialog.ScaleX(), 2.0);
    EXPECT_DOUBLE_EQ(dialog.ScaleY(), 0.75);
}

TEST_F(MyDialogFixture, TooltipComesFromTheStringTableAfterTheCurrentDelay) {
    SampleDlg dialog(Context);
    Open(dialog);
    EXPECT_EQ(dialog.Check->toolTip(), ToolTipText(kGridCheck));
    EXPECT_TRUE(dialog.Line->toolTip().isEmpty());

    // Line has no tooltip, so resting the pointer on it must leave nothing pending. Each check
    // below starts from that cleared state.
    QTest::mouseMove(dialog.Line);
    QTRY_COMPARE(dialog.ToolTips().PendingControl(), nullptr);

    // The delay is read when the pointer enters, so a changed setting applies at once.
    Values.TooltipDelay = 1234;
    QTest::mouseMove(dialog.Check);
    QTRY_COMPARE(dialog.ToolTips().PendingControl(), dialog.Check);
    EXPECT_EQ(dialog.ToolTips().PendingDelay(), 1234);
    // Typing anywhere meanwhile cancels the tip.
    QTest::keyClick(dialog.Line, Qt::Key_A);
    EXPECT_EQ(dialog.ToolTips().PendingControl(), nullptr);

    QTest::mouseMove(dialog.Line);
    QTRY_COMPARE(dialog.ToolTips().PendingControl(), nullptr);
    // With a delay of 0 the tip appears right away. Its text is the table text passed through
    // CToolTips::Wrap, not the raw string.
    Values.TooltipDelay = 0;
    QTest::mouseMove(dialog.Check);
    QTRY_VERIFY(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), CToolTips::Wrap(ToolTipText(kGridCheck)));

    // A disabled control explains itself too.
    QTest::mouseMove(dialog.Line);
    QTRY_VERIFY(!QToolTip::isVisible());
    // A disabled checkbox still shows its tip when hovered; it is enabled again afterwards so the
    // next step hovers a normal control.
    dialog.Check->setEnabled(false);
    QTest::mouseMove(dialog.Check);
    QTRY_VERIFY(QToolTip::isVisible());
    dialog.Check->setEnabled(true);

    // Switched off: nothing waits to show.
    QTest::mouseMove(dialog.Line);
    QTRY_VERIFY(!QToolTip::isVisible());
    // Once TooltipsActive is off, hovering neither shows a tip nor leaves a pending control.
    Values.TooltipsActive = false;
    QTest::mouseMove(dialog.Check);
    // Waits 50 ms so that a tip which would still appear has time to show before the check.
    QTest::qWait(50);
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_EQ(dialog.ToolTips().PendingControl(), nullptr);
}

TEST(ToolTipWrap, LinesStayWithin300PixelsAndKeepEveryWord) {
    const QString text = ToolTipText(u"summaryText");
    ASSERT_FALSE(text.isEmpty());
    // Each line must fit within kMaxWidth as measured with the tooltip font, and a long string
    // must be split at least once.
    const QString wrapped = CToolTips::Wrap(text);
    const QFontMetrics metrics(QToolTip::font());
    for (const QString& line : wrapped.split('\n'))
        EXPECT_LE(metrics.horizontalAdvance(line), CToolTips::kMaxWidth) << line.toStdString();
    EXPECT_GT(wrapped.count('\n'), 0);
    // Turning every break back into a space gives the original text, so Wrap only replaces spaces
    // with line breaks and drops or adds no words.
    EXPECT_EQ(QString(wrapped).replace('\n', ' '), text);
}

TEST(StringTable, NoControlNameIsGivenTwice) {
    std::set<QString> seen;
    for (const QString& name : ToolTipNames())
        EXPECT_TRUE(seen.insert(name).second) << name.toStdString();
    // An empty control name has no tooltip. A name that is listed may still map to empty text, as
    // summaryLabel does.
    EXPECT_FALSE(HasToolTip(u""));
    EXPECT_FALSE(ToolTipText(u"summaryText").isEmpty());
    EXPECT_TRUE(ToolTipText(u"summaryLabel").isEmpty());
    EXPECT_EQ(Text(TextId::CreatingListItems), "Creating and sorting list items...");
}

// The fade, stepped by its timer with the alphas recorded.
struct FaderFixture : ::testing::Test {
    // Values is the shared state the fader reports into (FadingOut, FadingIn, CurrentAlpha).
    // Applied records each alpha the fader hands to its callback.
    CDialogValues Values;
    std::vector<int> Applied;
    // Declared after Values and Applied, so both exist when the fader is built; members are
    // initialised in declaration order.
    CAlphaFader Fader{Values, [this](int alpha) { Applied.push_back(alpha); }};
    // A step delay of 1 keeps the timer-driven steps short enough for the QTRY waits.
    FaderFixture() { Values.StepDelay = 1; }
};

TEST_F(FaderFixture, FadesOutToTheLowAlphaAndBackInTenSteps) {
    Fader.FadeOut();
    EXPECT_TRUE(Values.FadingOut);
    QTRY_VERIFY(!Fader.FadingOut());
    // The 127 from 255 down to 128 is spread over ten steps of about 12.7: 255−12.7≈242,
    // 255−25.4≈230, and so on, ending exactly at 128.
    EXPECT_EQ(Applied, (std::vector<int>{242, 230, 217, 204, 192, 179, 166, 153, 141, 128}));
    EXPECT_FALSE(Values.FadingOut);
    EXPECT_EQ(Values.CurrentAlpha, 128);

    Applied.clear();
    Fader.FadeIn();
    QTRY_VERIFY(!Fader.FadingIn());
    // The fade-in climbs from 128 by the same step of about 12.7, e.g. 128+12.7≈141, and ends
    // exactly at 255.
    EXPECT_EQ(Applied, (std::vector<int>{141, 153, 166, 179, 191, 204, 217, 230, 242, 255}));
    EXPECT_EQ(Values.CurrentAlpha, 255);

    // Already at rest: nothing to do.
    Applied.clear();
    // Already at 255, so a fade-in records no alpha at all.
    Fader.FadeIn();
    QTRY_VERIFY(!Fader.FadingIn());
    EXPECT_TRUE(Applied.empty());
}

TEST_F(FaderFixture, AFadeTheOtherWayStopsTheRunningOne) {
    std::vector<int> out, in;
    CAlphaFader* resting = nullptr;
    CAlphaFader dragged(Values, [&](int alpha) {
        out.push_back(alpha);
        // On the third fade-out step, after 242, 230 and 217, a second fader sharing the same
        // Values starts a fade-in. The fade-out then records nothing more.
        if (out.size() == 3)
            resting->FadeIn(); // another window comes to rest
    });
    CAlphaFader rest(Values, [&](int alpha) { in.push_back(alpha); });
    // The lambda captures resting by reference, so it sees this assignment even though rest is
    // constructed after dragged.
    resting = &rest;
    dragged.FadeOut();
    QTRY_VERIFY(!dragged.FadingOut() && !rest.FadingIn());
    EXPECT_EQ(out, (std::vector<int>{242, 230, 217}));
    ASSERT_FALSE(in.empty());
    // The fade-in continues from the 217 the fade-out reached; its first step, 217+12.7≈230, is
    // the first value recorded.
    EXPECT_EQ(in.front(), 230); // on from where the fade-out stopped
    EXPECT_EQ(in.back(), 255);
    EXPECT_FALSE(Values.FadingOut);
    EXPECT_FALSE(Values.FadingIn);
}

TEST_F(MyDialogFixture, FadeSwitchesItselfOffWhereWindowsCannotBeSemiTransparent) {
    Values.AlphaEffect = true;
    SampleDlg dialog(Context);
    Open(dialog);
    // With AlphaEffect requested, both the window's active state and the stored setting end up
    // matching whether the platform can show opacity.
    EXPECT_EQ(dialog.AlphaEffectActive(), PlatformShowsOpacity());
    EXPECT_EQ(Values.AlphaEffect.load(), PlatformShowsOpacity());
}

TEST_F(MyDialogFixture, ADraggedWindowFadesOutAndBackWhenItRests) {
    // Forces the opacity path on so the fade can run on any platform; it is switched back off at
    // the end so later tests are unaffected.
    PretendPlatformShowsOpacity(true);
    Values.AlphaEffect = true;
    SampleDlg dialog(Context);
    Open(dialog);
    ASSERT_TRUE(dialog.AlphaEffectActive());
    EXPECT_EQ(dialog.windowOpacity(), 1.0);
    // The window manager placing the window once is no drag.
    const QPoint start = dialog.pos();
    dialog.move(start + QPoint(5, 0));
    QTRY_COMPARE(dialog.pos(), start + QPoint(5, 0));
    // Runs pending events so any reaction to the first move has happened before FadingOut is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Values.FadingOut);
    // A second move counts as a drag: alpha falls to 128 and, once the window rests, rises back to
    // 255. The window opacity follows as alpha/255.
    dialog.move(start + QPoint(10, 0));
    QTRY_COMPARE(Values.CurrentAlpha.load(), 128);
    EXPECT_NEAR(dialog.windowOpacity(), 128 / 255.0, 0.01);
    QTRY_COMPARE(Values.CurrentAlpha.load(), 255);
    EXPECT_NEAR(dialog.windowOpacity(), 1.0, 0.01);

    // After StopAlphaEffect, further moves and a 50 ms wait leave alpha at 255.
    dialog.StopAlphaEffect();
    dialog.move(dialog.pos() + QPoint(5, 0));
    dialog.move(dialog.pos() + QPoint(5, 0));
    QTest::qWait(50);
    EXPECT_EQ(Values.CurrentAlpha.load(), 255);
    PretendPlatformShowsOpacity(false);
}

} // namespace
} // namespace corvane::gui
