/*
 * Converts arguments from bytes to text and back. argumentText() walks the bytes one valid UTF-8
 * sequence at a time and escapes what fits none; argumentBytes() encodes the runs between escapes
 * as UTF-8 and turns each escape into its single byte.
 */
#include "report/ArgumentText.h"

namespace horolan::report {

namespace {

constexpr char16_t EscapeBase = 0xdc00;

// The length of the valid UTF-8 sequence at the front of bytes, or 0.
int sequenceLength(QByteArrayView bytes)
{
    const auto at = [&](qsizetype i) { return uchar(bytes[i]); };
    const uchar lead = at(0);
    int length = 0;
    char32_t code = 0;
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 could begin only overlong forms, so they lead nothing.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((at(i) & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (at(i) & 0x3f);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // E0 80 80, for one, decodes to 0, below the 0x800 that three bytes must reach.
    if (code < smallest[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
        return 0;
    return length;
}

} // namespace

QString argumentText(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = sequenceLength(bytes.sliced(at));
        if (length == 0) {
            // Byte 0xE9 becomes U+DCE9. Only one byte is passed over, so a valid sequence right
            // behind it is still found.
            text += QChar(char16_t(EscapeBase + uchar(bytes[at])));
            ++at;
            continue;
        }
        text += QString::fromUtf8(bytes.sliced(at, length));
        at += length;
    }
    return text;
}

QByteArray argumentBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype from = 0;
    // Encodes a whole run at once, which keeps surrogate pairs together.
    const auto flush = [&](qsizetype to) {
        if (to > from)
            bytes += QStringView(text).sliced(from, to - from).toUtf8();
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        // Only a lone one: a high surrogate before it would make it half of a pair.
        const bool paired = at > 0 && text[at - 1].isHighSurrogate();
        if (c >= EscapeBase + 0x80 && c <= EscapeBase + 0xff && !paired) {
            flush(at);
            bytes += char(c - EscapeBase);
            from = at + 1;
        }
    }
    flush(text.size());
    return bytes;
}

QStringList argumentsOf(int argc, const char *const *argv)
{
    QStringList arguments;
    // Starts at 1: the program's name is no argument.
    for (int i = 1; i < argc; ++i)
        arguments << argumentText(argv[i]);
    return arguments;
}

} // namespace horolan::report
