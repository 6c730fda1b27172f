// The SMTP password in the desktop's keyring: the Secret Service through libsecret, every call
// bounded in time so that a keyring that hangs (a locked one waiting on a prompt nobody sees)
// never holds the window thread for long.
#include "platform/PasswordVault.h"

#include "platform/SystemInfo.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace corvane {
namespace {

// Each keyring call is cancelled by the watchdog after this long, so a hung keyring holds the
// caller for roughly this long at most.
constexpr auto kCallTimeout = std::chrono::seconds(3);

const SecretSchema* Schema() {
    // Built once and shared by every call. Items match on the two string attributes, and the entry
    // with a null name ends the attribute list.
    static const SecretSchema schema = {"com.marrowfield.Corvane.Password",
                                        SECRET_SCHEMA_NONE,
                                        {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

constexpr const char* kApplication = "corvane";

// Without a session bus GLib would try to start one (dbus-launch): no keyring then.
bool SessionBusReachable() {
    // A bus address in the environment is taken as given. Otherwise the bus socket in the runtime
    // folder must exist. The error_code overload makes a failed check count as no bus instead of
    // throwing.
    if (!EnvironmentValue("DBUS_SESSION_BUS_ADDRESS").empty())
        return true;
    const std::string runtime = EnvironmentValue("XDG_RUNTIME_DIR");
    std::error_code error;
    return !runtime.empty() && std::filesystem::exists(runtime + "/bus", error);
}

// Runs `call` with a cancellable that a watchdog cancels once the time is up.
template <typename Call> auto WithDeadline(Call call) {
    // The watchdog shares the mutex, flag and cancellable by reference. Joining before return
    // keeps them alive for as long as it runs.
    GCancellable* cancellable = g_cancellable_new();
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // Cancels only when the wait times out with `finished` still false. A call that ends first
        // wakes the watchdog through notify_one, and it exits without cancelling.
        if (!done.wait_for(lock, kCallTimeout, [&] { return finished; }))
            g_cancellable_cancel(cancellable);
    });
    auto result = call(cancellable);
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_one();
    watchdog.join();
    // Released only after join, once the watchdog can no longer touch it.
    g_object_unref(cancellable);
    return result;
}

class SecretServiceVaultImpl final : public PasswordVault {
  public:
    VaultResult Lookup(const std::string& account, std::string& password) override {
        if (!SessionBusReachable())
            return VaultResult::Unavailable;
        GError* error = nullptr;
        gchar* found = WithDeadline([&](GCancellable* cancellable) {
            return secret_password_lookup_sync(Schema(), cancellable, &error, "application",
                                               kApplication, "account", account.c_str(), nullptr);
        });
        // Any reported error counts as Unavailable, not NotFound, so a failing keyring is never
        // taken for an absent password.
        if (error) {
            g_error_free(error);
            return VaultResult::Unavailable;
        }
        // No error and no result means nothing is stored for this account.
        if (!found)
            return VaultResult::NotFound;
        password = found;
        secret_password_free(found);
        return VaultResult::Done;
    }

    VaultResult Store(const std::string& account, const std::string& password) override {
        if (!SessionBusReachable())
            return VaultResult::Unavailable;
        GError* error = nullptr;
        // The label the keyring shows for this item.
        const std::string label = "Corvane mail password for " + account;
        const gboolean stored = WithDeadline([&](GCancellable* cancellable) {
            return secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                              password.c_str(), cancellable, &error, "application",
                                              kApplication, "account", account.c_str(), nullptr);
        });
        if (error)
            g_error_free(error);
        // A failure reports Unavailable, whether or not an error was set.
        return stored ? VaultResult::Done : VaultResult::Unavailable;
    }

    VaultResult Clear(const std::string& account) override {
        if (!SessionBusReachable())
            return VaultResult::Unavailable;
        GError* error = nullptr;
        const gboolean removed = WithDeadline([&](GCancellable* cancellable) {
            return secret_password_clear_sync(Schema(), cancellable, &error, "application",
                                              kApplication, "account", account.c_str(), nullptr);
        });
        if (error) {
            g_error_free(error);
            return VaultResult::Unavailable;
        }
        // With no error, false means no item matched the attributes.
        return removed ? VaultResult::Done : VaultResult::NotFound;
    }
};

} // namespace

// Returns a new stateless object on each call. Each method checks the session bus again before
// use.
std::shared_ptr<PasswordVault> SecretServiceVault() {
    return std::make_shared<SecretServiceVaultImpl>();
}

} // namespace corvane
