#include "gui/main/SingleInstance.h"

#include "platform/RuntimeFolder.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace corvane::gui {

namespace {

constexpr int kConnectMs = 2000;
// How often a waiting start looks at the lock again and reports that it still waits.
constexpr int kWaitStepMs = 100;
// How long a start waits for the running instance to confirm; it ends either way.
constexpr int kReplyMs = 5000;
// A message is the arguments of one start; anything longer is not from this program.
constexpr quint32 kMaxMessage = 1u << 20;
constexpr char kReceived = '1';

// The message: its length as a 32-bit big-endian number, then the argument list.
QByteArray Encode(const QStringList& arguments) {
    QByteArray body;
    QDataStream bodyOut(&body, QIODevice::WriteOnly);
    bodyOut.setVersion(QDataStream::Qt_6_0);
    bodyOut << arguments;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << static_cast<quint32>(body.size());
    message.append(body);
    return message;
}

// Reads one whole message from `buffer`: false while it is incomplete; `bad` for a message
// that cannot be one of ours.
bool Decode(const QByteArray& buffer, QStringList& arguments, bool& bad) {
    bad = false;
    if (buffer.size() < 4)
        return false;
    quint32 length = 0;
    QDataStream lengthIn(buffer.left(4));
    lengthIn >> length;
    if (length > kMaxMessage) {
        bad = true;
        return false;
    }
    if (static_cast<quint32>(buffer.size()) - 4 < length)
        return false;
    QDataStream in(buffer.mid(4, static_cast<qsizetype>(length)));
    in.setVersion(QDataStream::Qt_6_0);
    in >> arguments;
    bad = in.status() != QDataStream::Ok;
    return !bad;
}

// The private runtime folder, or empty (said on stderr) when there is none to be had: a
// socket in a folder others can reach would hand this user's session paths to them.
QString RuntimeFolder() {
    std::string why;
    const std::string folder = PrivateRuntimeFolder(why);
    if (folder.empty())
        std::fprintf(stderr,
                     "Corvane: no private runtime folder (%s); running without handing later "
                     "starts over to this one.\n",
                     why.c_str());
    return QString::fromStdString(folder);
}

} // namespace

CSingleInstance::CSingleInstance(QObject* parent)
    : CSingleInstance(RuntimeFolder(), QStringLiteral("corvane"), parent) {}

CSingleInstance::CSingleInstance(const QString& folder, const QString& name, QObject* parent)
    : QObject(parent),
      SocketPath(QDir::isAbsolutePath(folder) ? QDir(folder).absoluteFilePath(name) : QString()) {}

CSingleInstance::~CSingleInstance() = default;

CSingleInstance::StartResult CSingleInstance::Start(const QStringList& arguments, int waitMs,
                                                    const Waiting& waiting) {
    return Begin(&arguments, waitMs, waiting);
}

CSingleInstance::StartResult CSingleInstance::StartAlone(int waitMs, const Waiting& waiting) {
    return Begin(nullptr, waitMs, waiting);
}

bool CSingleInstance::TakeLock(int waitMs, const Waiting& waiting) {
    Lock = std::make_unique<QLockFile>(SocketPath + QStringLiteral(".lock"));
    // Only a lock whose process has gone is stale: a first start may keep it for as long as a
    // question at start-up waits for its answer.
    Lock->setStaleLockTime(0);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const qint64 left = waitMs < 0 ? kWaitStepMs : waitMs - waited.elapsed();
        if (Lock->tryLock(static_cast<int>(std::clamp<qint64>(left, 0, kWaitStepMs))))
            return true;
        if (Lock->error() != QLockFile::LockFailedError) {
            Lock.reset(); // no folder for the lock: go on without it
            return true;
        }
        if (waitMs >= 0 && waited.elapsed() >= waitMs)
            return false;
        if (waiting)
            waiting(static_cast<int>(waited.elapsed()));
    }
}

CSingleInstance::StartResult CSingleInstance::Begin(const QStringList* handed, int waitMs,
                                                    const Waiting& waiting) {
    if (SocketPath.isEmpty())
        return StartResult::First; // no place that is ours alone: this start runs alone
    if (!TakeLock(waitMs, waiting))
        return StartResult::TimedOut;

    QLocalSocket socket;
    socket.connectToServer(SocketPath);
    if (!socket.waitForConnected(kConnectMs))
        return StartResult::First;
    if (!handed) {
        socket.abort();
        if (Lock)
            Lock->unlock();
        return StartResult::Elsewhere;
    }
    socket.write(Encode(*handed));
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kConnectMs)) {
    }
    socket.waitForReadyRead(kReplyMs);
    socket.disconnectFromServer();
    if (Lock)
        Lock->unlock();
    return StartResult::HandedOver;
}

bool CSingleInstance::Publish() {
    if (SocketPath.isEmpty())
        return false;
    if (!Server) {
        Server = new QLocalServer(this);
        Server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(Server, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    }
    bool listening = Server->isListening() || Server->listen(SocketPath);
    if (!listening && Server->serverError() == QAbstractSocket::AddressInUseError) {
        // Nobody answered on it while this start held the lock: a crashed instance left it.
        QLocalServer::removeServer(SocketPath);
        listening = Server->listen(SocketPath);
    }
    if (Lock)
        Lock->unlock();
    return listening;
}

void CSingleInstance::OnNewConnection() {
    while (QLocalSocket* client = Server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        auto read = [this, client, buffer] {
            buffer->append(client->readAll());
            QStringList arguments;
            bool bad = false;
            if (!Decode(*buffer, arguments, bad)) {
                if (bad)
                    client->abort();
                return;
            }
            buffer->clear();
            client->write(&kReceived, 1);
            client->flush();
            client->disconnectFromServer();
            emit ArgumentsReceived(arguments);
        };
        connect(client, &QLocalSocket::readyRead, this, read);
        if (client->bytesAvailable() > 0)
            read();
    }
}

} // namespace corvane::gui
