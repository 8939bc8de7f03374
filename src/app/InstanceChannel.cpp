#include "app/InstanceChannel.h"

#include "app/QtConversions.h"
#include "base/FileNames.h"

#include <QCryptographicHash>
#include <QLocalSocket>

namespace wenlark {

namespace {

// Long enough for a window busy opening a large book to answer.
constexpr int kAnswerWaitMs = 5000;
constexpr char kAccepted = '1';

} // namespace

InstanceChannel::InstanceChannel(const QString& programFolder, QObject* parent)
    : QObject(parent), m_name(channelName(programFolder))
{
    // The abstract namespace leaves no socket file behind after a crash.
    m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(&m_server, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnection);
}

QString InstanceChannel::channelName(const QString& programFolder)
{
    const QByteArray hash = QCryptographicHash::hash(programFolder.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("wenlark-") + QString::fromLatin1(hash.toHex().left(32));
}

bool InstanceChannel::handToRunningWindow(const QString& book)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kAnswerWaitMs))
        return false;
    // Percent-encoded bytes: a name that is not UTF-8 arrives as it is.
    socket.write(QByteArray::fromStdString(nativePath(toU16(book))).toPercentEncoding() + '\n');
    if (!socket.waitForBytesWritten(kAnswerWaitMs))
        return false;
    // The answer comes once the window has the path; a window that dies
    // before answering leaves this start to open the book itself.
    while (!socket.bytesAvailable()) {
        if (!socket.waitForReadyRead(kAnswerWaitMs))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kAccepted;
}

bool InstanceChannel::listen()
{
    return m_server.listen(m_name);
}

void InstanceChannel::acceptConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto readBook = [this, socket] {
            if (!socket->canReadLine())
                return;
            QByteArray line = socket->readLine();
            line.chop(1);
            socket->putChar(kAccepted);
            socket->flush();
            socket->disconnectFromServer();
            emit bookHandedOver(toQt(fromNativePath(QByteArray::fromPercentEncoding(line).toStdString())));
        };
        connect(socket, &QLocalSocket::readyRead, this, readBook);
        readBook(); // the line may be here already
    }
}

} // namespace wenlark
