// CSingleInstance: one running program per user. A start takes the instance lock, looks for a
// running instance and hands it its arguments; the first instance listens for later starts
// once its main window is ready.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace corvane::gui {

class CSingleInstance final : public QObject {
    Q_OBJECT
  public:
    enum class StartResult {
        First,      // no instance answered: this one goes on, holding the lock until Publish
        HandedOver, // a running instance took the arguments: this start ends
        TimedOut,   // another start held the lock longer than the wait allowed
        Elsewhere,  // StartAlone: an instance runs; this start goes on without publishing
    };
    // Called about every 100 ms while a start waits for another start to finish, with the
    // milliseconds waited so far.
    using Waiting = std::function<void(int waitedMs)>;

    // The lock file and the socket are `folder`/`name`.lock and `folder`/`name`. The default
    // is the user's private runtime folder (PrivateRuntimeFolder) and "corvane"; tests give
    // their own so they never meet a real running program. Without an absolute folder there
    // is no hand-over: every start runs alone, and nothing is made in the current folder.
    explicit CSingleInstance(QObject* parent = nullptr);
    CSingleInstance(const QString& folder, const QString& name, QObject* parent = nullptr);
    ~CSingleInstance() override;

    // Takes the instance lock, waiting while another start holds it (waitMs < 0: as long as
    // it takes), then offers `arguments` to a running instance. A lock that cannot be made at
    // all, or no folder, counts as no other instance.
    StartResult Start(const QStringList& arguments, int waitMs = -1, const Waiting& waiting = {});
    // For a start that does its work itself (a command-line run): the same lock and look,
    // but nothing is handed over. Elsewhere when an instance runs; this start must then not
    // Publish.
    StartResult StartAlone(int waitMs = -1, const Waiting& waiting = {});

    // Listens for later starts and releases the lock. A socket left behind by a crashed
    // instance is taken over. False when listening failed; the program then runs alone.
    bool Publish();

    const QString& ServerPath() const { return SocketPath; }

  signals:
    // A later start handed over its arguments (possibly none).
    void ArgumentsReceived(const QStringList& arguments);

  private:
    StartResult Begin(const QStringList* handed, int waitMs, const Waiting& waiting);
    // False when the lock could not be had within `waitMs` (another start holds it).
    bool TakeLock(int waitMs, const Waiting& waiting);
    void OnNewConnection();

    QString SocketPath;
    std::unique_ptr<QLockFile> Lock;
    QLocalServer* Server = nullptr;
};

} // namespace corvane::gui
