// The About window: the version the program reports, and its link handed to the desktop.
#include "gui/main/AboutDlg.h"
#include "platform/VersionNumber.h"

#include "platform/Version.h"
#include "settings/Settings.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace corvane::gui {
namespace {

// Takes the place of the browser for https links.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Every URL handed to Open, in arrival order. The test expects exactly one after the link
    // click.
    QList<QUrl> Opened;
  public slots:
    // setUrlHandler names this slot by the string "Open", so the name and the const QUrl&
    // signature must stay as they are.
    void Open(const QUrl& url) { Opened << url; }
};

TEST(AboutDlg, ShowsTheVersionAndOpensTheWebsiteLink) {
    RegistryStore store = RegistryStore::UserStore();
    CSettings settings(store);
    CDialogValues values;
    CWindowContext context{store, settings, values};
    UrlCatcher browser;
    // Registered before the dialog opens, so the link click reaches `browser` and not the
    // desktop's browser.
    QDesktopServices::setUrlHandler("https", &browser, "Open");

    CAboutDlg about(context);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.windowTitle(), "About Corvane");
    const auto* version = about.findChild<QLabel*>("versionText");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QString("Corvane %1").arg(ReleaseVersion));
    // Both checks must pass, so ReleaseVersion and VersionNumber must produce the same text.
    EXPECT_EQ(version->text(), QString("Corvane ") + VersionNumber);

    auto* link = about.findChild<QLabel*>("companyWebsite");
    ASSERT_NE(link, nullptr);
    // Clicks 4 pixels in from the left at half height, so it lands on the start of the link text.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, link->height() / 2));
    // Removed before the ASSERT below, so a failing check cannot leave a handler that points at
    // the local `browser`.
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(browser.Opened.size(), 1);
    EXPECT_EQ(browser.Opened[0], QUrl(CompanyWebsite));

    // Return presses the default button, which closes the dialog with ResultOk.
    QTest::keyClick(&about, Qt::Key_Return);
    EXPECT_EQ(about.Result(), ResultOk);
}

} // namespace
} // namespace corvane::gui

#include "AboutDlg_test.moc"
