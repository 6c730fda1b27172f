#include "gui/run/QtUiExecutor.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace corvane::gui {

UiExecutor QtUiExecutor(QObject* owner) {
    return [owner](const std::function<void()>& call) {
        if (QThread::currentThread() == owner->thread()) {
            call();
            return;
        }
        QMetaObject::invokeMethod(
            owner, [&call] { call(); }, Qt::BlockingQueuedConnection);
    };
}

} // namespace corvane::gui
