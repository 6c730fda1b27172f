// Desktop notifications: the freedesktop notification service on the session bus. Built into
// a library of its own (Qt D-Bus) that only the windows link.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace corvane {

struct DesktopNotice {
    std::string Summary;
    std::string Body;
    // Offers the "Open Log" action; only worth it while the program stays to answer it.
    bool OpenLogAction = false;
};

class DesktopNotifier {
  public:
    virtual ~DesktopNotifier() = default;

    // A notification service runs on the session bus (or the bus can start one).
    virtual bool Available() = 0;
    // Shows `notice`; false when the service did not take it.
    virtual bool Post(const DesktopNotice& notice) = 0;

    // Called on the thread that made the notifier when the user picks "Open Log" on one of
    // its notifications.
    std::function<void()> OnOpenLog;
};

// The notifier on the session bus of this process (DBUS_SESSION_BUS_ADDRESS). Needs a
// QCoreApplication and is used on its thread.
std::unique_ptr<DesktopNotifier> SessionBusNotifier();

} // namespace corvane
