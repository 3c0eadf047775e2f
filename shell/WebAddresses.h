#pragma once

#include <QString>
#include <QUrl>

// The maker's addresses, fixed when the program is built.
namespace horolan::web {

inline QString baseAddress()
{
    return QStringLiteral(HOROLAN_WEB_BASE);
}
inline QUrl siteAddress()
{
    return QUrl(baseAddress());
}
inline QUrl forumAddress()
{
    return QUrl(baseAddress() + QStringLiteral("/target.php?target=forum/index.php"));
}
inline QString contactAddress()
{
    return QStringLiteral(HOROLAN_CONTACT);
}

} // namespace horolan::web
