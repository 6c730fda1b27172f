// The freedesktop notification service over Qt D-Bus: Notify, and ActionInvoked for "Open Log".
#include "platform/DesktopNotifier.h"

#include "platform/SystemInfo.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

namespace corvane {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kOpenLogKey = QStringLiteral("open-log");

// A desktop that does not answer within this time gets the tray's balloon instead; the window
// thread must not hang on it.
constexpr int kCallTimeoutMs = 2000;
// How long the notice stays, as the tray balloon of a run does.
constexpr int kExpireMs = 10000;

class SessionBusNotifierImpl final : public QObject, public DesktopNotifier {
    Q_OBJECT
  public:
    // A connection of its own, to the bus the environment names now (not the one Qt's shared
    // session connection found first).
    SessionBusNotifierImpl() : Bus(ConnectToSessionBus()) {
        if (Bus.isConnected())
            Bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                        SLOT(ActionInvoked(uint, QString)));
    }

    ~SessionBusNotifierImpl() override { QDBusConnection::disconnectFromBus(Bus.name()); }

    bool Available() override {
        if (!Bus.isConnected())
            return false;
        QDBusConnectionInterface* bus = Bus.interface();
        if (bus->isServiceRegistered(kService))
            return true;
        // A desktop whose service starts on its first call.
        QDBusMessage list = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
        const QDBusReply<QStringList> names = Bus.call(list, QDBus::Block, kCallTimeoutMs);
        return names.isValid() && names.value().contains(kService);
    }

    bool Post(const DesktopNotice& notice) override {
        if (!Bus.isConnected())
            return false;
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        QStringList actions;
        if (notice.OpenLogAction) // a click on the notice itself does the same
            actions << QStringLiteral("default") << QObject::tr("Open Log") << kOpenLogKey
                    << QObject::tr("Open Log");
        call << QStringLiteral("Corvane") << uint(0) << QStringLiteral("corvane")
             << QString::fromStdString(notice.Summary) << QString::fromStdString(notice.Body)
             << actions << QVariantMap{} << kExpireMs;
        const QDBusReply<uint> id = Bus.call(call, QDBus::Block, kCallTimeoutMs);
        if (!id.isValid())
            return false;
        if (notice.OpenLogAction)
            Ours.insert(id.value());
        return true;
    }

  private slots:
    void ActionInvoked(uint id, const QString& key) {
        // The signal goes to every listener on the bus: only our own notices count.
        if (!Ours.contains(id) || (key != kOpenLogKey && key != QLatin1String("default")))
            return;
        if (OnOpenLog)
            OnOpenLog();
    }

  private:
    // libdbus reads the session bus's address once per process; the address given here is
    // read now.
    static QDBusConnection ConnectToSessionBus() {
        static int made = 0;
        const QString name = QStringLiteral("corvane-notifier-%1").arg(++made);
        const std::string address = EnvironmentValue("DBUS_SESSION_BUS_ADDRESS");
        if (address.empty())
            return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        return QDBusConnection::connectToBus(QString::fromStdString(address), name);
    }

    QDBusConnection Bus;
    QSet<uint> Ours;
};

} // namespace

std::unique_ptr<DesktopNotifier> SessionBusNotifier() {
    return std::make_unique<SessionBusNotifierImpl>();
}

} // namespace corvane

#include "DesktopNotifier.moc"
