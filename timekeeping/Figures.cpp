/*
 * Builds the tray's hint from figures already formatted as text.
 */
#include "timekeeping/Figures.h"

namespace horolan {

QString Figures::trayHint() const
{
    return QStringLiteral("         Horolan\nToday= ") + today + QStringLiteral("\nTotal  = ") + total;
}

} // namespace horolan
