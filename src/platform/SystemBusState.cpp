// Sleep, battery and metered network from logind, UPower and NetworkManager over Qt D-Bus.
#include "platform/SystemState.h"

#include "platform/SystemInfo.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <atomic>

namespace corvane {
namespace {

// Used both as the interface of each Get call and as the interface whose PropertiesChanged signal
// is watched.
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kUPower = QStringLiteral("org.freedesktop.UPower");
const QString kNetwork = QStringLiteral("org.freedesktop.NetworkManager");
const QString kUPowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString kNetworkPath = QStringLiteral("/org/freedesktop/NetworkManager");

// A service that does not answer must not hold up the window thread for long.
constexpr int kCallTimeoutMs = 1000;

// NetworkManager's NMMetered: yes, and a guess of yes.
constexpr uint kMeteredYes = 1;
constexpr uint kMeteredGuessYes = 3;

// Only the two yes values count; no, guess no, unknown and a failed read (an invalid QVariant,
// whose toUInt is 0) all give false.
bool IsMetered(uint value) {
    return value == kMeteredYes || value == kMeteredGuessYes;
}

class SystemBusStateImpl final : public QObject, public SystemState {
    Q_OBJECT
  public:
    // Without a bus connection nothing is subscribed or read, so every getter keeps answering
    // false and Resumes stays 0.
    SystemBusStateImpl() : Bus(ConnectToSystemBus()) {
        if (!Bus.isConnected())
            return;
        // String-based connect: the SLOT signature must match the signal's arguments exactly, or
        // Qt makes no connection.
        Bus.connect(kLogin, QStringLiteral("/org/freedesktop/login1"),
                    QStringLiteral("org.freedesktop.login1.Manager"),
                    QStringLiteral("PrepareForSleep"), this, SLOT(PrepareForSleep(bool)));
        // Matches signals from this object path only; the slot then filters by the interface named
        // in the signal.
        Bus.connect(kUPower, kUPowerPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                    SLOT(UPowerChanged(QString, QVariantMap, QStringList)));
        Bus.connect(kNetwork, kNetworkPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                    SLOT(NetworkChanged(QString, QVariantMap, QStringList)));
        // A service that starts (or starts again) later is read when it comes.
        Watcher.setConnection(Bus);
        // Owner changes cover a service appearing and vanishing; when it vanishes, ReadAll's Get
        // calls fail and both flags fall back to false.
        Watcher.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
        Watcher.setWatchedServices({kUPower, kNetwork});
        connect(&Watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString&) { ReadAll(); });
        // Blocks this thread for up to two call timeouts in all when neither service answers.
        ReadAll();
    }

    // Each instance opened its own uniquely named connection, so closing it by name leaves other
    // instances' connections open.
    ~SystemBusStateImpl() override { QDBusConnection::disconnectFromBus(Bus.name()); }

    // Atomic loads let any thread read what the slots, running on the object's thread, stored.
    bool Sleeping() const override { return AsleepFlag.load(); }
    std::uint64_t Resumes() const override { return ResumeCount.load(); }
    bool OnBattery() const override { return BatteryFlag.load(); }
    bool Metered() const override { return MeteredFlag.load(); }

  private slots:
    // logind sends true before sleeping and false after waking.
    void PrepareForSleep(bool goingToSleep) {
        // A wake-up counts even when the start of the sleep went unseen.
        if (!goingToSleep)
            ResumeCount.fetch_add(1);
        AsleepFlag.store(goingToSleep);
    }

    // Only an OnBattery entry in the changed map counts; properties listed as invalidated are not
    // read again.
    void UPowerChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface == kUPower && changed.contains(QStringLiteral("OnBattery")))
            BatteryFlag.store(changed.value(QStringLiteral("OnBattery")).toBool());
    }

    void NetworkChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface == kNetwork && changed.contains(QStringLiteral("Metered")))
            MeteredFlag.store(IsMetered(changed.value(QStringLiteral("Metered")).toUInt()));
    }

  private:
    // libdbus reads the system bus's address once per process; the address given here is
    // read now.
    static QDBusConnection ConnectToSystemBus() {
        // Each call makes a new connection name, corvane-system-1, then corvane-system-2, so two
        // instances never share a named connection.
        static int made = 0;
        const QString name = QStringLiteral("corvane-system-%1").arg(++made);
        const std::string address = EnvironmentValue("DBUS_SYSTEM_BUS_ADDRESS");
        // An unset and an empty variable both give the default system bus.
        if (address.empty())
            return QDBusConnection::connectToBus(QDBusConnection::SystemBus, name);
        return QDBusConnection::connectToBus(QString::fromStdString(address), name);
    }

    QVariant Property(const QString& service, const QString& path, const QString& name) {
        QDBusMessage get =
            QDBusMessage::createMethodCall(service, path, kProperties, QStringLiteral("Get"));
        // Get takes the interface, then the property name; for both services here the interface
        // has the service's own name.
        get << service << name;
        // QDBus::Block waits without running an event loop, so no slot runs meanwhile; an error or
        // timeout gives an invalid reply.
        const QDBusReply<QDBusVariant> reply = Bus.call(get, QDBus::Block, kCallTimeoutMs);
        return reply.isValid() ? reply.value().variant() : QVariant();
    }

    // Overwrites both flags with the services' current values instead of waiting for a change
    // signal.
    void ReadAll() {
        BatteryFlag.store(Property(kUPower, kUPowerPath, QStringLiteral("OnBattery")).toBool());
        MeteredFlag.store(
            IsMetered(Property(kNetwork, kNetworkPath, QStringLiteral("Metered")).toUInt()));
    }

    QDBusConnection Bus;
    QDBusServiceWatcher Watcher;
    std::atomic<bool> AsleepFlag{false};
    std::atomic<std::uint64_t> ResumeCount{0};
    std::atomic<bool> BatteryFlag{false};
    std::atomic<bool> MeteredFlag{false};
};

} // namespace

std::unique_ptr<SystemState> SystemBusState() {
    return std::make_unique<SystemBusStateImpl>();
}

} // namespace corvane

#include "SystemBusState.moc"
