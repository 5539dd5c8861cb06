/*
 * Test doubles that record what reaches them, so that bus and dispatcher tests can compare it
 * afterwards. A job enters through TestModule::start and, unless the module is set not to finish,
 * is answered on the bus as core.job.finished. TestReceiver collects replies with their contexts,
 * and Subscriber notes the channels of posted data.
 */
#pragma once

#include "zubridge.h"
#include "zumodule.h"

#include <QMutex>
#include <QtConcurrent>

// In-process module for bus and dispatcher tests. How it finishes a job is
// chosen per instance, to exercise every path a real plug-in can take.
class TestModule : public zumodule
{
    Q_OBJECT

public:
    enum Finish
    {
        FromPool,
        Synchronously,
        // The job is recorded but no finished message is sent, as with a plug-in that hangs.
        Never
    };

    TestModule(const QString &id, zubridge *bus, Finish finish = FromPool, bool ready = true)
        : moduleId(id), bus(bus), finish(finish), ready(ready)
    {
    }
    // Waits for the pool jobs, which still call the bus; the bus must therefore outlive the
    // module.
    ~TestModule() override { jobs.waitForFinished(); }

    QString id() override { return moduleId; }
    QString name() override { return moduleId; }
    QIcon icon() override { return {}; }
    bool isReady() override { return ready; }
    bool wakeup(zubridge *b) override
    {
        bus = b;
        return true;
    }
    void sleep() override { ++sleeps; }
    QWidget *widget() override { return nullptr; }

    Q_INVOKABLE QVariant start(const QVariant &data)
    {
        const QVariantMap payload = data.toMap();
        lastPayload = payload;
        ++starts;
        // extraReply goes in first, so uuid and payload replace equal keys. A call with uuid 7 and
        // data 5 answers with uuid 7 and payload 5.
        QVariantMap finished = extraReply;
        finished.insert("uuid", payload.value("uuid"));
        finished.insert("payload", payload.value("data"));
        // Here the finished message goes out before start() has returned to its caller.
        if (finish == Synchronously)
            bus->request("core.job.finished", finished);
        else if (finish == FromPool)
            jobs.addFuture(QtConcurrent::run([bus = bus, finished] { bus->request("core.job.finished", finished); }));
        return {};
    }

    Q_INVOKABLE QVariant echo(const QVariant &data) { return data; }

    QString moduleId;
    zubridge *bus;
    Finish finish;
    bool ready;
    QVariantMap extraReply; // keys added to the finished message, e.g. "success"
    QVariantMap lastPayload;
    int starts = 0;
    int sleeps = 0;
    QFutureSynchronizer<void> jobs;
};

// Requester with a callback of the dispatcher's form.
class TestReceiver : public QObject
{
    Q_OBJECT

public:
    // Both lists grow together, so index i in each belongs to the same call.
    Q_INVOKABLE void onReply(const QVariant &reply, const QVariant &context)
    {
        replies.append(reply.toMap());
        contexts.append(context.toMap());
    }
    Q_INVOKABLE void onOther(const QVariant &reply, const QVariant &context)
    {
        Q_UNUSED(reply);
        Q_UNUSED(context);
        ++others;
    }

    QList<QVariantMap> replies;
    QList<QVariantMap> contexts;
    int others = 0;
};

// A plug-in side listener, connected by zubridge::subscribe.
class Subscriber : public QObject
{
    Q_OBJECT

public:
    QStringList channels;

private slots:
    void onDataPosted(const QString &channel, const QVariant &data)
    {
        Q_UNUSED(data);
        channels.append(channel);
    }
};
