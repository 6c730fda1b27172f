// One program per user: a later start hands its arguments to the running one, waits while the
// first is still starting, and a socket left by a crash is taken over. The tests use a private
// folder and name, so they never meet a real running program.
#include "gui/main/SingleInstance.h"

#include "support/TestEnv.h"

#include <QLocalSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvane::gui {
namespace {

using Result = CSingleInstance::StartResult;

struct SingleInstanceTest : test::TempDirTest {
    QString Folder() const { return QString::fromStdString(Dir.string()); }
    static constexpr const char* kName = "instance-under-test";

    // A later start on its own thread, as a second process would be.
    std::future<Result> StartLater(const QStringList& arguments, int waitMs = 5000) {
        const QString folder = Folder();
        return std::async(std::launch::async, [folder, arguments, waitMs] {
            CSingleInstance later(folder, kName);
            return later.Start(arguments, waitMs);
        });
    }

    // Runs the event loop until `future` is ready.
    static Result Wait(std::future<Result>& future) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return future.get();
    }
};

TEST_F(SingleInstanceTest, LaterStartsHandTheirArgumentsToTheFirst) {
    CSingleInstance first(Folder(), kName);
    ASSERT_EQ(first.Start({"/home/ann/first.cvn"}), Result::First);
    ASSERT_TRUE(first.Publish());
    QList<QStringList> received;
    QObject::connect(&first, &CSingleInstance::ArgumentsReceived,
                     [&](const QStringList& arguments) { received << arguments; });

    const QStringList starts[] = {
        {"/home/ann/work.cvn", "/e"}, {}, {QString::fromUtf8("/home/ann/\xc3\xa4 b.cvn")}};
    for (const QStringList& arguments : starts) {
        auto later = StartLater(arguments);
        EXPECT_EQ(Wait(later), Result::HandedOver);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }));
        EXPECT_EQ(received.takeFirst(), arguments);
    }
}

TEST_F(SingleInstanceTest, ALaterStartWaitsUntilTheFirstHasPublishedItself) {
    CSingleInstance first(Folder(), kName);
    ASSERT_EQ(first.Start({}), Result::First);
    QStringList received;
    QObject::connect(&first, &CSingleInstance::ArgumentsReceived,
                     [&](const QStringList& arguments) { received = arguments; });

    // While it waits a start hears how long it has waited (to tell the user after a while).
    CSingleInstance impatient(Folder(), kName);
    std::vector<int> waited;
    EXPECT_EQ(impatient.Start({"/a.cvn"}, 350, [&](int ms) { waited.push_back(ms); }),
              Result::TimedOut);
    ASSERT_GE(waited.size(), 2u);
    EXPECT_TRUE(std::is_sorted(waited.begin(), waited.end()));
    EXPECT_GE(waited.back(), 100);

    auto later = StartLater({"/b.cvn"}, 10000);
    QTest::qWait(300);
    EXPECT_EQ(later.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    ASSERT_TRUE(first.Publish());
    EXPECT_EQ(Wait(later), Result::HandedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received == QStringList{"/b.cvn"}; }));
}

TEST_F(SingleInstanceTest, AStartOnItsOwnHandsNothingOverAndLeavesTheFirstListening) {
    CSingleInstance first(Folder(), kName);
    ASSERT_EQ(first.Start({}), Result::First);
    ASSERT_TRUE(first.Publish());
    int received = 0;
    QObject::connect(&first, &CSingleInstance::ArgumentsReceived, [&] { ++received; });

    auto alone = std::async(std::launch::async, [folder = Folder()] {
        return CSingleInstance(folder, kName).StartAlone(5000);
    });
    EXPECT_EQ(Wait(alone), Result::Elsewhere);
    // A later ordinary start still reaches the first.
    auto later = StartLater({"/b.cvn"});
    EXPECT_EQ(Wait(later), Result::HandedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received == 1; }));
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashIsTakenOver) {
    // A bound socket that nobody listens on any more: what a crashed instance leaves behind.
    const std::string path = (Dir / kName).string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(std::filesystem::exists(path));

    CSingleInstance first(Folder(), kName);
    ASSERT_EQ(first.Start({}), Result::First);
    ASSERT_TRUE(first.Publish());
    QStringList received;
    QObject::connect(&first, &CSingleInstance::ArgumentsReceived,
                     [&](const QStringList& arguments) { received = arguments; });
    auto later = StartLater({"/c.cvn"});
    EXPECT_EQ(Wait(later), Result::HandedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received == QStringList{"/c.cvn"}; }));
}

TEST_F(SingleInstanceTest, AForeignMessageIsDroppedAndTheNextStartStillArrives) {
    CSingleInstance first(Folder(), kName);
    ASSERT_EQ(first.Start({}), Result::First);
    ASSERT_TRUE(first.Publish());
    QList<QStringList> received;
    QObject::connect(&first, &CSingleInstance::ArgumentsReceived,
                     [&](const QStringList& arguments) { received << arguments; });

    // Claims 4 GB; the first instance hangs up instead of waiting for them.
    QLocalSocket stranger;
    stranger.connectToServer(first.ServerPath());
    ASSERT_TRUE(stranger.waitForConnected(2000));
    stranger.write(QByteArray("\xff\xff\xff\xff garbage", 12));
    stranger.flush();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return stranger.state() == QLocalSocket::UnconnectedState; }, 2000));

    auto later = StartLater({"/d.cvn"});
    EXPECT_EQ(Wait(later), Result::HandedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<QStringList>{{"/d.cvn"}});
}

} // namespace
} // namespace corvane::gui

namespace corvane::gui {
namespace {

// Without a private runtime folder a start runs alone: no lock or socket is made anywhere,
// least of all in the current folder, where another user could listen first.
TEST_F(SingleInstanceTest, WithoutAPrivateFolderEveryStartRunsAlone) {
    std::filesystem::create_directories(P("tmp/corvane-" + std::to_string(::geteuid())));
    std::filesystem::permissions(P("tmp/corvane-" + std::to_string(::geteuid())),
                                 std::filesystem::perms::all); // open to others: refused
    std::filesystem::create_directories(P("work"));
    test::ScopedEnvironment env;
    env.Set("XDG_RUNTIME_DIR", nullptr);
    env.Set("TMPDIR", S("tmp").c_str());
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(P("work"));

    CSingleInstance first;
    EXPECT_TRUE(first.ServerPath().isEmpty());
    EXPECT_EQ(first.Start({"/home/ann/a.cvn"}), Result::First);
    EXPECT_FALSE(first.Publish());
    CSingleInstance second;
    EXPECT_EQ(second.Start({"/home/ann/b.cvn"}), Result::First);
    EXPECT_TRUE(std::filesystem::is_empty(P("work")));
    std::filesystem::current_path(before);
}

} // namespace
} // namespace corvane::gui
