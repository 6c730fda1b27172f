#include "gui/base/CallMailbox.h"

#include <QMetaObject>

namespace corvane::gui {

CCallMailbox::CCallMailbox(QObject* owner) : QObject(owner) {}

void CCallMailbox::Post(std::function<void()> call) {
    {
        const std::lock_guard<std::mutex> guard(Lock);
        Calls.push_back(std::move(call));
    }
    // By name: the queued call is then built and freed inside Qt, never by this thread.
    QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
}

void CCallMailbox::Deliver() {
    // One call per wake-up, as each was posted: the window handles its input and paints
    // between two of them.
    std::function<void()> call;
    {
        const std::lock_guard<std::mutex> guard(Lock);
        if (Calls.empty())
            return;
        call = std::move(Calls.front());
        Calls.pop_front();
    }
    call();
}

} // namespace corvane::gui
