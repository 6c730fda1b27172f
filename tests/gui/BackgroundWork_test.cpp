// The background work of windows: results come back on the window's thread in order, a stop
// ends the work and drops what it still posts, and a window that goes away while the work
// runs neither waits for it nor receives what it posts.
#include "gui/base/BackgroundWork.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace corvane::gui {
namespace {

using namespace std::chrono_literals;

struct Window : QObject {
    std::vector<int> Got;
    std::vector<bool> OnWindowThread;
    CBackgroundWork Work{this};

    void Receive(int value) {
        Got.push_back(value);
        OnWindowThread.push_back(QThread::currentThread() == thread());
    }
};

// Until `done` holds or five seconds have passed, handling the window thread's events.
template <typename Done> bool Await(Done done) {
    for (int i = 0; i < 500 && !done(); ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

// Until `flag` is set, without handling events: what has been posted stays queued.
void Spin(const std::atomic<bool>& flag) {
    while (!flag.load())
        std::this_thread::sleep_for(1ms);
}

TEST(BackgroundWorkTest, PostsReachTheWindowThreadInOrder) {
    Window window;
    ASSERT_TRUE(window.Work.Start([&window](std::stop_token, const CBackgroundWork::CPost& post) {
        for (int i = 0; i < 100; ++i)
            post([&window, i] { window.Receive(i); });
    }));
    ASSERT_TRUE(Await([&] { return window.Got.size() == 100 && !window.Work.Running(); }));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(window.Got[i], i);
    EXPECT_EQ(std::count(window.OnWindowThread.begin(), window.OnWindowThread.end(), false), 0);
}

TEST(BackgroundWorkTest, StopEndsTheWorkAndDropsWhatItStillPosts) {
    Window window;
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(window.Work.Start(
        [&window, started, ended](std::stop_token stop, const CBackgroundWork::CPost& post) {
            post([&window] { window.Receive(1); }); // queued, never handled before the stop
            started->store(true);
            while (!stop.stop_requested())
                std::this_thread::sleep_for(1ms);
            post([&window] { window.Receive(2); });
            ended->store(true);
        }));
    Spin(*started);
    // A second work waits for the first one...
    EXPECT_FALSE(window.Work.Start([](std::stop_token, const CBackgroundWork::CPost&) {}));
    window.Work.Stop();
    // ...but not for one that has been stopped.
    ASSERT_TRUE(window.Work.Start([&window](std::stop_token, const CBackgroundWork::CPost& post) {
        post([&window] { window.Receive(3); });
    }));
    ASSERT_TRUE(Await([&] { return ended->load() && !window.Work.Running(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Got, std::vector<int>{3});
}

TEST(BackgroundWorkTest, AWindowThatGoesNeitherWaitsNorReceives) {
    auto window = std::make_unique<Window>();
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto posted = std::make_shared<std::atomic<bool>>(false);
    auto delivered = std::make_shared<std::atomic<int>>(0);
    // The work neither looks at its stop token nor touches the window but by posting.
    ASSERT_TRUE(window->Work.Start(
        [release, posted, delivered](std::stop_token, const CBackgroundWork::CPost& post) {
            post([delivered] { ++*delivered; }); // in flight when the window goes
            posted->store(true);
            while (!release->load())
                std::this_thread::sleep_for(1ms);
            post([delivered] { ++*delivered; }); // after the window has gone
            posted->store(false);
        }));
    Spin(*posted);
    window.reset(); // returns at once: the work is still waiting for `release`
    release->store(true);
    ASSERT_TRUE(Await([&] { return !posted->load(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered->load(), 0);
}

} // namespace
} // namespace corvane::gui
