#include "shell/Fonts.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace horolan {

namespace {

// Below this a caption is no longer legible.
constexpr int SmallestCaption = 8;

QFont condensed(QFont font)
{
    // DejaVu Sans Condensed comes with fonts-dejavu-extra; without it the
    // face's own families remain.
    QStringList families = font.families();
    families.removeAll(QStringLiteral("DejaVu Sans Condensed"));
    families.prepend(QStringLiteral("DejaVu Sans Condensed"));
    font.setFamilies(families);
    font.setStretch(QFont::Condensed);
    return font;
}

bool allFit(const QFont &font, const QList<Caption> &captions)
{
    const QFontMetrics metrics(font);
    return std::ranges::all_of(captions, [&](const Caption &c) { return metrics.horizontalAdvance(c.text) <= c.room; });
}

// The width a control's caption has beside its indicator.
int captionRoom(const QWidget *control)
{
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->width() - 2 * label->margin();
    const QStyle *style = control->style();
    const bool box = qobject_cast<const QCheckBox *>(control);
    const int indicator = style->pixelMetric(box ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                             nullptr, control);
    const int spacing = style->pixelMetric(box ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                           nullptr, control);
    return control->width() - indicator - spacing - 2;
}

// Labels that wrap grow in height instead; the rest show one line.
std::optional<QString> captionText(const QWidget *control)
{
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->wordWrap() ? std::nullopt : std::optional(label->text());
    if (qobject_cast<const QCheckBox *>(control) || qobject_cast<const QRadioButton *>(control))
        return static_cast<const QAbstractButton *>(control)->text();
    return std::nullopt;
}

} // namespace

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
    font.setFamilies(
        {QStringLiteral("Dungeon"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setStretch(QFont::Condensed);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

QFont commonCaptionFont(const QFont &built, const QList<Caption> &captions)
{
    if (allFit(built, captions))
        return built;
    QFont font = condensed(built);
    while (font.pixelSize() > SmallestCaption && !allFit(font, captions))
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void fitCaptions(std::initializer_list<QWidget *> areas)
{
    // Captions of one kind: built in the same font. Those without text yet
    // take the kind's font too, for the text they get later.
    std::vector<std::pair<QFont, QList<QWidget *>>> kinds;
    for (QWidget *area : areas)
        for (QWidget *control : area->findChildren<QWidget *>()) {
            if (!captionText(control))
                continue;
            const auto kind = std::ranges::find(kinds, control->font(), &decltype(kinds)::value_type::first);
            if (kind == kinds.end())
                kinds.emplace_back(control->font(), QList<QWidget *>{control});
            else
                kind->second.append(control);
        }
    for (const auto &[built, controls] : kinds) {
        QList<Caption> captions;
        for (const QWidget *control : controls)
            if (const QString text = *captionText(control); !text.isEmpty())
                captions.append({text, captionRoom(control)});
        const QFont font = commonCaptionFont(built, captions);
        if (font != built)
            for (QWidget *control : controls)
                control->setFont(font);
    }
}

} // namespace horolan
