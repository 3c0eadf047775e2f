/*
 * Lets a spin box hold minutes while it shows and reads hours:minutes, with one regular expression
 * deciding for both validate and valueFromText what may be typed.
 */
#include "settings/HoursMinutesBox.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &shape()
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{0,2})(?::(\\d{0,2}))?\\s*$"));
    return re;
}

} // namespace

HoursMinutesBox::HoursMinutesBox(QWidget *parent) : QSpinBox(parent)
{
    setSingleStep(5);
}

QString HoursMinutesBox::textFromValue(int minutes) const
{
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

int HoursMinutesBox::valueFromText(const QString &text) const
{
    const QRegularExpressionMatch match = shape().match(text);
    if (!match.hasMatch())
        return value();
    // "8:30" gives 510 and "8" gives 480, a missing group counting as 0.
    return match.captured(1).toInt() * 60 + match.captured(2).toInt();
}

QValidator::State HoursMinutesBox::validate(QString &text, int &) const
{
    const QRegularExpressionMatch match = shape().match(text);
    if (!match.hasMatch())
        return QValidator::Invalid;
    // Half-typed text such as "8:3", or "8:75", stays editable, while "8:" passes on as 480
    // minutes.
    if (match.captured(1).isEmpty() || (match.capturedLength(2) == 1) || match.captured(2).toInt() > 59)
        return QValidator::Intermediate;
    const int minutes = valueFromText(text);
    return minutes >= minimum() && minutes <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}
