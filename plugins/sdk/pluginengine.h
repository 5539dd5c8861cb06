#pragma once

#include "pendingreplies.h"
#include "zubridge.h"
#include "zumodule.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QList>
#include <QString>
#include <QVariant>

#include <atomic>

// Identity a plug-in is built with; quorlix_add_plugin() generates it as
// quorlixPluginIdentity() in "quorlixplugin.h".
struct PluginIdentity
{
    QString id;
    QString name;
    QString version;
    QString origin;
    QString tag;
};

// What every plug-in of ours shares: version handshake, jobs on the global
// thread pool, requests of its own and replies to named callbacks.
// A plug-in's `engine` class derives from it and adds its job methods:
// Q_INVOKABLE QVariant <name>(QVariant data), selected by data["data"]["request"].
class PluginEngine : public zumodule
{
    Q_OBJECT

public:
    static constexpr quint32 sdkVersion = 0x030500;

    explicit PluginEngine(const PluginIdentity &identity, QObject *parent = nullptr);
    ~PluginEngine() override;

    QString id() override;
    QString name() override;
    QIcon icon() override;
    bool isReady() override;
    bool wakeup(zubridge *bus) override;
    void sleep() override;
    QWidget *widget() override;
    QStringList about() override;
    QVariant execute(const QString &action, const QVariant &data) override;

    // Starts one job on the global pool; the reply goes out from there.
    Q_INVOKABLE QVariant start(const QVariant &data);

signals:
    // A request map to post on "core.execute.plugin"; may be emitted from any thread.
    void internalRequest(const QVariant &data);

protected:
    // The about line: the two fields and the notice, joined by " | ".
    QStringList aboutFields;

    zubridge *bridge = nullptr;
    QWidget *view = nullptr;
    QList<QFuture<void>> jobs;

    // True once the host puts the plug-in to sleep (the application quits):
    // a job with nothing left to save stops at its next look and returns
    // nothing. Any thread may read it.
    bool isStopping() const { return stopping.load(std::memory_order_relaxed); }

private slots:
    void onDataPosted(const QString &channel, const QVariant &data);

private:
    void forwardInternalRequest(const QVariant &message);
    static void runJob(PluginEngine *engine, QVariantMap m, QString uuid, QString request, QElapsedTimer timer);
    bool isJobMethod(const QString &name) const;

    PluginIdentity identity;
    // Requests this plug-in posted, with the callback each named.
    PendingReplies pending;
    std::atomic<bool> stopping{false};
};
