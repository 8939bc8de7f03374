#pragma once

#include <QObject>

class QSocketNotifier;

namespace wenlark {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so
// that a logout, a `kill` or Ctrl+C in a terminal saves the settings as a
// normal close does. A signal handler may do next to nothing: it writes one
// byte to a socket pair, and a QSocketNotifier reads it in the event loop.
// One object per process.
class ShutdownSignals : public QObject {
    Q_OBJECT

public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;

    // False when the socket pair or a handler could not be set up.
    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    void received();

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};

// Rejects every dialog and message box shown, so that each returns to the
// code that opened it and the event loops can end.
void closeOpenDialogs();

} // namespace wenlark
