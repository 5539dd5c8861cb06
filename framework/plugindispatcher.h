#pragma once

#include "pendingreplies.h"

#include <QObject>
#include <QString>
#include <QVariant>

class zuhost;

// Sends requests to plug-in services by tag and delivers each reply to the
// named callback of the requester: callback(QVariant reply, QVariant context).
// A failed or timed-out request is answered too, with "success" false and
// the reason in "error": every request gets its one callback.
class PluginDispatcher : public QObject
{
    Q_OBJECT

public:
    PluginDispatcher(zuhost *host, QObject *parent = nullptr);

    void send(const QString &tag, const QVariantMap &data, QObject *receiver, const QString &callbackSlot,
              const QVariantMap &context = {});

    int openCount() const { return openTransactions.size(); }
    QStringList openTransactionIds() const { return openTransactions.ids(); }

public slots:
    void onDataPosted(const QString &channel, const QVariant &data);

private:
    zuhost *host;
    PendingReplies openTransactions;
};
