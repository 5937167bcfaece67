/*
 * Builds short bulleted lists that show at most kListed items and then count the rest;
 * asMessageList uses "- " bullets on CRLF lines.
 */
#include "service/MessageList.h"

QString firstFew(const QStringList& items, const QString& bullet, const QString& separator) {
    QStringList parts;
    for (const QString& item : items.mid(0, kListed)) parts << bullet + item;
    // With 13 items and kListed 10, ten bulleted items are followed by "... and 3 more".
    if (items.size() > kListed) parts << QStringLiteral("... and %1 more").arg(items.size() - kListed);
    return parts.join(separator);
}

QString asMessageList(const QStringList& items) {
    return firstFew(items, QStringLiteral("- "), QStringLiteral("\r\n"));
}
