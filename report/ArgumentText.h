#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace horolan::report {

// Command-line arguments as text that gives their bytes back: valid UTF-8
// decodes as usual, and each byte that is not part of it becomes one of the
// lone surrogates U+DC80..U+DCFF, which no valid text holds. A file name in
// any encoding so reaches the system as the bytes it was given.
QString argumentText(QByteArrayView bytes);
QByteArray argumentBytes(const QString &text);

QStringList argumentsOf(int argc, const char *const *argv);

} // namespace horolan::report
