/*
 * Lets one instance run per folder: flock() on a lock file decides who holds it, and a Unix socket
 * beside it carries a later start's request. acquire() takes the lock first and listens second,
 * which is what entitles it to remove a leftover socket. A start that lost the lock can call
 * askFirstInstanceToShow(), which sends ShowRequest; in the holder, acceptConnections() checks the
 * peer's user and gives the connection to a PendingRequest, which leads to showRequested(). An
 * empty folder turns the check off.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The whole protocol: five bytes one way and no reply. PendingRequest compares them exactly, so
// both sides must change together.
const QByteArray ShowRequest = "show\n";
// How long a second start keeps trying to hand over its request.
constexpr std::chrono::milliseconds AnswerWait{1000};
constexpr std::chrono::milliseconds RetryPause{50};

// The permission bits must be exactly 0700: 0750 fails, and so does 0500. The mask leaves the
// set-id and sticky bits out of the comparison.
bool isPrivate(const struct stat &st)
{
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

// lstat() describes a link itself, so a link to a private folder is refused here.
bool isPrivateFolder(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && isPrivate(st);
}

// Opened without following a link, so the folder checked is the one given.
bool makePrivateFolder(const QString &path, bool mayRepairMode)
{
    const QByteArray name = QFile::encodeName(path);
    // The outcome is kept because it matters twice: EEXIST goes on to the checks below, and a
    // folder made here may have its mode corrected.
    const bool created = ::mkdir(name.constData(), 0700) == 0;
    if (!created && errno != EEXIST)
        return false;
    // The checks and the fchmod() work on this descriptor and not on the name, so they concern the
    // same folder even if the name is changed meanwhile.
    const UniqueFd folder(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!folder.valid() || ::fstat(folder.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // A folder already there with mode 0755 is set to 0700 only when mayRepairMode is given;
    // otherwise it is refused and left as it is.
    if (isPrivate(st))
        return true;
    // A folder just made may have lost bits to the umask.
    return (created || mayRepairMode) && ::fchmod(folder.get(), 0700) == 0;
}

QString cacheHome()
{
    const QString configured = QFile::decodeName(qgetenv("XDG_CACHE_HOME"));
    // An unset variable gives an empty string, which is not absolute, so it falls back to ~/.cache
    // just as a relative path does.
    return QDir::isAbsolutePath(configured) ? configured : QDir::homePath() + QStringLiteral("/.cache");
}

bool socketAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    // The comparison keeps one byte for the terminating null, which the zeroed struct supplies:
    // with the 108 bytes of Linux, a name of 107 passes and one of 108 does not. errno is set by
    // hand because listen() prints it.
    if (size_t(name.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

UniqueFd listeningSocket(const sockaddr_un &address)
{
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.valid())
        return {};
    // bind() creates the file and fails if the name is taken, which is why listen() may try twice.
    // The mode is set before listen(), so that nobody can connect while it is still wider than
    // 0600.
    if (::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(address.sun_path, 0600) != 0 || ::listen(socket.get(), SOMAXCONN) != 0)
        return {};
    return socket;
}

bool peerIsThisUser(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // The kernel recorded these credentials when the peer connected; the peer does not send them
    // itself.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == ::geteuid();
}

int millisecondsUntil(Clock::time_point deadline)
{
    // Never negative, since poll() would take that as waiting without end. A deadline already
    // passed gives 0, so poll() still looks once.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

bool waitWritable(int fd, Clock::time_point deadline)
{
    pollfd entry{fd, POLLOUT, 0};
    return ::poll(&entry, 1, millisecondsUntil(deadline)) == 1 && (entry.revents & POLLOUT);
}

// False also when the holder cannot take a connection yet: no socket file,
// nobody listening on it, or a full backlog.
bool connectBefore(int fd, const sockaddr_un &address, Clock::time_point deadline)
{
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return true;
    // Only a connection in progress is waited for. A missing file, a file nobody listens on and a
    // full backlog fail at once, and the caller's loop tries again.
    if (errno != EINPROGRESS || !waitWritable(fd, deadline))
        return false;
    // poll() also reports an attempt that failed, so SO_ERROR has to say how it ended.
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool sendBefore(int fd, const QByteArray &bytes, Clock::time_point deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // A send may take only part of the bytes, so the next one starts at sent. MSG_NOSIGNAL
        // turns a vanished holder into an error here instead of a SIGPIPE that would end the
        // process.
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && waitWritable(fd, deadline))
            continue;
        else
            return false;
    }
    return true;
}

// One accepted connection of this user, read without blocking until the
// request is whole or the peer is gone.
class PendingRequest : public QObject {
public:
    PendingRequest(UniqueFd socket, std::function<void()> onShow, QObject *parent)
        : QObject(parent), socket_(std::move(socket)), notifier_(socket_.get(), QSocketNotifier::Read),
          onShow_(std::move(onShow))
    {
        connect(&notifier_, &QSocketNotifier::activated, this, &PendingRequest::read);
    }
    ~PendingRequest() override { notifier_.setEnabled(false); }

private:
    void read()
    {
        char buffer[16];
        // Asks only for what is still missing: after "sh" that is 3 bytes. The request's 5 bytes
        // must stay within the buffer's 16.
        const ssize_t n = ::read(socket_.get(), buffer, size_t(ShowRequest.size() - received_.size()));
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n > 0) {
            received_.append(buffer, n);
            if (received_.size() < ShowRequest.size())
                return;
            if (received_ == ShowRequest)
                onShow_();
        }
        // Reached after five bytes, right or wrong, at the peer's end of file and on a real error.
        // The object deletes itself later and not here, because it is still inside its notifier's
        // signal.
        notifier_.setEnabled(false);
        deleteLater();
    }

    // Must stay declared before notifier_, which is built from its descriptor and has to be
    // destroyed before it.
    UniqueFd socket_;
    QSocketNotifier notifier_;
    std::function<void()> onShow_;
    QByteArray received_;
};

} // namespace

SingleInstance::SingleInstance(QString folder, QObject *parent) : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance()
{
    // Deleted by hand so that it goes before listener_; as a child it would outlive the members.
    delete listenerNotifier_;
    // Removed while the lock is still held, so it can only be this instance's own.
    if (listener_.valid())
        ::unlink(QFile::encodeName(socketPath()).constData());
}

QString SingleInstance::lockPath() const
{
    return folder_ + QStringLiteral("/horolan-2.lock");
}
QString SingleInstance::socketPath() const
{
    return folder_ + QStringLiteral("/horolan-2.socket");
}

QString SingleInstance::defaultFolder()
{
    return chooseFolder(QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")),
                        QStringLiteral("/tmp/horolan-%1").arg(::geteuid()), cacheHome() + QStringLiteral("/horolan"));
}

QString SingleInstance::chooseFolder(const QString &runtime, const QString &fallback, const QString &cache)
{
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    if (makePrivateFolder(fallback, false))
        return fallback;
    const QByteArray fallbackName = QFile::encodeName(fallback);
    const QByteArray cacheName = QFile::encodeName(cache);
    // makePrivateFolder() makes one level only, so the parents are made here: for ~/.cache/horolan
    // that is ~/.cache.
    QDir().mkpath(QFileInfo(cache).absolutePath());
    if (makePrivateFolder(cache, true)) {
        std::fprintf(stderr,
                     "horolan: %s is not this user's own folder with mode 0700; "
                     "the single-instance lock is kept in %s\n",
                     fallbackName.constData(), cacheName.constData());
        return cache;
    }
    std::fprintf(stderr,
                 "horolan: neither %s nor %s can be a private folder of this user; "
                 "this start does not check for another running instance\n",
                 fallbackName.constData(), cacheName.constData());
    return {};
}

// False comes only from a refused flock(). Having no folder or no lock file that opens gives true,
// so the program runs unchecked.
bool SingleInstance::acquire()
{
    if (folder_.isEmpty())
        return true;
    const QByteArray lockName = QFile::encodeName(lockPath());
    lock_.reset(::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock_.valid()) {
        // No lock to be had: run rather than refuse to count.
        std::fprintf(stderr, "horolan: cannot open %s: %s; this start does not check for another running instance\n",
                     lockName.constData(), std::strerror(errno));
        return true;
    }
    // Does not wait, so a second start learns the answer at once. The lock lasts while lock_ keeps
    // the file open; the file's mere presence means nothing.
    if (::flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) {
        lock_.reset();
        return false;
    }
    listen();
    return true;
}

void SingleInstance::listen()
{
    const QByteArray name = QFile::encodeName(socketPath());
    sockaddr_un address{};
    if (socketAddress(socketPath(), address)) {
        listener_ = listeningSocket(address);
        if (!listener_.valid()) {
            // The lock is ours, so whatever is at the socket's name is left from an
            // instance that did not end cleanly.
            ::unlink(name.constData());
            listener_ = listeningSocket(address);
        }
    }
    if (!listener_.valid()) {
        std::fprintf(stderr, "horolan: cannot listen on %s: %s; a later start cannot bring this window up\n",
                     name.constData(), std::strerror(errno));
        return;
    }
    listenerNotifier_ = new QSocketNotifier(listener_.get(), QSocketNotifier::Read, this);
    connect(listenerNotifier_, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
}

void SingleInstance::acceptConnections()
{
    // One wake-up may stand for several connections, so all are taken until accept4() finds none.
    // ECONNABORTED concerns a single connection that went away, and the next may still be good.
    for (;;) {
        UniqueFd peer(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!peer.valid()) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (peerIsThisUser(peer.get()))
            new PendingRequest(
                std::move(peer), [this] { emit showRequested(); }, this);
    }
}

// True means that the request was handed to the socket, not that the window is up, as the holder
// sends no answer.
bool SingleInstance::askFirstInstanceToShow() const
{
    sockaddr_un address{};
    if (folder_.isEmpty() || !socketAddress(socketPath(), address))
        return false;
    // The holder may still be starting: give its socket a moment to appear.
    const auto deadline = Clock::now() + AnswerWait;
    for (;;) {
        // Each try gets a fresh socket, and all of them share the one deadline.
        const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (socket.valid() && connectBefore(socket.get(), address, deadline)) {
            if (sendBefore(socket.get(), ShowRequest, deadline))
                return true;
            break;
        }
        // Gives up when the pause would reach the deadline: with 1000 ms and pauses of 50 ms, that
        // is at most 20 tries when each fails at once.
        if (Clock::now() + RetryPause >= deadline)
            break;
        std::this_thread::sleep_for(RetryPause);
    }
    std::fprintf(stderr, "horolan: another instance is running but did not answer; its window was not brought up\n");
    return false;
}
