/*
 * Turns merged rows into a chart, either as lines of text for a terminal or as an SVG document,
 * both returned as UTF-8 bytes. Both charts take the largest row as the measure of their bars and
 * put the caller's title on top, which chartTitle can build from the file names and a summary. The
 * text chart first measures all labels and values, as the room left for bars depends on them. The
 * SVG fixes its scale first, then writes grid, labels, bars and base line in that order, later
 * parts lying over earlier ones.
 */
#include "report/ChartWriters.h"

#include "statistics/ChartPages.h"

#include <algorithm>
#include <cmath>

namespace horolan::report {

namespace {

// Gives 0 for no rows, or when no row is above 0. Both charts test for that before they divide by
// it.
double largest(const std::vector<Row> &rows)
{
    double top = 0;
    for (const Row &row : rows)
        top = std::max(top, row.hours);
    return top;
}

QString bar(double fraction, int width, bool ascii)
{
    // Written as a negation so that NaN ends here too, along with 0 and negative hours.
    if (!(fraction > 0))
        return {};
    fraction = std::min(fraction, 1.0);
    if (ascii)
        return QString(qsizetype(std::lround(fraction * width)), u'#');
    static const QString eighths[] = {QString(),           QStringLiteral("▏"), QStringLiteral("▎"),
                                      QStringLiteral("▍"), QStringLiteral("▌"), QStringLiteral("▋"),
                                      QStringLiteral("▊"), QStringLiteral("▉")};
    // Counts in eighths of a column: 0.53 of 10 columns is 42.4, rounded to 42, which gives 5 full
    // blocks and the 2/8 block. A full bar has remainder 0, so the text is never longer than
    // width.
    const long cells = std::lround(fraction * width * 8);
    QString text(qsizetype(cells / 8), QChar(0x2588)); // full block
    return text + eighths[cells % 8];
}

QString xmlEscaped(QString text)
{
    // The ampersand goes first, or it would escape those of the entities put in by the later
    // steps.
    return text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'"', QStringLiteral("&quot;"));
}

QString px(double value)
{
    // QString::number ignores the locale, so the decimal sign is the point that SVG needs.
    return QString::number(value, 'f', 2);
}

QString perWhat(const std::vector<Row> &rows)
{
    // The first row speaks for all, as one table holds one kind of row. No rows count as days.
    if (!rows.empty() && rows.front().week > 0)
        return QStringLiteral("hours per week");
    return !rows.empty() && rows.front().day == 0 ? QStringLiteral("hours per month") : QStringLiteral("hours per day");
}

} // namespace

QString chartTitle(const QStringList &fileNames, const Summary &summary, const HourStyle &style)
{
    // One arg call with all the texts fills the places in a single pass, so a "%2" in a file name
    // stays as it is.
    return QStringLiteral("%1: %2, total %3")
        .arg(fileNames.join(QStringLiteral(", ")), rangeText(summary.first, summary.last), style.of(summary.total));
}

QByteArray terminalChart(const QString &title, const std::vector<Row> &rows, int width, bool ascii,
                         const HourStyle &style)
{
    QByteArray out = title.toUtf8() + '\n';
    qsizetype labelWidth = 0, valueWidth = 0;
    std::vector<QString> values;
    values.reserve(rows.size());
    for (const Row &row : rows) {
        values.push_back(style.of(row.hours));
        labelWidth = std::max(labelWidth, row.label().size());
        valueWidth = std::max(valueWidth, values.back().size());
    }
    const QString axis = ascii ? QStringLiteral("|") : QStringLiteral("│");
    // The 3 are the two spaces and the axis: 80 columns with labels of 10 and values of 5 leave
    // 62. Bars keep at least 10 columns, so lines run past a very narrow width.
    const int barWidth = std::max(10, width - int(labelWidth + valueWidth) - 3);
    const double top = largest(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString line = rows[i].label().leftJustified(labelWidth) + u' ' + axis
                             + bar(top > 0 ? rows[i].hours / top : 0, barWidth, ascii).leftJustified(barWidth) + u' '
                             + values[i].rightJustified(valueWidth);
        out += line.toUtf8() + '\n';
    }
    return out;
}

QByteArray svgChart(const QString &title, const std::vector<Row> &rows, const HourStyle &style)
{
    constexpr double Width = 960, Height = 420, Left = 64, Right = 16, Top = 48, Bottom = 56;
    const double plotWidth = Width - Left - Right, plotHeight = Height - Top - Bottom;
    const double top = largest(rows);
    const double step = chartAxisStep(top);
    // Rounds up to a whole step: 7.3 with a step of 2 gives 8. Without hours it is 1, which keeps
    // the divisions below defined.
    const double scaleTop = top > 0 ? std::ceil(top / step) * step : 1;

    QString svg = QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\""
                      " font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n"
                      "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
                      "<text x=\"%3\" y=\"28\" font-size=\"16\" font-weight=\"bold\" fill=\"#1b3a1b\">%4</text>\n"
                      "<text x=\"%5\" y=\"28\" text-anchor=\"end\" fill=\"#5a6b5a\">%6</text>\n")
                      .arg(px(Width), px(Height), px(Left), xmlEscaped(title), px(Width - Right), perWhat(rows));

    svg += QStringLiteral("<g class=\"grid\" stroke=\"#d9e6d9\" stroke-width=\"1\">\n");
    QString labels;
    // The half step allows for rounding in the added-up values, so that the top line is not lost.
    // The loop needs a step above 0 to end.
    for (double value = 0; value <= scaleTop + step / 2; value += step) {
        // SVG counts y downwards: with 316 for the plot, 0 lies at 364 and half of scaleTop at
        // 206.
        const double y = Top + plotHeight - value / scaleTop * plotHeight;
        svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\"/>\n")
                   .arg(px(Left), px(y), px(Width - Right));
        // Collected apart from the lines, as text inside the grid group would inherit its stroke.
        labels += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"end\">%3 h</text>\n")
                      .arg(px(Left - 6), px(y + 4), xmlEscaped(hoursText(value, style.format)));
    }
    svg += QStringLiteral("</g>\n<g class=\"axis\" fill=\"#333333\">\n") + labels;

    const double slot = rows.empty() ? plotWidth : plotWidth / double(rows.size());
    // Bars narrower than 3 units touch. With 880 units for the plot, gaps last up to 293 rows.
    const double barWidth = slot >= 3 ? slot * 0.8 : slot;
    // At most about twelve date labels, at the rows' own places.
    const std::size_t labelEvery = std::max<std::size_t>(1, (rows.size() + 11) / 12);
    for (std::size_t i = 0; i < rows.size(); i += labelEvery)
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>\n")
                   .arg(px(Left + slot * (double(i) + 0.5)), px(Height - Bottom + 18), rows[i].label());
    if (rows.empty())
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">no days</text>\n")
                   .arg(px(Left + plotWidth / 2), px(Top + plotHeight / 2));
    svg += QStringLiteral("</g>\n<g class=\"bars\" fill=\"#2e7d32\">\n");

    QByteArray out = svg.toUtf8();
    // An estimate of 160 bytes a bar, to save regrowing. Longer bars still fit, as appending grows
    // the array.
    out.reserve(out.size() + qsizetype(rows.size()) * 160);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Negative hours draw a bar of height 0, while data-hours and the title keep the row's own
        // figure.
        const double h = std::clamp(rows[i].hours / scaleTop, 0.0, 1.0) * plotHeight;
        const double x = Left + slot * double(i) + (slot - barWidth) / 2;
        out += QStringLiteral("<rect class=\"bar\" x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\""
                              " data-hours=\"%5\"><title>%6: %7</title></rect>\n")
                   .arg(px(x), px(Top + plotHeight - h), px(barWidth), px(h), pointNumber(rows[i].hours),
                        rows[i].label(), xmlEscaped(style.of(rows[i].hours)))
                   .toUtf8();
    }
    out += QStringLiteral("</g>\n<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#1b3a1b\" "
                          "stroke-width=\"1.5\"/>\n</svg>\n")
               .arg(px(Left), px(Top + plotHeight), px(Width - Right))
               .toUtf8();
    return out;
}

} // namespace horolan::report
