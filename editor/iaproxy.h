#pragma once

#include "pendingreplies.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

class zuhost;

// Forwards instructions to the assistant plug-in ("ia_handler") over the bus
// and follows its own transactions to their end.
class iaproxy : public QObject
{
    Q_OBJECT

public:
    // Settings key ("org.quorlix" / "quorlixEnv") of the assistant's access
    // key. There is no built-in value; the key is never logged.
    static constexpr const char *accessKeySetting = "assistant/accessKey";

    explicit iaproxy(zuhost *host);

    void sendInstructions(const QString &instructions);

    QStringList pendingTransactions() const { return pending.ids(); }

private slots:
    void onDataPosted(const QString &channel, const QVariant &data);

private:
    zuhost *host;
    PendingReplies pending;
    QString accessKey;
};
