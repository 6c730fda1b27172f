#include "gui/base/BackgroundWork.h"

#include "gui/base/CallMailbox.h"

#include <mutex>
#include <utility>
#include <vector>

namespace corvane::gui {

struct CBackgroundWork::CPost::CTarget {
    std::mutex Lock;
    CCallMailbox* Mailbox = nullptr; // cleared by the owner before it deletes the mailbox
};

namespace {

struct CFinishingThread {
    std::shared_ptr<std::atomic<bool>> Ended;
    std::jthread Thread;
};

// Threads whose owners went away while their work was still running: joined once they have
// ended (looked at whenever another one comes), and at the latest when the program ends.
class CThreadReaper {
  public:
    static CThreadReaper& Instance() {
        static CThreadReaper reaper;
        return reaper;
    }

    void Adopt(std::shared_ptr<std::atomic<bool>> ended, std::jthread thread) {
        std::vector<CFinishingThread> done;
        {
            const std::lock_guard<std::mutex> guard(Lock);
            for (auto it = Threads.begin(); it != Threads.end();) {
                if (it->Ended->load()) {
                    done.push_back(std::move(*it));
                    it = Threads.erase(it);
                } else {
                    ++it;
                }
            }
            Threads.push_back({std::move(ended), std::move(thread)});
        }
        // `done` joins its threads here; they have returned from their work already.
    }

  private:
    std::mutex Lock;
    std::vector<CFinishingThread> Threads;
};

} // namespace

void CBackgroundWork::CPost::operator()(std::function<void()> call) const {
    if (Run.stop_requested())
        return;
    const std::lock_guard<std::mutex> guard(Target->Lock);
    if (!Target->Mailbox)
        return;
    // Checked again on the receiver's thread: a stop asked meanwhile drops the call.
    Target->Mailbox->Post([run = Run, call = std::move(call)] {
        if (!run.stop_requested())
            call();
    });
}

CBackgroundWork::CBackgroundWork(QObject* receiver)
    : Target(std::make_shared<CPost::CTarget>()), Ended(std::make_shared<std::atomic<bool>>(true)) {
    Target->Mailbox = new CCallMailbox(receiver);
}

CBackgroundWork::~CBackgroundWork() {
    CCallMailbox* mailbox = nullptr;
    {
        const std::lock_guard<std::mutex> guard(Target->Lock);
        std::swap(mailbox, Target->Mailbox);
    }
    delete mailbox; // with the calls still queued in it
    Run.request_stop();
    LetGo();
}

void CBackgroundWork::Start(Work work) {
    Run.request_stop();
    LetGo();
    // A stop source per run: stopping one run never drops what a later run posts.
    Run = std::stop_source();
    Ended = std::make_shared<std::atomic<bool>>(false);
    CPost post;
    post.Target = Target;
    post.Run = Run;
    Thread = std::jthread([work = std::move(work), post = std::move(post), ended = Ended] {
        work(post.Run.get_token(), post);
        ended->store(true);
    });
}

void CBackgroundWork::LetGo() {
    if (!Thread.joinable())
        return;
    if (Ended->load())
        Thread.join();
    else
        CThreadReaper::Instance().Adopt(Ended, std::move(Thread));
}

void CBackgroundWork::Stop() {
    Run.request_stop();
}

bool CBackgroundWork::Running() const {
    return !Ended->load();
}

} // namespace corvane::gui
