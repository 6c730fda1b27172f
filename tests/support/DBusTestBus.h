// A private D-Bus session bus for one test (or one suite), with stand-ins for desktop services
// started on it: dbusmock templates for services that cannot be driven in CI (the notification
// service here; logind, UPower and NetworkManager have templates of their own), and the real
// gnome-keyring daemon as the Secret Service. Everything it started ends with it.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace corvane::test {

class TestBus {
  public:
    // Starts dbus-daemon listening in `folder` (made if missing). Check Started().
    explicit TestBus(std::filesystem::path folder);
    ~TestBus();
    TestBus(const TestBus&) = delete;
    TestBus& operator=(const TestBus&) = delete;

    bool Started() const { return !Address.empty(); }
    // "unix:path=<folder>/bus", for DBUS_SESSION_BUS_ADDRESS.
    const std::string& BusAddress() const { return Address; }

    // `python3 -m dbusmock --template <name>` on this bus, its method calls logged; waits until
    // it owns `busName`. False when it did not come up. `asSystemBus`: the bus stands for the
    // system bus (templates of system services such as logind, UPower, NetworkManager).
    bool StartMockTemplate(const std::string& templateName, const std::string& busName,
                           bool asSystemBus = false);
    // The mock's method calls as dbusmock logs them, one line each ("<time> Notify ...").
    std::string MockCalls() const;
    // Calls a method of the mock's control interface (org.freedesktop.DBus.Mock) on `path`
    // with gdbus's GVariant-text arguments, e.g. EmitSignal. True when it answered.
    bool CallMock(const std::string& busName, const std::string& path, const std::string& method,
                  const std::vector<std::string>& arguments);

    // gnome-keyring-daemon's Secret Service, its keyring files under `home`, unlocked at start
    // (--unlock reads the login keyring's password from stdin, so no prompt ever shows).
    // False when it did not come up.
    bool StartKeyring(const std::filesystem::path& home);

    // What the bus and the services started on it wrote, for a failure's message.
    std::string Logs() const;

    // Whether `busName` has an owner on this bus.
    bool HasOwner(const std::string& busName) const;

  private:
    pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                const std::string& input = {}, const std::filesystem::path& output = {});
    bool WaitForOwner(const std::string& busName);

    std::filesystem::path Folder;
    std::string Address;
    std::vector<pid_t> Children; // the daemon first
};

} // namespace corvane::test
