// CCallMailbox: calls from any thread to run on the thread of the object it belongs to. The
// calls wait in a queue of the mailbox's own under a standard mutex, and only a wake-up that Qt
// allocates and frees itself crosses threads through Qt. ThreadSanitizer sees that mutex, so
// what the posting thread wrote is known to happen before the call runs; Qt's own hand-over
// (a futex) it cannot see. Calls still queued when the mailbox goes are dropped unrun.
#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace corvane::gui {

class CCallMailbox final : public QObject {
    Q_OBJECT
  public:
    // A child of `owner`, living on its thread.
    explicit CCallMailbox(QObject* owner);

    // Thread-safe while the mailbox lives; `call` runs on the mailbox's thread, or is
    // destroyed unrun when the mailbox goes first.
    void Post(std::function<void()> call);

  private:
    Q_INVOKABLE void Deliver();

    std::mutex Lock;
    std::deque<std::function<void()>> Calls;
};

} // namespace corvane::gui
