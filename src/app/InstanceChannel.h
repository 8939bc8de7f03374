#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace wenlark {

// One reading window per program folder: a later start hands its book to the
// window already running and ends. The settings file belongs to the folder,
// and two windows writing it would undo each other's saves.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    explicit InstanceChannel(const QString& programFolder, QObject* parent = nullptr);

    // True when a window of the same folder is running and took the book (an
    // empty one only brings it to the front).
    bool handToRunningWindow(const QString& book);
    // Accepts the books of later starts; false when another process listens already.
    bool listen();

    // Derived from the folder's path, so copies in other folders run side by side.
    static QString channelName(const QString& programFolder);

signals:
    void bookHandedOver(const QString& book);

private:
    void acceptConnection();

    QString m_name;
    QLocalServer m_server;
};

} // namespace wenlark
