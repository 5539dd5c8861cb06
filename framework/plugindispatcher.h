#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class zuhost;

// Sends requests to plug-in services by tag and delivers each reply to the
// named callback of the requester: callback(QVariant reply, QVariant context).
class PluginDispatcher : public QObject
{
    Q_OBJECT

public:
    PluginDispatcher(zuhost *host, QObject *parent = nullptr);

    void send(const QString &tag, const QVariantMap &data, QObject *receiver, const QString &callbackSlot,
              const QVariantMap &context = {});

    int openCount() const { return openTransactions.size(); }
    QStringList openTransactionIds() const { return openTransactions.keys(); }

public slots:
    void onDataPosted(const QString &channel, const QVariant &data);

private:
    // What send() was given. Replies are matched by transaction id only and
    // never name their own target, so a message cannot redirect a callback.
    struct OpenTransaction
    {
        QPointer<QObject> receiver;
        QString callbackSlot;
        QVariantMap context;
    };

    zuhost *host;
    QMap<QString, OpenTransaction> openTransactions;
};
