#pragma once

#include <chrono>
#include <memory>

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include "base/FileDescriptor.h"

namespace wenlark {

class ExclusiveLock;

// One reading window per program folder: a later start hands its book to the
// window already running and ends. The settings file belongs to the folder,
// and two windows writing it would undo each other's saves.
//
// Which start serves the folder is decided by a lock file in it, which only
// one process can hold; the window listens on a socket in a folder only its
// user can reach, and also turns away any connection of another user. A
// message is one bounded line that must come soon; anything else is dropped
// without an answer.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    explicit InstanceChannel(const QString& programFolder, QObject* parent = nullptr);
    // A lock file and a socket given as they are (an empty one for none).
    InstanceChannel(const QString& lockFile, const QString& socketFile, QObject* parent = nullptr);
    ~InstanceChannel() override;

    enum class Start {
        Serve,      // this start holds the lock: it opens the window
        HandedOver, // the window of the folder took the book
        NoWindow,   // another start holds the lock but never took the book
    };
    // Takes the lock, or hands `book` (an empty one only brings the window to
    // the front) to the start that holds it, waiting up to `patience` for its
    // window to listen; when that start ends meanwhile, this one serves.
    Start settle(const QString& book, std::chrono::milliseconds patience);

    // Accepts the books of later starts.
    bool listen();
    // Later starts find no channel from now on and wait for the lock.
    void stopListening();

    // Derived from the folder's path, so copies in other folders run side by side.
    static QString channelName(const QString& programFolder);

signals:
    void bookHandedOver(const QString& book);

private:
    class Connection;
    enum class HandOver { Taken, Unanswered, NobodyThere };
    HandOver handOver(const QByteArray& line);
    void acceptConnections();
    void readFrom(Connection& connection);

    std::unique_ptr<ExclusiveLock> m_lock;
    QString m_socketFile;
    FileDescriptor m_listening{-1};
    std::unique_ptr<QSocketNotifier> m_listeningNotifier;
    int m_connections = 0;
};

} // namespace wenlark
