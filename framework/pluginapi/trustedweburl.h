#pragma once

#include <QHostAddress>
#include <QUrl>

// An address the application may fetch from or send the user to: https with
// a host, or http to a literal loopback address only, since a name could
// resolve anywhere. Whoever includes this links Qt Network.
inline bool isTrustedWebUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    QHostAddress address;
    return address.setAddress(url.host()) && address.isLoopback();
}

// A server the application talks to (the update server setting, and every
// address a server's redirect leads to): a trusted web address without user
// info, query or fragment.
inline bool isTrustedServerUrl(const QUrl &url)
{
    return isTrustedWebUrl(url) && url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment();
}
