/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal through a socket pair: the handler writes a
 * byte to one end, a socket notifier on the other end wakes the event loop, and drain reads every
 * byte waiting and emits received once. Writing one byte is all the handler does. The pair's ends
 * are file statics, set by the constructor and closed by the destructor, so one ShutdownSignals is
 * meant to exist at a time. closeOpenDialogs rejects each visible top-level dialog.
 */
#include "app/ShutdownSignals.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wenlark {
namespace {

constexpr std::array kShutdownSignals = {SIGTERM, SIGINT, SIGHUP};

// [0] is written by the handler, [1] read by the notifier.
int s_signalSockets[2] = {-1, -1};

void onShutdownSignal(int)
{
    // Saved and put back so the interrupted code sees its own errno.
    const int savedErrno = errno;
    const char byte = 1;
    // A full socket already holds a byte that wakes the loop.
    [[maybe_unused]] const ssize_t written = ::write(s_signalSockets[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent)
{
    // Non-blocking, so the handler never waits on a full socket and drain's loop ends once the
    // socket is empty. If the pair cannot be made, no handler is installed.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_signalSockets) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onShutdownSignal;
    sigemptyset(&action.sa_mask);
    // System calls the signal interrupts resume rather than fail.
    action.sa_flags = SA_RESTART;
    for (const int signal : kShutdownSignals) {
        if (::sigaction(signal, &action, nullptr) != 0)
            return;
    }
    m_notifier = new QSocketNotifier(s_signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ShutdownSignals::drain);
}

ShutdownSignals::~ShutdownSignals()
{
    // The default actions come back before the sockets close, so no handler writes to a closed
    // descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : kShutdownSignals)
        ::sigaction(signal, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    for (int& socket : s_signalSockets) {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
    }
}

void ShutdownSignals::drain()
{
    char bytes[64];
    // Several signals before the loop wakes give one received.
    while (::read(s_signalSockets[1], bytes, sizeof bytes) > 0) {
    }
    emit received();
}

void closeOpenDialogs()
{
    // A dialog's rejection may close others (a box over a dialog): each is looked at again.
    QList<QPointer<QDialog>> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialogs.append(dialog);
    }
    // Each QPointer turns null if its dialog was deleted by an earlier rejection.
    for (const QPointer<QDialog>& dialog : dialogs) {
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

} // namespace wenlark
