/*
 * Turns a typed hourly rate and a tally of hours into the text the calculator shows, and shortens
 * that text to the width it is given. Reading and writing numbers goes through the regional
 * format; only the error text and the period's suffix are added here. The functions keep no state,
 * but elidedCostResult takes apart the form costResultText puts together, so a change to one must
 * be matched in the other.
 */
#include "shell/CostCalculation.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QStringList>

namespace horolan {

std::optional<double> parseRate(const QString &text, const RegionalFormat &format)
{
    return parseNumber(text, format);
}

QString notARateText(const QString &text)
{
    return u'\'' + text + QStringLiteral("' is not a valid floating point value");
}

QString costResultText(double rate, double hours, CostPeriod period, const RegionalFormat &format)
{
    // Indexed by the value of CostPeriod, so the order here must stay that of the enumerators.
    static const QString suffixes[] = {QStringLiteral(" today"), QStringLiteral(" this month"),
                                       QStringLiteral(" total")};
    return hoursText(rate * hours, format) + suffixes[int(period)];
}

QString elidedCostResult(const QString &result, QChar decimalSeparator, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(result) <= width)
        return result;
    // The groups are sign, whole figures, decimals, exponent, and the word with its leading space:
    // "-12.5 today" gives "-", "12", "5", nothing and " today". The separator is escaped because a
    // point would otherwise match any character.
    const QRegularExpression form(
        QStringLiteral("^(-?)(\\d+)(?:%1(\\d+))?(E-?\\d+)?( .*)?$").arg(QRegularExpression::escape(decimalSeparator)));
    const QRegularExpressionMatch parts = form.match(result);
    if (!parts.hasMatch()) // typed over by the user
        return metrics.elidedText(result, Qt::ElideRight, width);
    const QString sign = parts.captured(1), figures = parts.captured(2), decimals = parts.captured(3),
                  exponent = parts.captured(4), word = parts.captured(5);
    const QChar ellipsis(0x2026);

    // The widest of the texts, each shorter than the one before, that fits.
    const auto firstFitting = [&](const QStringList &texts) -> std::optional<QString> {
        for (const QString &text : texts)
            if (metrics.horizontalAdvance(text) <= width)
                return text;
        return std::nullopt;
    };

    // "12.345 today" is tried as "12.34… today", then "12.3… today", down to "12.… today". Without
    // decimals the loop does not run and the list stays empty.
    QStringList cut;
    for (qsizetype kept = decimals.size() - 1; kept >= 0; --kept)
        cut << sign + figures + decimalSeparator + decimals.left(kept) + ellipsis + exponent + word;
    if (const std::optional<QString> shown = firstFitting(cut))
        return *shown;

    // 123456789 as 1.23456789E8: the magnitude stays in sight.
    if (exponent.isEmpty() && figures.size() > 1) {
        // "1234.50 total" has the digits 123450; the first stands before the separator and the
        // rest, less its trailing zeros, is 2345. The power is the count of whole figures less
        // one, so the tries run from "1.2345E3 total" to "1…E3 total".
        const QString digits = figures + decimals;
        QString after = digits.mid(1);
        while (after.endsWith(u'0'))
            after.chop(1);
        const QString power = QStringLiteral("E") + QString::number(figures.size() - 1) + word;
        QStringList scientific;
        for (qsizetype kept = after.size(); kept >= 0; --kept)
            scientific << sign + digits.front() + (kept > 0 ? decimalSeparator + after.left(kept) : QString())
                              + (kept < after.size() ? QString(ellipsis) : QString()) + power;
        if (const std::optional<QString> shown = firstFitting(scientific))
            return *shown;
    }
    return metrics.elidedText(result, Qt::ElideRight, width);
}

} // namespace horolan
