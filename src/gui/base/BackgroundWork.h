// CBackgroundWork: the one way a window runs work off its thread. The work runs on a thread the
// object owns, is handed a stop token, and reaches the window only by posting calls to it;
// posted calls run on the window's thread, and are dropped once the work has been stopped or
// the window has gone. The work must keep what it reads by value or by shared_ptr, never a
// reference into the window: a work that is still running when its owner goes away finishes
// on its own and is joined later, so the window thread never waits for it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

class QObject;

namespace corvane::gui {

class CBackgroundWork {
  public:
    // Queues a call for the receiver's thread. Copyable; safe to keep after the owner has gone.
    class CPost {
      public:
        void operator()(std::function<void()> call) const;

      private:
        friend class CBackgroundWork;
        struct CTarget;
        std::shared_ptr<CTarget> Target;
        std::stop_source Run;
    };
    using Work = std::function<void(std::stop_token stop, const CPost& post)>;

    // Calls run on the thread of `receiver`, which owns this object (or outlives it).
    explicit CBackgroundWork(QObject* receiver);
    CBackgroundWork(const CBackgroundWork&) = delete;
    CBackgroundWork& operator=(const CBackgroundWork&) = delete;
    // Stops the work and drops what it still posts; a work that has not ended yet is joined
    // elsewhere (see the top of the file).
    ~CBackgroundWork();

    // Runs `work` on a new thread. An earlier work still running is stopped first (what it
    // still posts is dropped); it ends on its own and is joined elsewhere.
    void Start(Work work);
    // Asks the running work to stop and drops the calls it has queued or will queue. Does not
    // wait.
    void Stop();
    // Until the work function has returned (its last posted calls may still be queued).
    bool Running() const;

  private:
    // Joins the last run's thread when it has ended, or hands it to be joined once it has.
    void LetGo();

    std::shared_ptr<CPost::CTarget> Target;
    std::shared_ptr<std::atomic<bool>> Ended;
    std::stop_source Run;
    std::jthread Thread;
};

} // namespace corvane::gui
