#pragma once

#include "zubridge.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

class zuhost;
class zumodule;

// The in-process message bus between the application and its plug-ins.
class zubridgeimpl : public QObject, public zubridge
{
    Q_OBJECT
    Q_INTERFACES(zubridge)

public:
    // One open transaction, keyed by the job uuid the module sees.
    struct PendingRequest
    {
        QString origin;
        QString transactionId;
        QVariant context;
        qint64 timestampMs = 0;
        bool isPersistent = false;
    };

    static constexpr qint64 timeoutMs = 30000;
    static constexpr int sweepIntervalMs = 2000;

    zubridgeimpl(zuhost *host, QObject *parent);

    QVariant request(const QString &channel, const QVariant &data) override;
    void log(const QString &text, int value) override;
    void subscribe(QObject *receiver) override;

    // Fails every non-persistent transaction older than timeoutMs. Run by the
    // bus's own timer; public so that a test can sweep at a chosen time.
    void checkTimeouts();

    // The clock the sweep and new transactions read (ms since the epoch).
    // Tests replace it; production uses the system clock.
    void setClock(std::function<qint64()> clock);

    int pendingCount() const { return pending.size(); }
    bool isPending(const QString &transactionId) const;

signals:
    void dataPosted(const QString &channel, const QVariant &data);

private:
    using Handler = QVariant (zubridgeimpl::*)(const QVariant &);

    QVariant route(const QString &channel, const QVariant &data);
    void execute(zumodule *module, const QString &moduleId, const QString &action, const QVariantMap &payload);
    void queueExecute(const QString &moduleId, const QString &action, const QVariantMap &payload);
    void executeQueued(const QString &moduleId, const QString &action, const QVariantMap &payload);
    QVariant openTransaction(const QString &startChannel, const QVariantMap &job, const QVariantMap &request);

    QVariant onCriticalUpdate(const QVariant &data);
    QVariant onSystemVersion(const QVariant &data);
    QVariant onSystemLog(const QVariant &data);
    QVariant onExecutePlugin(const QVariant &data);
    QVariant onJobFinished(const QVariant &data);
    QVariant onConsoleError(const QVariant &data);
    QVariant onReportProcess(const QVariant &data);
    QVariant onApplyNative(const QVariant &data);
    void onRequestFinished(const QString &channel, const QVariant &data);

    zuhost *host;
    QMap<QString, Handler> handlers;
    QMap<QString, PendingRequest> pending;
    // Modules whose execute() is on the stack: a request routed to one of
    // them again waits for the event loop instead of recursing.
    QSet<QString> executing;
    std::function<qint64()> now;
};
