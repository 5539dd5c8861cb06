#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

// The transactions a sender waits for, by the id the bus returned for each.
// A reply only selects one of them: what is called back is what the sender
// stored with the id, never a target the reply names.
class PendingReplies
{
public:
    struct Callback
    {
        QPointer<QObject> receiver;
        QString slot;
        QVariantMap context;
    };

    // What a reply said, for the transaction it closed.
    struct Reply
    {
        QString id; // empty when the reply was for none of ours
        bool newest = false;
        bool success = true; // a reply without "success" succeeded
        QString error;
        QVariant payload;
        Callback callback;
    };

    void add(const QString &id, const Callback &callback = {});
    // Closes the transaction the reply's "uuid" names.
    Reply take(const QVariant &reply);

    bool contains(const QString &id) const { return open.contains(id); }
    bool isEmpty() const { return open.isEmpty(); }
    int size() const { return int(open.size()); }
    QStringList ids() const { return open.keys(); }

    // The id added last while still open; forgetNewest() makes no reply the newest.
    QString newest() const { return newestId; }
    void forgetNewest() { newestId.clear(); }

    // Calls callback's slot with (reply, context); a receiver gone since
    // add() gets a warning instead. Nothing happens without a slot.
    static void callBack(const Callback &callback, const QVariantMap &reply);
    // The critical line of a failed transaction.
    static void logFailure(const Reply &reply);

private:
    QMap<QString, Callback> open;
    QString newestId;
};
