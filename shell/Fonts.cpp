#include "shell/Fonts.h"

#include <QStringList>

namespace horolan {

QFont sansFont(int pixelSize, bool bold)
{
    QFont font;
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

} // namespace horolan
