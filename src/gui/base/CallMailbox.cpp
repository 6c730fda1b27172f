#include "gui/base/CallMailbox.h"

#include <QCoreApplication>
#include <QEvent>

namespace corvane::gui {

namespace {

QEvent::Type CallEventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class CCallEvent final : public QEvent {
  public:
    explicit CCallEvent(std::function<void()> call)
        : QEvent(CallEventType()), Call(std::move(call)) {}
    std::function<void()> Call;
};

} // namespace

CCallMailbox::CCallMailbox(QObject* owner) : QObject(owner) {}

void CCallMailbox::Post(std::function<void()> call) {
    QCoreApplication::postEvent(this, new CCallEvent(std::move(call)));
}

bool CCallMailbox::event(QEvent* event) {
    if (event->type() != CallEventType())
        return QObject::event(event);
    static_cast<CCallEvent*>(event)->Call();
    return true;
}

} // namespace corvane::gui
