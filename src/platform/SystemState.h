// What the computer's system services say about sleep, power and the network: logind,
// UPower and NetworkManager on the system bus. Built into the windows' Qt D-Bus library;
// the scheduler sees only this interface, so tests hand it a scripted one.
#pragma once

#include <cstdint>
#include <memory>

namespace corvane {

class SystemState {
  public:
    virtual ~SystemState() = default;

    // The computer is about to sleep or is asleep (it may run a little longer before it does).
    virtual bool Sleeping() const = 0;
    // How often the computer has woken from sleep since this object was made.
    virtual std::uint64_t Resumes() const = 0;
    // Runs on battery; false when no power service answers.
    virtual bool OnBattery() const = 0;
    // The primary connection is metered (for certain or by guess); false when unknown.
    virtual bool Metered() const = 0;
};

// The state as the system bus of this process tells it (DBUS_SYSTEM_BUS_ADDRESS when set).
// Needs a QCoreApplication; made on its thread, where the services' signals arrive. The
// getters may be called from any thread. Without a bus or a service every answer is no.
std::unique_ptr<SystemState> SystemBusState();

} // namespace corvane
