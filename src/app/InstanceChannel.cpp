#include "app/InstanceChannel.h"

#include "app/QtConversions.h"
#include "base/FileNames.h"
#include "base/LocalSocket.h"
#include "base/SingleInstance.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

namespace wenlark {

namespace {

// Long enough for a window busy opening a large book to answer.
constexpr std::chrono::milliseconds kAnswerWait{20000};
constexpr std::chrono::milliseconds kConnectWait{1000};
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

// One later start's connection while its line comes, cut off when it takes too long.
class InstanceChannel::Connection : public QObject {
public:
    Connection(int fd, QObject* parent) : QObject(parent), m_fd(fd), m_notifier(fd, QSocketNotifier::Read, this)
    {
        QTimer::singleShot(kMessageWaitMs, this, [this] { drop(); });
    }
    int fd() const { return m_fd.get(); }
    QSocketNotifier& notifier() { return m_notifier; }
    std::string& received() { return m_received; }
    // Closes at once; the object goes when control is back in the event loop.
    void drop()
    {
        m_notifier.setEnabled(false);
        m_fd.close();
        deleteLater();
    }

private:
    FileDescriptor m_fd;
    QSocketNotifier m_notifier;
    std::string m_received;
};

InstanceChannel::InstanceChannel(const QString& programFolder, QObject* parent)
    : InstanceChannel(lockFileOf(programFolder, privateRuntimeFolder(RuntimeEnvironment::ofProcess())),
                      socketFileOf(programFolder, privateRuntimeFolder(RuntimeEnvironment::ofProcess())), parent)
{
}

InstanceChannel::InstanceChannel(const QString& lockFile, const QString& socketFile, QObject* parent)
    : QObject(parent), m_lock(std::make_unique<ExclusiveLock>(nativePath(toU16(lockFile)))), m_socketFile(socketFile)
{
}

InstanceChannel::~InstanceChannel()
{
    stopListening();
}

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
    FileDescriptor socket(-1);
    connectToPath(nativePath(toU16(m_socketFile)), kConnectWait, socket);
    if (!socket.isOpen())
        return HandOver::NobodyThere;
    // Only a window of this user's gets the book.
    const std::optional<uid_t> server = peerUser(socket.get());
    if (!server || *server != ::geteuid())
        return HandOver::NobodyThere;
    if (!sendAll(socket.get(), std::string_view(line.constData(), static_cast<std::size_t>(line.size())), kAnswerWait))
        return HandOver::NobodyThere;
    // The answer comes once the window has the path; a window that dies
    // before answering leaves the lock to this start.
    char answer = 0;
    switch (receiveByte(socket.get(), answer, kAnswerWait)) {
    case Received::Byte: return answer == kAccepted ? HandOver::Taken : HandOver::NobodyThere;
    case Received::TimedOut: return HandOver::Unanswered;
    case Received::Closed: return HandOver::NobodyThere;
    }
    return HandOver::NobodyThere;
}

bool InstanceChannel::listen()
{
    if (m_socketFile.isEmpty() || (m_lock->isOpen() && !m_lock->isHeld()))
        return false;
    stopListening();
    // The lock holder owns the name: a file left there is from a start that died.
    listenOnPath(nativePath(toU16(m_socketFile)), kMaxConnections, m_listening);
    if (!m_listening.isOpen())
        return false;
    m_listeningNotifier = std::make_unique<QSocketNotifier>(m_listening.get(), QSocketNotifier::Read);
    connect(m_listeningNotifier.get(), &QSocketNotifier::activated, this, &InstanceChannel::acceptConnections);
    return true;
}

void InstanceChannel::stopListening()
{
    if (!m_listening.isOpen())
        return;
    m_listeningNotifier.reset();
    m_listening.close();
    ::unlink(nativePath(toU16(m_socketFile)).c_str());
}

void InstanceChannel::acceptConnections()
{
    for (int fd = acceptConnection(m_listening.get()); fd >= 0; fd = acceptConnection(m_listening.get())) {
        const std::optional<uid_t> peer = peerUser(fd);
        if (!peer || *peer != ::geteuid() || m_connections >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        auto* connection = new Connection(fd, this);
        ++m_connections;
        connect(connection, &QObject::destroyed, this, [this] { --m_connections; });
        connect(&connection->notifier(), &QSocketNotifier::activated, this,
                [this, connection] { readFrom(*connection); });
        readFrom(*connection); // the line may be here already
    }
}

void InstanceChannel::readFrom(Connection& connection)
{
    std::string& received = connection.received();
    // Never more than one line may take.
    char buffer[4096];
    for (;;) {
        const std::size_t room = std::min(sizeof buffer, kMaxHandOverLineBytes - received.size());
        const ssize_t got = room == 0 ? 0 : ::recv(connection.fd(), buffer, room, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return; // the rest comes later
        if (got <= 0) {
            connection.drop(); // closed before its line ended, or a line beyond the limit
            return;
        }
        received.append(buffer, static_cast<std::size_t>(got));
        if (const std::size_t end = received.find('\n'); end != std::string::npos) {
            const std::optional<std::string> path = handedPath(std::string_view(received).substr(0, end));
            if (path)
                (void)sendAll(connection.fd(), std::string_view(&kAccepted, 1), std::chrono::milliseconds(0));
            connection.drop();
            if (path)
                emit bookHandedOver(toQt(fromNativePath(*path)));
            return;
        }
    }
}

} // namespace wenlark
