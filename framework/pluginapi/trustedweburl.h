#pragma once

#include <QList>
#include <QStringView>
#include <QUrl>

// A host QUrl has parsed is a loopback address literal: QUrl writes every IPv4
// form (127.1, 0x7f.0.0.1, 2130706433) as four decimal numbers and IPv6 in its
// canonical form, so 127.0.0.0/8, ::1 and ::ffff:127.0.0.0/104 are all there
// is to match. Kept to Qt Core so that the program need not load Qt Network
// at start.
inline bool isLoopbackHost(QStringView host)
{
    const QStringView address = host.left(host.indexOf(QLatin1Char('%'))); // an IPv6 zone changes nothing
    if (address == QLatin1String("::1"))
        return true;
    const QLatin1String mapped("::ffff:");
    if (address.startsWith(mapped))
        return isLoopbackHost(address.mid(mapped.size()));
    if (!address.startsWith(QLatin1String("127.")))
        return false;
    const QList<QStringView> parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (QStringView part : parts) {
        bool ok = false;
        if (part.size() > 3 || part.toUInt(&ok, 10) > 255 || !ok)
            return false;
    }
    return true;
}

// An address the application may fetch from or send the user to: https with
// a host, or http to a literal loopback address only, since a name could
// resolve anywhere.
inline bool isTrustedWebUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    return isLoopbackHost(url.host());
}

// A server the application talks to (the update server setting, and every
// address a server's redirect leads to): a trusted web address without user
// info, query or fragment.
inline bool isTrustedServerUrl(const QUrl &url)
{
    return isTrustedWebUrl(url) && url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment();
}
