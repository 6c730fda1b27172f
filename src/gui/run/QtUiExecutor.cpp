#include "gui/run/QtUiExecutor.h"

#include "gui/base/CallMailbox.h"

#include <QObject>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace corvane::gui {

namespace {

// The calling thread waits on a standard condition variable rather than on Qt's blocking
// queued call, whose semaphore ThreadSanitizer cannot see: what the call wrote is then known
// to happen before the caller goes on.
struct CHandshake {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Finished = false;
};

} // namespace

UiExecutor QtUiExecutor(QObject* owner) {
    auto* mailbox = new CCallMailbox(owner);
    return [owner, mailbox](const std::function<void()>& call) {
        if (QThread::currentThread() == owner->thread()) {
            call();
            return;
        }
        auto handshake = std::make_shared<CHandshake>();
        // Signalled when the posted call is destroyed: after it has run, or when it is dropped
        // unrun because the owner has gone (as a blocking queued call would be).
        std::shared_ptr<void> finish(nullptr, [handshake](void*) {
            const std::lock_guard<std::mutex> guard(handshake->Lock);
            handshake->Finished = true;
            handshake->Changed.notify_all();
        });
        mailbox->Post([&call, finish = std::move(finish)] { call(); });
        std::unique_lock<std::mutex> guard(handshake->Lock);
        handshake->Changed.wait(guard, [&handshake] { return handshake->Finished; });
    };
}

} // namespace corvane::gui
