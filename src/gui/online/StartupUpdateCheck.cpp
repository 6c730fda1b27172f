#include "gui/online/StartupUpdateCheck.h"

#include "gui/base/CallMailbox.h"
#include "gui/base/Strings.h"
#include "gui/main/WindowMessage.h"
#include "settings/Settings.h"

#include <QTimer>

namespace corvane::gui {

CStartupUpdateCheck::~CStartupUpdateCheck() = default;

bool CStartupUpdateCheck::Start(const CSettings& settings, const CClock& clock, QWidget* owner,
                                std::function<void()> moreInformation,
                                std::function<bool()> connected) {
    Owner = owner;
    MoreInformation = std::move(moreInformation);
    // The worker must not wait for this thread: it hands the version over and goes on.
    auto announce = [this](const std::string& version) {
        Mailbox->Post([this, text = QString::fromStdString(version)] { Announce(text); });
    };
    return Check.Start(settings, settings.Store(), clock, std::move(announce),
                       std::move(connected));
}

void CStartupUpdateCheck::Announce(const QString& version) {
    if (!Owner)
        return;
    QMessageBox* box =
        OpenMessage(Owner, Text(TextId::NewVersion).arg(version), QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No,
                    [owner = Owner, more = MoreInformation](QMessageBox::StandardButton answer) {
                        // As a command posted to the window: it runs once the question has gone.
                        if (answer == QMessageBox::Yes && more && owner)
                            QTimer::singleShot(0, owner, more);
                    });
    box->setTextFormat(Qt::PlainText); // the version comes from the network
}

} // namespace corvane::gui
