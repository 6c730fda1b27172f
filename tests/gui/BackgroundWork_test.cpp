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
    window.Work.Start([&window](std::stop_token, const CBackgroundWork::CPost& post) {
        for (int i = 0; i < 100; ++i)
            post([&window, i] { window.Receive(i); });
    });
    ASSERT_TRUE(Await([&] { return window.Got.size() == 100 && !window.Work.Running(); }));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(window.Got[i], i);
    EXPECT_EQ(std::count(window.OnWindowThread.begin(), window.OnWindowThread.end(), false), 0);
}

TEST(BackgroundWorkTest, StopEndsTheWorkAndDropsWhatItStillPosts) {
    Window window;
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<int>>(0);
    // Posts `before`, runs until it is stopped, then posts `after`.
    auto untilStopped = [&window, started, ended](int before, int after) {
        return [&window, started, ended, before, after](std::stop_token stop,
                                                        const CBackgroundWork::CPost& post) {
            post([&window, before] { window.Receive(before); }); // still queued at the stop
            started->store(true);
            while (!stop.stop_requested())
                std::this_thread::sleep_for(1ms);
            post([&window, after] { window.Receive(after); });
            ++*ended;
        };
    };
    window.Work.Start(untilStopped(1, 2));
    Spin(*started);
    window.Work.Stop();
    // A stopped work does not hold up the next one, and starting anew stops a running one.
    started->store(false);
    window.Work.Start(untilStopped(3, 4));
    Spin(*started);
    window.Work.Start([&window](std::stop_token, const CBackgroundWork::CPost& post) {
        post([&window] { window.Receive(5); });
    });
    ASSERT_TRUE(Await([&] { return ended->load() == 2 && !window.Work.Running(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Got, std::vector<int>{5});
}

TEST(BackgroundWorkTest, AWindowThatGoesNeitherWaitsNorReceives) {
    auto window = std::make_unique<Window>();
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto posted = std::make_shared<std::atomic<bool>>(false);
    auto delivered = std::make_shared<std::atomic<int>>(0);
    // The work neither looks at its stop token nor touches the window but by posting.
    window->Work.Start(
        [release, posted, delivered](std::stop_token, const CBackgroundWork::CPost& post) {
            post([delivered] { ++*delivered; }); // in flight when the window goes
            posted->store(true);
            while (!release->load())
                std::this_thread::sleep_for(1ms);
            post([delivered] { ++*delivered; }); // after the window has gone
            posted->store(false);
        });
    Spin(*posted);
    window.reset(); // returns at once: the work is still waiting for `release`
    release->store(true);
    ASSERT_TRUE(Await([&] { return !posted->load(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered->load(), 0);
}

} // namespace
} // namespace corvane::gui
