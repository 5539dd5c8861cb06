#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the browser: given to QDesktopServices::setUrlHandler, it
// records what the desktop services would have opened.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};
