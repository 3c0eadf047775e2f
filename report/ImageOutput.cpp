/*
 * Decides where a report's image may go, and later puts it there. imageTarget looks at what the
 * name stands for and gives a target or a line of refusal; writeImage takes that target and picks
 * the way by its kind. A stream is opened and written in place, while a file gets a filled
 * temporary in its own folder that is renamed over it. Nothing but the ImageTarget passes between
 * the two calls, so streamTo looks again at what it has opened.
 */
#include "report/ImageOutput.h"

#include "report/ArgumentText.h"
#include "timekeeping/FileOps.h"
#include "timekeeping/IniDocument.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horolan::report {

namespace {

// What a data file's head must show: its sections come in the first lines.
constexpr qsizetype HeadBytes = 64 * 1024;

QByteArray folderOf(const QByteArray &path)
{
    // "out/a.svg" gives "out", "a.svg" gives "." and "/a.svg" gives "/", which cutting at the
    // slash would leave empty.
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray realPath(const QByteArray &path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

bool isStream(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISCHR(mode);
}

QString refusal(const QString &argument, const char *why)
{
    return argument + QStringLiteral(": ") + QString::fromUtf8(why) + QStringLiteral("; the image goes elsewhere");
}

bool streamTo(const QByteArray &path, const QByteArray &image)
{
    // Neither made nor cut: a pipe or a device takes what is written to it.
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    // Opening a FIFO for writing waits here until some process opens it for reading.
    if (fd < 0)
        return false;
    struct stat st {};
    FileOps &ops = FileOps::system();
    bool ok = ::fstat(fd, &st) == 0 && isStream(st.st_mode);
    if (!ok)
        errno = EINVAL; // it changed since it was looked at
    ok = ok && ops.writeAll(fd, image);
    // Kept before the close, which may set errno itself; the caller reports the first failure.
    const int why = errno;
    ok = ops.close(fd) && ok;
    if (!ok && why)
        errno = why;
    return ok;
}

bool replaceWith(const QByteArray &path, const QByteArray &image)
{
    FileOps &ops = FileOps::system();
    struct stat existing {};
    const bool exists = ::stat(path.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    // umask can be read only by setting it, so the second call puts it back at once. With a mask
    // of 022 a new file gets 0666 & ~022 = 0644; a replaced one keeps its own permission bits.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~mask);
    const QByteArray folder = folderOf(path);
    // In the target's folder because rename does not work across file systems; "out/a.svg" gives
    // "out/.a.svg.XXXXXX".
    QByteArray temp = folder + "/." + path.mid(path.lastIndexOf('/') + 1) + ".XXXXXX";
    const int fd = ops.createTemp(temp);
    if (fd < 0)
        return false;
    return renameFilledTemporary(ops, fd, temp, path, image, mode, folder);
}

} // namespace

bool holdsDataFile(const QByteArray &path)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO; the fstat below
    // then passes over it.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    QByteArray head(HeadBytes, Qt::Uninitialized);
    qsizetype got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        for (ssize_t n = 0; got < head.size(); got += n) {
            n = ::read(fd, head.data() + got, std::size_t(head.size() - got));
            // An interrupted read counts as zero bytes and is tried again; the end of the file or
            // another error ends the loop with what came so far.
            if (n < 0 && errno == EINTR)
                n = 0;
            else if (n <= 0)
                break;
        }
    }
    ::close(fd);
    // The buffer was never initialized, so the part beyond the bytes read must go before parsing.
    head.truncate(got);
    const IniDocument document = IniDocument::parse(std::move(head));
    return document.hasSection(QStringLiteral("init")) || document.hasSection(QStringLiteral("data"));
}

std::variant<ImageTarget, QString> imageTarget(const QString &argument)
{
    const QByteArray path = argumentBytes(argument);
    struct stat own {};
    // lstat, not stat: a link has to be seen as a link here, since it is replaced at its far end
    // and refused when it leads nowhere.
    if (::lstat(path.constData(), &own) != 0)
        return ImageTarget{ImageTarget::Kind::File, path}; // a new name, or a write that says why not
    if (S_ISREG(own.st_mode)) {
        // A copy of a data file, or a hard link to one, is history all the same.
        if (holdsDataFile(path))
            return refusal(argument, "a Horolan data file");
        return ImageTarget{ImageTarget::Kind::File, path};
    }
    if (isStream(own.st_mode))
        return ImageTarget{ImageTarget::Kind::Stream, path};
    if (!S_ISLNK(own.st_mode))
        return refusal(argument, "not a regular file, FIFO or character device");
    struct stat target {};
    if (::stat(path.constData(), &target) != 0)
        return refusal(argument, errno == ENOENT ? "a symbolic link to nothing" : std::strerror(errno));
    if (isStream(target.st_mode))
        return ImageTarget{ImageTarget::Kind::Stream, path};
    if (!S_ISREG(target.st_mode))
        return refusal(argument, "a link to what is not a regular file, FIFO or character device");
    if (holdsDataFile(path))
        return refusal(argument, "a link to a Horolan data file");
    // A rename over the link's own name would replace the link and leave its target as it was, so
    // the target carries the resolved name.
    const QByteArray real = realPath(path);
    if (real.isEmpty())
        return refusal(argument, std::strerror(errno));
    return ImageTarget{ImageTarget::Kind::File, real};
}

bool writeImage(const ImageTarget &target, const QByteArray &image)
{
    return target.kind == ImageTarget::Kind::Stream ? streamTo(target.path, image) : replaceWith(target.path, image);
}

} // namespace horolan::report
