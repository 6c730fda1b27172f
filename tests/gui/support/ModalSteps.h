// Drives windows that run their own modal loops (exec): each step waits for the modal window
// it is meant for and then acts on it, from inside whatever loop is running at that moment.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace corvane::test {

class ModalSteps {
  public:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    // Steps run in order, each once, when the window waiting for the user matches: the active
    // modal window, or with none open a visible top-level one (the main window is not modal).
    ModalSteps& Then(Match match, Act act) {
        Steps.push_back({std::move(match), std::move(act)});
        return *this;
    }
    // A modal window of class W.
    template <class W> ModalSteps& ThenOn(std::function<void(W*)> act) {
        return Then([](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
                    [act](QWidget* w) { act(qobject_cast<W*>(w)); });
    }

    ModalSteps() {
        Poll.setInterval(10);
        QObject::connect(&Poll, &QTimer::timeout, [this] { Look(); });
        Poll.start();
    }

    std::size_t Done() const { return Next; }
    bool AllDone() const { return Next == Steps.size(); }

  private:
    void Look() {
        if (Next >= Steps.size())
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && Steps[Next].First(window))
                    modal = window;
        }
        if (!modal || !modal->isVisible() || !Steps[Next].First(modal))
            return;
        Act act = Steps[Next].Second;
        ++Next;
        // Acted on from a fresh call, so an action that opens a modal loop of its own does not
        // hold up this poll.
        QPointer<QWidget> target(modal);
        // (Dropped with this object, should it end first.)
        QTimer::singleShot(0, &Poll, [act, target] {
            if (target)
                act(target);
        });
    }

    struct Step {
        Match First;
        Act Second;
    };
    std::vector<Step> Steps;
    std::size_t Next = 0;
    QTimer Poll;
};

// Clicks the message box button with this text (mnemonic ampersands ignored).
inline void ClickButton(QWidget* window, const QString& text) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->text().remove(QLatin1Char('&')) == text) {
            button->click();
            return;
        }
}

} // namespace corvane::test
