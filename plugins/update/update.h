#pragma once

#include "updaterules.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// The update plug-in's worker: the callbacks of one check's chain of
// requests. It keeps no state between steps but the server address; each
// step's state travels in its request's context.
class update : public QObject
{
    Q_OBJECT

public:
    explicit update(const UpdateRules::ServerAddress &server = {});
    // Waits for manifests still being read on the pool.
    ~update() override;

    // Set once, when the plug-in wakes, before any job runs.
    void setServer(const UpdateRules::ServerAddress &server) { address = server; }
    const UpdateRules::ServerAddress &server() const { return address; }

    Q_INVOKABLE void onCoreUpdateResponse(const QVariant &payload, const QVariant &context);
    Q_INVOKABLE void onPluginUpdateResponse(const QVariant &payload, const QVariant &context);
    Q_INVOKABLE void onBinaryDownloaded(const QVariant &payload, const QVariant &context);

    void downloadNext(const QString &origin, const QVariantMap &state);
    static QString fileSha256(const QString &path);

signals:
    void finished(const QString &uuid, const QVariant &data);
    // The check could not be made: the requester gets success false and the reason.
    void failed(const QString &uuid, const QString &error);
    void internalRequest(const QVariant &data);

private:
    void onManifestRead(const QString &origin, const QVariantMap &content, const QString &targetJson, const QString &os,
                        const UpdateRules::ManifestReading &reading);
    void answerPlugins(const QString &origin, bool success, const QString &error = QString());
    void recordInstalled(const QVariantMap &content);

    UpdateRules::ServerAddress address;
    QList<QFuture<UpdateRules::ManifestReading>> readings;
};
