/*
 * Joins ready-made figures into the tray's hint; an empty limitLeft adds no line break either.
 */
#include "timekeeping/Figures.h"

namespace horolan {

QString Figures::trayHint() const
{
    const QString hint = QStringLiteral("         Horolan\nToday= ") + today + QStringLiteral("\nTotal  = ") + total;
    return limitLeft.isEmpty() ? hint : hint + QLatin1Char('\n') + limitLeft;
}

} // namespace horolan
