#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class QNetworkReply;

// Performs the plug-in's HTTP requests on the GUI thread. One access
// manager serves every request, so connections to a server are reused.
class NetworkController : public QObject
{
    Q_OBJECT

public:
    explicit NetworkController(QObject *parent = nullptr);
    // Replies still running are aborted first: they make no record.
    ~NetworkController() override;

    Q_INVOKABLE void sendAsyncRequest(const QString &uuid, const QUrl &url, const QVariantMap &params = {});

    // Aborts every running reply without a record or a callback.
    void abortAll();

signals:
    void finished(const QString &uuid, const QByteArray &data, bool success, const QString &os,
                  const QVariantMap &metrics, const QString &error = QString());

private:
    void onReplyFinished(QNetworkReply *reply);
    void checkSize(QNetworkReply *reply, qint64 bytes);
    // Follows a redirect only to an address the server rule accepts.
    void checkRedirect(QNetworkReply *reply, const QUrl &target);
    static qint64 releaseTimer(QNetworkReply *reply);
    QVariantMap metrics(const QString &action, qint64 elapsedNs) const;

    QNetworkAccessManager manager;
};
