/*
 * Builds the program's two typefaces with fallbacks and shrinks captions that are too wide for
 * their controls.
 */
#include "shell/Fonts.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QStyle>

namespace horolan {

QFont sansFont(int pixelSize, bool bold)
{
    QFont font;
    // Families are tried in order, so the first one installed is used.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont displayFont(int pixelSize)
{
    // "Dungeon" where the user has it; DejaVu Sans Condensed Bold from
    // fonts-dejavu-extra otherwise.
    QFont font;
    font.setFamilies({QStringLiteral("Dungeon"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setStretch(QFont::Condensed);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

QFont fittedFont(QFont font, const QString &text, int width)
{
    // Stops at 8 pixels even if the text is still too wide. A font sized in points reports -1 and
    // comes back unchanged.
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void fitCaptions(QWidget *window)
{
    // Wrapped labels are skipped, as their text need not fit on one line. The margin counts on
    // both sides: width 100 with margin 2 leaves 96.
    for (QLabel *label : window->findChildren<QLabel *>())
        if (!label->text().isEmpty() && !label->wordWrap())
            label->setFont(fittedFont(label->font(), label->text(), label->width() - 2 * label->margin()));
    for (QCheckBox *box : window->findChildren<QCheckBox *>()) {
        const QStyle *style = box->style();
        // What is left beside the indicator and its gap, less two pixels.
        const int textWidth = box->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box)
                              - style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box) - 2;
        box->setFont(fittedFont(box->font(), box->text(), textWidth));
    }
}

} // namespace horolan
