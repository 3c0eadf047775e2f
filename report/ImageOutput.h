#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

namespace horolan::report {

// Where --svg puts the image. A new name or a regular file is replaced
// whole (a temporary file beside it, renamed over it); a link is followed,
// but never to nothing; a Horolan data file is never replaced, however it
// is named; a FIFO or a character device (a pipe, a terminal, /dev/null)
// takes the image as a stream; anything else is refused.
struct ImageTarget {
    enum class Kind { File, Stream };
    Kind kind = Kind::File;
    QByteArray path; // for File: the file the name ends at
};

// The target of a file name (see argumentText; not "-"), or the line that refuses it.
std::variant<ImageTarget, QString> imageTarget(const QString &argument);

// Writes the image; false with errno set when it did not reach its place.
bool writeImage(const ImageTarget &target, const QByteArray &image);

// Whether the file starts as a Horolan data file does: an [init] or [data]
// section before anything but comments and other sections' lines of its head.
bool holdsDataFile(const QByteArray &path);

} // namespace horolan::report
