// Waiting for the message box a window opens.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace corvane::test {

// The visible message box among `parent`'s children, or among the top-level windows when
// `parent` is null, waiting up to `timeoutMs` for one; null when none shows, which some tests
// take as their answer.
inline QMessageBox* WaitForMessageBox(const QWidget* parent, int timeoutMs) {
    QMessageBox* found = nullptr;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            const QList<QMessageBox*> boxes = parent ? parent->findChildren<QMessageBox*>() : [] {
                QList<QMessageBox*> tops;
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QMessageBox*>(window))
                        tops.append(box);
                return tops;
            }();
            for (QMessageBox* box : boxes)
                if (box->isVisible())
                    found = box;
            return found != nullptr;
        },
        timeoutMs));
    return found;
}

} // namespace corvane::test
