/*
 * Opens a message box that deletes itself when closed and is modal only to its window, so it
 * reports the pressed button through a callback instead of blocking.
 */
#include "gui/main/WindowMessage.h"

#include "gui/base/FormHelpers.h"

#include <QPushButton>

namespace corvane::gui {

QMessageBox* OpenMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                         QMessageBox::StandardButtons buttons,
                         std::function<void(QMessageBox::StandardButton)> done) {
    auto* box = new QMessageBox(icon, QStringLiteral("Corvane"), text, buttons, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    TextOnlyButtons(box);
    // The box is the context object, so this handler goes away with the box; the answer is read
    // from the button that closed it.
    QObject::connect(box, &QMessageBox::finished, box, [box, done = std::move(done)](int) {
        if (done)
            done(box->standardButton(box->clickedButton()));
    });
    box->open();
    return box;
}

} // namespace corvane::gui
