#include "gui/online/StartupUpdateCheck.h"

#include "gui/base/Strings.h"
#include "gui/main/WindowMessage.h"
#include "online/UpdateCheck.h"
#include "settings/Settings.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace corvane::gui {

CStartupUpdateCheck::~CStartupUpdateCheck() = default;

bool CStartupUpdateCheck::Start(const CSettings& settings, const CClock& clock, QWidget* owner,
                                std::function<void()> moreInformation,
                                std::function<bool()> connected) {
    if (!IsWeeklyUpdateCheckDue(settings, settings.Store(), clock, connected))
        return false;
    Owner = owner;
    MoreInformation = std::move(moreInformation);
    Work.Start([this, address = settings.ServiceAddress.Get(), store = settings.Store(),
                &clock](std::stop_token stop, const CBackgroundWork::CPost& post) {
        // The request looks at a flag; the stop token sets it.
        std::atomic<bool> cancelled{false};
        const std::stop_callback onStop(stop, [&cancelled] { cancelled.store(true); });
        // The announcement goes to the window thread and is not waited for; it is dropped
        // once this object has gone.
        const UpdateCheckJob job{
            address, store, clock, [this, &post](const std::string& version) {
                post([this, text = QString::fromStdString(version)] { Announce(text); });
            }};
        CheckForUpdatesWorker(job, &cancelled);
    });
    return true;
}

void CStartupUpdateCheck::Wait() const {
    while (Work.Running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
