/*
 * Links a plug-in to the bus and runs its jobs on the thread pool. wakeup stores the bridge,
 * checks the SDK version and subscribes; start then queues runJob, which finds the requested
 * method by name, calls it and posts the metrics and the result. Requests made by the plug-in
 * itself take another path: forwardInternalRequest sends them and records the returned id in
 * pending, and onDataPosted matches the finished reply and calls back.
 */
#include "pluginengine.h"

#include "buschannels.h"
#include "pluginmessage.h"

#include <QDateTime>
#include <QDebug>
#include <QMetaMethod>
#include <QtConcurrent>

PluginEngine::PluginEngine(const PluginIdentity &identity, QObject *parent) : zumodule(parent), identity(identity)
{
    // Queued, so a job that emits internalRequest from a pool thread goes on at once and the
    // message is handled on this object's thread.
    connect(this, &PluginEngine::internalRequest, this, &PluginEngine::forwardInternalRequest, Qt::QueuedConnection);
}

PluginEngine::~PluginEngine()
{
    // A job still running would call into a destroyed object.
    stopping = true;
    for (QFuture<void> &job : jobs)
        job.waitForFinished();
}

QString PluginEngine::id()
{
    return identity.id;
}

QString PluginEngine::name()
{
    return QStringLiteral("%1 [PLG/v%2]").arg(identity.name, identity.version);
}

QIcon PluginEngine::icon()
{
    return {};
}

bool PluginEngine::isReady()
{
    return true;
}

QWidget *PluginEngine::widget()
{
    return view;
}

QStringList PluginEngine::about()
{
    return {aboutFields.join(QStringLiteral(" | "))};
}

bool PluginEngine::wakeup(zubridge *bus)
{
    setObjectName(id());
    bridge = bus;
    // Waking without a bus counts as success; the methods here that post to the bridge test it for
    // null first.
    if (!bridge)
        return true;
    // An answer that doesn't convert to true refuses the plug-in before it is subscribed.
    if (!bridge->request(QString(BusChannel::systemVersion), QVariant(int(sdkVersion))).toBool()) {
        bridge->log(QStringLiteral("[SDK] %1 : Abort loading. Incompatible binary (SDK %2).").arg(id(), "3.5.0"), 2);
        return false;
    }
    bridge->subscribe(this);
    return true;
}

void PluginEngine::sleep()
{
    if (!bridge)
        return;
    // Set before the wait, so a job that reads the flag can see it while it is still being waited
    // for.
    stopping = true;
    for (QFuture<void> &job : jobs)
        job.waitForFinished();
    jobs.clear();
}

QVariant PluginEngine::execute(const QString &action, const QVariant &data)
{
    if (action.isEmpty())
        return {};
    return zumodule::execute(action, data);
}

QVariant PluginEngine::start(const QVariant &data)
{
    const QVariantMap m = data.toMap();
    const QString request = m.value(MessageKey::data).toMap().value(MessageKey::request).toString();
    const QString uuid = m.value(MessageKey::uuid).toString();
    if (uuid.isEmpty())
        return {};
    // Finished futures are dropped at each start, otherwise the list would grow with every job.
    jobs.removeIf([](const QFuture<void> &job) { return job.isFinished(); });
    QElapsedTimer timer;
    timer.start();
    // The timer is already running when it is copied into the job, so the reported time includes
    // any wait for a free pool thread.
    jobs.append(QtConcurrent::run(&PluginEngine::runJob, this, m, uuid, request, timer));
    return {};
}

bool PluginEngine::isJobMethod(const QString &name) const
{
    // start is excluded because runJob passes the message on unchanged: a request naming start
    // would queue itself again without end.
    if (name.isEmpty() || name == QLatin1String("start"))
        return false;
    const QMetaObject *meta = metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // Signals and slots are ruled out by the method type. The signature has to be
        // QVariant(QVariant), the form runJob uses for the call; a const reference parameter
        // counts as the same type.
        if (method.methodType() == QMetaMethod::Method && method.name() == name.toLatin1() &&
            method.returnMetaType() == QMetaType::fromType<QVariant>() && method.parameterCount() == 1 &&
            method.parameterMetaType(0) == QMetaType::fromType<QVariant>())
            return true;
    }
    return false;
}

void PluginEngine::runJob(PluginEngine *engine, QVariantMap m, QString uuid, QString request, QElapsedTimer timer)
{
    QVariant result;
    // The direct connection runs the method on the current pool thread. An unknown name leaves the
    // result null.
    if (engine->isJobMethod(request))
        QMetaObject::invokeMethod(engine, request.toLatin1().constData(), Qt::DirectConnection,
                                  Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, QVariant(m)));
    // A null result posts nothing, neither metrics nor reply. Jobs that answer by themselves, or
    // later, rely on this.
    if (!engine->bridge || result.isNull())
        return;
    const QVariantMap finished{{MessageKey::uuid, uuid}, {MessageKey::payload, result}};
    const qint64 elapsed = timer.nsecsElapsed();
    const QVariantMap metrics{{QStringLiteral("id"), engine->id()},
                              {QStringLiteral("action"), request},
                              {QStringLiteral("time_ns"), elapsed},
                              {QStringLiteral("timestamp"), QDateTime::currentMSecsSinceEpoch()}};
    engine->bridge->request(QString(BusChannel::reportProcess), metrics);
    engine->bridge->request(QString(BusChannel::jobFinished), finished);
}

void PluginEngine::forwardInternalRequest(const QVariant &message)
{
    if (!bridge)
        return;
    const QString id = bridge->request(QString(BusChannel::executePlugin), message).toString();
    // No id means there is no reply to wait for, so nothing is recorded.
    if (id.isEmpty())
        return;
    const QVariantMap context = message.toMap().value(MessageKey::context).toMap();
    pending.add(id, {context.value(MessageKey::callbackReceiver).value<QObject *>(),
                     context.value(MessageKey::callbackSlot).toString(), context});
    qDebug().noquote().nospace() << "internalRequest reçu " << id;
}

void PluginEngine::onDataPosted(const QString &channel, const QVariant &data)
{
    if (channel != BusChannel::requestFinished)
        return;
    const PendingReplies::Reply reply = pending.take(data);
    // An empty id marks a reply this plug-in has no pending request for.
    if (reply.id.isEmpty())
        return;
    // A failure is logged but doesn't stop here: if the reply has a context, the callback still
    // receives it.
    if (!reply.success)
        PendingReplies::logFailure(reply);
    // A time-out reply carries no context and ends the chain of requests.
    const QVariantMap m = data.toMap();
    if (!m.contains(MessageKey::context))
        return;
    PendingReplies::callBack(reply.callback, m);
}
