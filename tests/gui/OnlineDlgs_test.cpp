// The online windows against the real web service under lighttpd: the version history page,
// the weekly check's question, feedback arriving in the service's database exactly as typed,
// and the Help commands with their connection check, browser and user guide put in place.
#include "gui/main/MainDlg.h"
#include "gui/online/CheckForUpdatesDlg.h"
#include "gui/online/FeedbackDlg.h"
#include "gui/online/PageBrowser.h"
#include "gui/online/StartupUpdateCheck.h"
#include "platform/VersionNumber.h"

#include "online/ServiceAddress.h"
#include "online/UpdateCheck.h"
#include "platform/InstallLayout.h"
#include "service/FeedbackRows.h"
#include "service/ServiceProcess.h"
#include "settings/RegistryKey.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxes.h"
#include "support/TestEnv.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

namespace corvane::gui {
namespace {

using test::ReadFeedbackRows;
using test::RunningService;
using test::WriteFile;

// One HTTP exchange on a loopback port of its own: it takes the request and answers only when
// told to, so a test can look at a window while its request is under way.
class HeldHttpServer {
  public:
    // Binding with sin_port left at 0 lets the kernel choose a free port, and getsockname reads it
    // back into Port. The thread starts last, once Listener and Port are set.
    HeldHttpServer() {
        Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(Listener, 4);
        ::getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length);
        Port = ntohs(address.sin_port);
        Thread = std::thread([this] { Serve(); });
    }
    // Stop ends both waiting loops in Serve. Join happens before Listener is closed, so the thread
    // never polls a closed descriptor.
    ~HeldHttpServer() {
        Stop = true;
        Thread.join();
        ::close(Listener);
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(Port); }
    bool RequestArrived() const { return Arrived; }
    // Sends `answer` (a whole HTTP response) and closes the connection.
    void Answer(std::string answer) {
        // Reply is assigned before the atomic Release is set. With sequentially consistent
        // atomics, Serve sees the whole reply once it sees Release.
        Reply = std::move(answer);
        Release = true;
    }

  private:
    // Serves a single connection. It waits for a client, collects the request, then holds the
    // connection open until Answer or destruction.
    void Serve() {
        pollfd listening{Listener, POLLIN, 0};
        // Polls in 20 ms slices so Stop is checked regularly; the loop ends as soon as poll
        // reports something other than a timeout.
        while (!Stop && ::poll(&listening, 1, 20) == 0) {
        }
        if (Stop)
            return;
        const int client = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
        std::string request;
        char buffer[4096];
        pollfd reading{client, POLLIN, 0};
        // Everything the client sends comes within a moment; then the answer waits.
        while (::poll(&reading, 1, 200) > 0) {
            const ssize_t got = ::read(client, buffer, sizeof buffer);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<size_t>(got));
            // Arrived is set as soon as any request bytes come in; tests use it to know the client
            // is now waiting for an answer.
            Arrived = true;
        }
        while (!Stop && !Release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // If the server is stopped without an answer, the connection is closed with no response at
        // all.
        if (Release)
            static_cast<void>(::write(client, Reply.data(), Reply.size()));
        ::close(client);
    }

    int Listener = -1;
    int Port = 0;
    std::atomic<bool> Stop{false};
    std::atomic<bool> Arrived{false};
    std::atomic<bool> Release{false};
    std::string Reply; // written before Release is set
    std::thread Thread;
};

// A loopback address on which nothing listens.
std::string RefusingAddress() {
    // The port comes from test::FreeLoopbackPort; the surrounding tests expect a connection to it
    // to be refused.
    return "http://127.0.0.1:" + std::to_string(test::FreeLoopbackPort());
}

// The message box open over the application now, waiting a little for it.
QMessageBox* WaitForMessage(int timeoutMs = 10000) {
    return test::WaitForMessageBox(nullptr, timeoutMs);
}

// Events are processed after the click, so whatever the button sets off has run before the test
// goes on.
void Answer(QMessageBox* box, QMessageBox::StandardButton button) {
    ASSERT_NE(box, nullptr);
    box->button(button)->click();
    QCoreApplication::processEvents();
}

// Types `text` as keys would: a key event per character, Return for a line break.
void Type(QWidget* widget, const QString& text) {
    widget->setFocus();
    for (const uint codePoint : text.toUcs4()) {
        // A line break is sent as the Return key rather than as text, the way a user starts a new
        // line.
        if (codePoint == '\n') {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        // Works one code point at a time, so a character outside the BMP, such as the emoji in the
        // feedback test, goes as a single key event and not as two surrogate halves.
        const QString character =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1);
        // Key code 0 with the character as event text, so the widget inserts the text itself.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &release);
    }
}

struct ServiceTest : test::TempDirTest {
    std::unique_ptr<RunningService> Service;

    void StartService(const std::string& latestVersion = "") {
        Service = std::make_unique<RunningService>(P("service"));
        std::string why;
        ASSERT_TRUE(Service->Start(why)) << why;
        // The config is written after Start and only when a version is given. Without it, the
        // service announces this program's own version. The history entry contains <, > and & to
        // check that the page shows them as text.
        if (!latestVersion.empty())
            WriteFile(P("service/pwxp.conf"),
                      "latest_version = " + latestVersion +
                          "\ndatabase = " + S("service/feedback.db") +
                          "\nhistory = 1.4.0 | March 2027 | Faster <scans> & fewer questions.\n");
    }
    void TearDown() override {
        // The service runs from P("service") inside the temporary directory, so it is stopped
        // before the base TearDown runs.
        Service.reset();
        TempDirTest::TearDown();
    }
};

// --- Check For Updates --------------------------------------------------------------------

struct CheckForUpdatesTest : ServiceTest {
    RegistryStore Store = test::FreshStore();
    CSettings Settings{Store};
    CDialogValues Values;
    CWindowContext Context{Store, Settings, Values};
    QList<QUrl> Opened;

    // The OpenUrl hook records the URL and reports success, so no browser is launched and tests
    // can check what would have opened.
    std::unique_ptr<CCheckForUpdatesDlg> Open(const std::string& address) {
        COnlineHooks hooks;
        hooks.OpenUrl = [this](const QUrl& url) {
            Opened << url;
            return true;
        };
        auto window = std::make_unique<CCheckForUpdatesDlg>(Context, address, hooks);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
};

TEST_F(CheckForUpdatesTest, ShowsTheServicesVersionHistory) {
    StartService("1.4.0");
    std::unique_ptr<CCheckForUpdatesDlg> window = Open(Service->Address());
    EXPECT_EQ(window->windowTitle(), "Check For Updates");
    // Fetching takes time, so the test waits up to 10 s for the page before reading its plain
    // text.
    QTRY_VERIFY_WITH_TIMEOUT(window->PageShown(), 10000);
    const QString page = window->Page()->toPlainText();
    EXPECT_TRUE(page.contains("Corvane version history")) << page.toStdString();
    // The service's texts arrive as text, not as markup.
    EXPECT_TRUE(page.contains("Faster <scans> & fewer questions.")) << page.toStdString();
    EXPECT_TRUE(window->Page()->isVisible());
    EXPECT_FALSE(window->Control("updatesPlaceholder")->isVisible());
}

TEST_F(CheckForUpdatesTest, SaysWhyWhenThePageDoesNotCome) {
    HeldHttpServer server;
    std::unique_ptr<CCheckForUpdatesDlg> window = Open(server.Address());
    // Waiting for the request means the placeholder is checked while the fetch is still under way.
    QTRY_VERIFY(server.RequestArrived());
    // A real label, so screen readers read what it says.
    auto* placeholder = window->ControlAs<QLabel>("updatesPlaceholder");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->text(), "Retrieving version information...");
    EXPECT_EQ(window->PlaceholderText(), placeholder->text());
    EXPECT_TRUE(placeholder->isVisible());
    server.Answer("HTTP/1.0 500 Internal Server Error\r\nContent-Length: 5\r\n\r\nbroke");
    // The 500 status must appear in the placeholder, and the page must stay hidden behind it.
    QTRY_VERIFY_WITH_TIMEOUT(window->PlaceholderText().contains("500"), 10000);
    EXPECT_EQ(window->PlaceholderText(),
              "Failed to retrieve version information (the server answered with status 500).");
    EXPECT_FALSE(window->PageShown());
    EXPECT_TRUE(placeholder->isVisible());

    // Plain words first, then the transport's own text.
    std::unique_ptr<CCheckForUpdatesDlg> refused = Open(RefusingAddress());
    QTRY_VERIFY_WITH_TIMEOUT(refused->PlaceholderText().startsWith("Failed to retrieve"), 10000);
    const QString failure = refused->PlaceholderText();
    EXPECT_TRUE(failure.startsWith("Failed to retrieve version information (the server could not "
                                   "be reached: "))
        << failure.toStdString();
    // Must be longer than the same sentence with an empty detail, so the transport's error text is
    // known to be non-empty.
    EXPECT_GT(failure.size(), QString("Failed to retrieve version information (the server could "
                                      "not be reached: ).")
                                  .size())
        << failure.toStdString();
}

TEST_F(CheckForUpdatesTest, PageIsInertAndLinksGoToTheBrowserOnClick) {
    // The base URL is what relative links are resolved against; the callback only records opened
    // URLs.
    CPageBrowser page(QUrl("http://127.0.0.1:9/cgi-bin/pwxp.cgi"),
                      [this](const QUrl& url) { Opened << url; });
    const QUrl local = QUrl::fromLocalFile(QString::fromStdString(S("local.png")));
    WriteFile(P("local.png"), "not empty");
    // One remote image and one local file image. Both must be refused, and the local image must
    // not load even though the file exists.
    page.setHtml("<p><img src=\"http://127.0.0.1:9/track.png\"><img src=\"" + local.toString() +
                 "\"><a href=\"notes.html\">notes</a></p>");
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(page.RefusedResources(), (QSet<QUrl>{QUrl("http://127.0.0.1:9/track.png"), local}));
    EXPECT_TRUE(
        page.document()->resource(QTextDocument::ImageResource, local).toByteArray().isEmpty());
    EXPECT_TRUE(Opened.isEmpty());
    // A relative link resolves against the base (notes.html becomes .../cgi-bin/notes.html).
    // http(s) and mailto links go to the opener; file and javascript links are dropped.
    const struct {
        const char* Link;
        const char* Opened; // nullptr: not opened
    } cases[] = {
        {"notes.html", "http://127.0.0.1:9/cgi-bin/notes.html"},
        {"https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"mailto:support@example.org", "mailto:support@example.org"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
    };
    for (const auto& row : cases) {
        Opened.clear();
        // Emitting the signal directly stands in for a click, so no layout or mouse position is
        // involved.
        emit page.anchorClicked(QUrl(row.Link));
        if (row.Opened) {
            ASSERT_EQ(Opened.size(), 1) << row.Link;
            EXPECT_EQ(Opened[0], QUrl(row.Opened)) << row.Link;
        } else {
            EXPECT_TRUE(Opened.isEmpty()) << row.Link;
        }
    }
}

TEST_F(CheckForUpdatesTest, RemembersItsSizeButNotItsPosition) {
    HeldHttpServer server;
    std::unique_ptr<CCheckForUpdatesDlg> window = Open(server.Address());
    const QSize larger = window->size() + QSize(80, 60);
    window->resize(larger);
    window->move(window->pos() + QPoint(30, 30));
    // accept closes the window, and the stored placement is read only after this.
    window->accept();
    CRegistryKey key(Store);
    ASSERT_EQ(key.Open(HKey::CurrentUser, "%s", kCheckForUpdatesKey), kErrorSuccess);
    uint32_t width = 0, height = 0, left = 0;
    key.ReadDword("HorizSize", width, 0);
    key.ReadDword("VertSize", height, 0);
    key.ReadDword("HorizPos", left, 0);
    EXPECT_GT(width, 0u);
    EXPECT_GT(height, 0u);
    // Because a missing value reads as 0, a left position of 0 shows that no position was stored,
    // while width and height were.
    EXPECT_EQ(left, 0u);

    std::unique_ptr<CCheckForUpdatesDlg> again = Open(server.Address());
    // A fresh window against the same held server reopens at the saved larger size.
    EXPECT_EQ(again->size(), larger);
}

// --- The weekly check at start-up ---------------------------------------------------------

struct WeeklyCheckTest : ServiceTest {
    RegistryStore Store = test::FreshStore();
    CSettings Settings{Store};
    // A fixed time means the recorded last-check value can be compared exactly.
    test::FixedClock Clock{1'800'000'000};
    QWidget Owner;
    int MoreInformation = 0;

    // Points the check at the running service. The first callback counts "more information"
    // requests; the second always returns true.
    bool Start(CStartupUpdateCheck& check) {
        Settings.ServiceAddress = Service->Address();
        return check.Start(
            Settings, Clock, &Owner, [this] { ++MoreInformation; }, [] { return true; });
    }
};

TEST_F(WeeklyCheckTest, AnotherVersionIsAskedAboutOnTheWindowThread) {
    StartService("1.4.0");
    Owner.show();
    CStartupUpdateCheck check;
    ASSERT_TRUE(Start(check));
    QMessageBox* box = WaitForMessage();
    ASSERT_NE(box, nullptr);
    // The question is asked on the application's main thread, the thread that owns the windows.
    EXPECT_EQ(box->thread(), QApplication::instance()->thread());
    EXPECT_EQ(box->text(),
              "Version 1.4.0 is available for download. Do you want more information?");
    EXPECT_EQ(box->windowTitle(), "Corvane");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(MoreInformation, 0);
    Answer(box, QMessageBox::Yes);
    QTRY_COMPARE(MoreInformation, 1);
    // Waits for the check to finish before the stored last-check time is read; it must equal the
    // clock's time.
    check.Wait();
    EXPECT_EQ(ReadLastUpdateCheck(Store), 1'800'000'000u);

    // A week has not passed since: no second check.
    CStartupUpdateCheck next;
    // The clock has not moved since the recorded check, so Start refuses to run again.
    EXPECT_FALSE(Start(next));
}

TEST_F(WeeklyCheckTest, SameVersionAsksNothingAndNoIsTheEnd) {
    StartService(); // announces this program's own version
    CStartupUpdateCheck same;
    ASSERT_TRUE(Start(same));
    same.Wait();
    // Waits 100 ms, then looks for a box without waiting, to show that a matching version asks
    // nothing.
    QTest::qWait(100);
    EXPECT_EQ(WaitForMessage(0), nullptr);
    EXPECT_EQ(ReadLastUpdateCheck(Store), 1'800'000'000u);

    WriteFile(P("service/pwxp.conf"),
              "latest_version = 2.0\ndatabase = " + S("service/feedback.db") + "\n");
    // Resetting the last-check time to 0 lets the check run again with the same clock, now against
    // a different announced version.
    ASSERT_TRUE(WriteLastUpdateCheck(Store, 0));
    Owner.show();
    CStartupUpdateCheck other;
    ASSERT_TRUE(Start(other));
    // Answering No finishes the check without calling the more-information callback.
    Answer(WaitForMessage(), QMessageBox::No);
    QTest::qWait(50);
    EXPECT_EQ(MoreInformation, 0);
}

// --- Feedback -----------------------------------------------------------------------------

struct FeedbackTest : ServiceTest {
    RegistryStore Store = test::FreshStore();
    CSettings Settings{Store};
    CDialogValues Values;
    CWindowContext Context{Store, Settings, Values};

    std::unique_ptr<CFeedbackDlg> Open(const std::string& address) {
        auto window = std::make_unique<CFeedbackDlg>(Context, address);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    static QWidget* Control(CFeedbackDlg& window, const char* name) { return window.Control(name); }
    // Presses Down index times from the current item, so the index counts from the first item only
    // while the list is untouched.
    static void Choose(CFeedbackDlg& window, const char* name, int index) {
        auto* list = window.ControlAs<QComboBox>(name);
        list->setFocus();
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
    }
    static void Submit(CFeedbackDlg& window) {
        QTest::mouseClick(window.ControlAs<QPushButton>("ok"), Qt::LeftButton);
    }
    // False if any of the seven form controls is disabled; Cancel is not in the list because it
    // stays usable while sending.
    static bool FormEnabled(CFeedbackDlg& window) {
        for (const char* id : {"feedbackForm", "feedbackAbout", "feedbackProblem", "feedbackUsed",
                               "feedbackEmail", "feedbackComment", "ok"})
            if (!window.Control(id)->isEnabled())
                return false;
        return true;
    }
};

TEST_F(FeedbackTest, EveryCharacterArrivesInTheServicesDatabaseAsTyped) {
    StartService();
    std::unique_ptr<CFeedbackDlg> window = Open(Service->Address());
    EXPECT_EQ(window->windowTitle(), "Feedback");
    EXPECT_EQ(window->ControlAs<QComboBox>("feedbackAbout")->currentText(),
              "The program in general");
    Choose(*window, "feedbackAbout", 3);
    Choose(*window, "feedbackProblem", 3);
    Choose(*window, "feedbackUsed", 2);
    // Leading and trailing spaces around the e-mail are typed but must not be stored; the row
    // holds the trimmed address.
    Type(Control(*window, "feedbackEmail"), "  ann+tag@exämple.org  ");
    // Mixes non-ASCII and non-BMP characters, all ASCII punctuation, text shaped like form fields
    // and percent escapes, and text shaped like SQL. All of it must be stored exactly, apart from
    // the outer whitespace.
    const QString comment =
        QString::fromUtf8("\n  Ünïcode € 漢字 😀 and ASCII !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\n"
                          "second 0x0D0A line %41 &comment=x&email=y\n"
                          "x'); DROP TABLE feedback;--  \n\n");
    Type(Control(*window, "feedbackComment"), comment);
    Submit(*window);

    QMessageBox* box = WaitForMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Your feedback was sent successfully!");
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    // The window stays open behind the success message, closes only after OK, and ends with
    // ResultOk.
    EXPECT_TRUE(window->isVisible()); // closes once the message is read
    Answer(box, QMessageBox::Ok);
    QTRY_VERIFY(!window->isVisible());
    EXPECT_EQ(window->Result(), ResultOk);

    const std::vector<test::FeedbackRow> rows = ReadFeedbackRows(P("service/feedback.db"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("about"), "A bug");
    EXPECT_EQ(rows[0].at("problem"), "Intolerable");
    EXPECT_EQ(rows[0].at("used"), "Both at home and work");
    EXPECT_EQ(rows[0].at("email"), "ann+tag@exämple.org");
    // The stored comment equals the typed one with only its leading and trailing whitespace
    // trimmed.
    EXPECT_EQ(rows[0].at("comment"), comment.trimmed().toStdString());
    EXPECT_EQ(rows[0].at("app_name"), "Corvane");
}

TEST_F(FeedbackTest, EmptyCommentIsRefusedAndNothingIsSent) {
    HeldHttpServer server;
    std::unique_ptr<CFeedbackDlg> window = Open(server.Address());
    Type(Control(*window, "feedbackEmail"), "ann@example.org");
    // A comment of only spaces and line breaks counts as empty.
    Type(Control(*window, "feedbackComment"), "  \n \n  ");
    Submit(*window);
    QMessageBox* box = WaitForMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "The 'Comment' field cannot be empty!");
    Answer(box, QMessageBox::Ok);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(FormEnabled(*window));
    EXPECT_EQ(window->ControlAs<QPlainTextEdit>("feedbackComment")->toPlainText(), "  \n \n  ");
    // Waits 300 ms to give a request time to arrive, then checks that none did.
    QTest::qWait(300);
    EXPECT_FALSE(server.RequestArrived());
}

TEST_F(FeedbackTest, FormIsDisabledWhileSendingAndComesBackAfterAFailure) {
    struct {
        const char* Name;
        const char* Reply; // nullptr: the connection is refused
        const char* Message;
    } cases[] = {
        {"no success code", "HTTP/1.0 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n",
         "Failed to get return code for operation."},
        {"transport failure", nullptr,
         "Your feedback was not sent: the server could not be reached."},
    };
    // Each row gets a fresh server and window; the refused row never contacts the server.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        HeldHttpServer server;
        std::unique_ptr<CFeedbackDlg> window =
            Open(row.Reply ? server.Address() : RefusingAddress());
        Type(Control(*window, "feedbackComment"), "It crashed.");
        Submit(*window);
        // Only the held row can be seen mid-send. Everything but Cancel is disabled, and the busy
        // indicator is shown with an accessible name.
        if (row.Reply) {
            QTRY_VERIFY(server.RequestArrived());
            EXPECT_TRUE(window->Sending());
            for (const char* id : {"feedbackForm", "feedbackAbout", "feedbackProblem",
                                   "feedbackUsed", "feedbackEmail", "feedbackComment", "ok"})
                EXPECT_FALSE(window->Control(id)->isEnabled()) << id;
            EXPECT_TRUE(window->Control("cancel")->isEnabled());
            // A visible sign that it is under way, named for screen readers.
            EXPECT_TRUE(window->Control("feedbackBusy")->isVisible());
            EXPECT_EQ(window->ControlAs<QLabel>("feedbackBusyText")->text(),
                      "Sending your feedback...");
            EXPECT_EQ(window->Control("feedbackBusyBar")->accessibleName(),
                      "Sending your feedback...");
            server.Answer(row.Reply);
        }
        QMessageBox* box = WaitForMessage();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->text().contains(row.Message)) << box->text().toStdString();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        // While the error box is open, the form stays disabled and the busy indicator is already
        // hidden. The form is enabled again only after OK, with the typed comment kept.
        EXPECT_FALSE(FormEnabled(*window));
        EXPECT_FALSE(window->Control("feedbackBusy")->isVisible());
        Answer(box, QMessageBox::Ok);
        EXPECT_TRUE(FormEnabled(*window));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->ControlAs<QPlainTextEdit>("feedbackComment")->toPlainText(),
                  "It crashed.");
    }
}

TEST_F(FeedbackTest, CancelWhileSendingClosesAtOnce) {
    HeldHttpServer server;
    std::unique_ptr<CFeedbackDlg> window = Open(server.Address());
    Type(Control(*window, "feedbackComment"), "Never mind.");
    Submit(*window);
    QTRY_VERIFY(server.RequestArrived());
    QTest::mouseClick(window->ControlAs<QPushButton>("cancel"), Qt::LeftButton);
    // Cancel closes the window at once, while the request is still held by the server.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Result(), ResultCancel);
    // Destroying the window ends the pending send. No message box may follow, and the server's
    // destructor then closes the held connection.
    window.reset(); // stops the request still under way
    EXPECT_EQ(WaitForMessage(200), nullptr);
}

// --- The Help commands of the main window -------------------------------------------------

struct HelpCommandsTest : test::MainWindowFixture {
    // Read through the Connected hook each time, so a test can switch connectivity between
    // commands.
    bool Connected = true;
    std::filesystem::path Guide;
    QList<QUrl> Opened;

    void SetUp() override {
        MainWindowFixture::SetUp();
        // The Support test expects its URL to begin with this address.
        App->Settings.ServiceAddress = "http://127.0.0.1:9";
        Window = std::make_unique<CMainDlg>(Deps());
        COnlineHooks hooks;
        hooks.Connected = [this] { return Connected; };
        hooks.OpenUrl = [this](const QUrl& url) {
            Opened << url;
            return true;
        };
        hooks.UserGuide = [this] { return Guide; };
        Window->SetOnlineHooks(hooks);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    // Checks that the menu action exists and is enabled before triggering it.
    void Run(MainCommand command) {
        QAction* action = Window->MenuAction(command);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
    }
    // Polls until any visible child window of type W exists. The wait's own result is ignored, so
    // nullptr means none appeared in time.
    template <class W> W* OpenWindow() {
        W* found = nullptr;
        static_cast<void>(QTest::qWaitFor([&] {
            for (W* window : Window->findChildren<W*>())
                if (window->isVisible())
                    found = window;
            return found != nullptr;
        }));
        return found;
    }
};

TEST_F(HelpCommandsTest, WithoutAConnectionTheOnlineCommandsOnlySaySo) {
    Connected = false;
    for (MainCommand command :
         {MainCommand::CheckForUpdates, MainCommand::Support, MainCommand::Feedback}) {
        Run(command);
        QMessageBox* box = WaitForMessage();
        ASSERT_NE(box, nullptr) << int(command);
        EXPECT_EQ(box->text(), "You need to be connected to the internet for this to work.");
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        Answer(box, QMessageBox::Ok);
    }
    // While offline, none of the three commands opens a URL or creates a window.
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_EQ(Window->findChild<CCheckForUpdatesDlg*>(), nullptr);
    EXPECT_EQ(Window->findChild<CFeedbackDlg*>(), nullptr);

    Connected = true;
    // With the connection back, the same commands open their windows; these are closed again so
    // they do not remain open.
    Run(MainCommand::CheckForUpdates);
    CCheckForUpdatesDlg* updates = OpenWindow<CCheckForUpdatesDlg>();
    ASSERT_NE(updates, nullptr);
    updates->accept();
    Run(MainCommand::Feedback);
    CFeedbackDlg* feedback = OpenWindow<CFeedbackDlg>();
    ASSERT_NE(feedback, nullptr);
    feedback->reject();
}

TEST_F(HelpCommandsTest, OnlineSupportAsksBeforeOpeningTheBrowser) {
    Run(MainCommand::Support);
    QMessageBox* box = WaitForMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "This will open your default web browser. Do you want to continue?");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    // Cancel leaves the browser unopened; only OK opens the support URL.
    Answer(box, QMessageBox::Cancel);
    EXPECT_TRUE(Opened.isEmpty());

    Run(MainCommand::Support);
    Answer(WaitForMessage(), QMessageBox::Ok);
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0].toString().toStdString(), OnlineSupportUrl("http://127.0.0.1:9"));
    // The URL is the service address followed by a query naming the action, protocol, application
    // and this program's version.
    EXPECT_EQ(Opened[0].toString(),
              QString("http://127.0.0.1:9/cgi-bin/pwxp.cgi?Action=OnlineSupport&Protocol=1.0"
                      "&Application=Corvane&Version=") +
                  VersionNumber);
}

TEST_F(HelpCommandsTest, DocumentationOpensTheGuideOrSaysItIsMissing) {
    Guide = P("doc/guide/index.html");
    WriteFile(Guide, "<html></html>");
    Run(MainCommand::Documentation);
    ASSERT_EQ(Opened.size(), 1);
    // The guide opens as a local-file URL, and no message is shown.
    EXPECT_EQ(Opened[0], QUrl::fromLocalFile(QString::fromStdString(Guide.string())));
    EXPECT_EQ(WaitForMessage(0), nullptr);

    // The help key opens it as well.
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    // F1 on the active main window opens the guide a second time.
    QTest::keyClick(Window.get(), Qt::Key_F1);
    EXPECT_EQ(Opened.size(), 2);

    Opened.clear();
    // An empty path from the UserGuide hook counts as a missing guide.
    Guide.clear();
    Run(MainCommand::Documentation);
    QMessageBox* box = WaitForMessage();
    ASSERT_NE(box, nullptr);
    // The message names InstalledUserGuideIndex(), not the empty path the hook returned.
    EXPECT_EQ(box->text().toStdString(), "Failed to open '" + InstalledUserGuideIndex().string() +
                                             "'. Please check your installation.");
    Answer(box, QMessageBox::Ok);
    EXPECT_TRUE(Opened.isEmpty());
}

} // namespace
} // namespace corvane::gui
