#include "app/InstanceChannel.h"

#include "app/QtConversions.h"
#include "base/FileNames.h"
#include "base/SingleInstance.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <unistd.h>

namespace wenlark {

namespace {

// Long enough for a window busy opening a large book to answer.
constexpr int kAnswerWaitMs = 20000;
constexpr int kConnectWaitMs = 1000;
constexpr int kRetryMs = 50;
// A start writes its line at once; a peer that takes longer is cut off.
constexpr int kMessageWaitMs = 2000;
// Starts come one by one; more at once than this is nobody's double click.
constexpr int kMaxConnections = 8;
constexpr char kAccepted = '1';
constexpr char kLockFileName[] = ".Wenlark.lock";

QString lockFileOf(const QString& programFolder, const std::optional<std::string>& privateFolder)
{
    const QString inFolder = programFolder + QLatin1String(kLockFileName);
    // Made where the folder can hold it; a folder this user cannot write
    // takes it from the private folder.
    if (ExclusiveLock(nativePath(toU16(inFolder))).isOpen() || !privateFolder)
        return inFolder;
    return toQt(fromNativePath(*privateFolder)) + InstanceChannel::channelName(programFolder) + QStringLiteral(".lock");
}

QString socketFileOf(const QString& programFolder, const std::optional<std::string>& privateFolder)
{
    if (!privateFolder)
        return {};
    return toQt(fromNativePath(*privateFolder)) + InstanceChannel::channelName(programFolder);
}

} // namespace

InstanceChannel::InstanceChannel(const QString& programFolder, QObject* parent)
    : InstanceChannel(lockFileOf(programFolder, privateRuntimeFolder(RuntimeEnvironment::ofProcess())),
                      socketFileOf(programFolder, privateRuntimeFolder(RuntimeEnvironment::ofProcess())), parent)
{
}

InstanceChannel::InstanceChannel(const QString& lockFile, const QString& socketFile, QObject* parent)
    : QObject(parent), m_lock(std::make_unique<ExclusiveLock>(nativePath(toU16(lockFile)))), m_socketFile(socketFile)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.setMaxPendingConnections(kMaxConnections);
    connect(&m_server, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnection);
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::channelName(const QString& programFolder)
{
    const QByteArray hash = QCryptographicHash::hash(programFolder.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("wenlark-") + QString::fromLatin1(hash.toHex().left(32));
}

InstanceChannel::Start InstanceChannel::settle(const QString& book, std::chrono::milliseconds patience)
{
    // Percent-encoded bytes: a name that is not UTF-8 arrives as it is.
    QByteArray line = QByteArray::fromStdString(nativePath(toU16(book))).toPercentEncoding();
    if (!handedPath(line.toStdString()))
        line.clear(); // no path the window would take: it only comes to the front
    line += '\n';

    // Without a lock file nothing decides; the window that listens takes the book.
    if (!m_lock->isOpen())
        return handOver(line) == HandOver::Taken ? Start::HandedOver : Start::Serve;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (m_lock->tryLock())
            return Start::Serve;
        switch (handOver(line)) {
        case HandOver::Taken: return Start::HandedOver;
        // The window may have the book and be busy with it: a second try could open it twice.
        case HandOver::Unanswered: return Start::NoWindow;
        case HandOver::NobodyThere: break;
        }
        if (waited.elapsed() > patience.count())
            return Start::NoWindow;
        QThread::msleep(kRetryMs);
    }
}

InstanceChannel::HandOver InstanceChannel::handOver(const QByteArray& line)
{
    if (m_socketFile.isEmpty())
        return HandOver::NobodyThere;
    QLocalSocket socket;
    socket.connectToServer(m_socketFile);
    if (!socket.waitForConnected(kConnectWaitMs))
        return HandOver::NobodyThere;
    // Only a window of this user's gets the book.
    const std::optional<uid_t> server = peerUser(static_cast<int>(socket.socketDescriptor()));
    if (!server || *server != ::geteuid())
        return HandOver::NobodyThere;
    socket.write(line);
    if (!socket.waitForBytesWritten(kAnswerWaitMs))
        return HandOver::NobodyThere;
    // The answer comes once the window has the path; a window that dies
    // before answering leaves the lock to this start.
    while (!socket.bytesAvailable()) {
        if (!socket.waitForReadyRead(kAnswerWaitMs))
            return socket.state() == QLocalSocket::ConnectedState ? HandOver::Unanswered : HandOver::NobodyThere;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kAccepted ? HandOver::Taken : HandOver::NobodyThere;
}

bool InstanceChannel::listen()
{
    if (m_socketFile.isEmpty() || (m_lock->isOpen() && !m_lock->isHeld()))
        return false;
    // The lock holder owns the name: a file left there is from a start that died.
    QLocalServer::removeServer(m_socketFile);
    return m_server.listen(m_socketFile);
}

void InstanceChannel::stopListening()
{
    m_server.close();
}

void InstanceChannel::acceptConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        const std::optional<uid_t> peer = peerUser(static_cast<int>(socket->socketDescriptor()));
        if (!peer || *peer != ::geteuid() || m_connections >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The buffer never holds more than one line may take.
        socket->setReadBufferSize(static_cast<qint64>(kMaxHandOverLineBytes));
        const auto cutOff = [socket] {
            socket->abort();
            socket->deleteLater();
        };
        QTimer::singleShot(kMessageWaitMs, socket, cutOff);
        const auto readBook = [this, socket, cutOff] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() >= static_cast<qint64>(kMaxHandOverLineBytes))
                    cutOff();
                return;
            }
            QByteArray line = socket->readLine();
            line.chop(1);
            const std::optional<std::string> path = handedPath(line.toStdString());
            if (!path) {
                cutOff();
                return;
            }
            socket->putChar(kAccepted);
            socket->flush();
            socket->disconnectFromServer();
            emit bookHandedOver(toQt(fromNativePath(*path)));
        };
        connect(socket, &QLocalSocket::readyRead, this, readBook);
        readBook(); // the line may be here already
    }
}

} // namespace wenlark
