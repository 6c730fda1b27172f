// CCallMailbox: calls from any thread to run on the thread of the object it belongs to. Each
// call travels as an event of its own that Qt owns once posted, so the posting thread never
// touches it again (a queued invokeMethod may still free the call on the posting thread after
// it has run, which ThreadSanitizer cannot tell from a race). Calls still queued when the
// mailbox goes are dropped unrun.
#pragma once

#include <QObject>

#include <functional>

namespace corvane::gui {

class CCallMailbox final : public QObject {
  public:
    // A child of `owner`, living on its thread.
    explicit CCallMailbox(QObject* owner);

    // Thread-safe while the mailbox lives; `call` runs on the mailbox's thread, or is
    // destroyed unrun when the mailbox goes first.
    void Post(std::function<void()> call);

  protected:
    bool event(QEvent* event) override;
};

} // namespace corvane::gui
