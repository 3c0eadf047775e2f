/*
 * Turns SIGTERM, SIGHUP, SIGINT and the application's Quit event into one Qt signal,
 * terminationRequested. The handler writes the signal's number as a byte into a pipe, and a
 * notifier on the read end has readSignal() emit it from the event loop. The pipe is file-scope
 * state because a handler gets no object pointer, so there can be one bridge at a time, made after
 * the application object.
 */
#include "app/SignalBridge.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int pipeFds[2] = {-1, -1};
constexpr int HandledSignals[] = {SIGTERM, SIGHUP, SIGINT};

void onSignal(int number)
{
    // The interrupted code may be about to look at errno, which write() can change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalBridge::SignalBridge(QObject *parent) : QObject(parent)
{
    // Both ends are non-blocking: the handler must not hang on a full pipe, and the loop in
    // readSignal() must end on an empty one.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
        notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &SignalBridge::readSignal);
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int number : HandledSignals)
            sigaction(number, &action, nullptr);
    }
    // A quit from the session manager (or anyone) would first ask the
    // windows to close, and the main window refuses that; end the loop
    // directly instead.
    QCoreApplication::instance()->installEventFilter(this);
}

SignalBridge::~SignalBridge()
{
    // The default actions come back before the pipe closes, so that the handler is not left
    // writing to a closed descriptor.
    if (notifier_) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (int number : HandledSignals)
            sigaction(number, &action, nullptr);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        pipeFds[0] = pipeFds[1] = -1;
    }
}

void SignalBridge::readSignal()
{
    unsigned char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1)
        emit terminationRequested(byte);
}

bool SignalBridge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        // 0 is no signal's number, so a receiver can tell a quit from a signal.
        emit terminationRequested(0);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
