/*
 * Answers the channels in its handler table and routes other posts to loaded modules. Service and
 * update requests open a transaction: the module works under a job uuid, the requester gets a
 * separate transaction id, and pending links the two. When a job's end is broadcast,
 * onRequestFinished swaps in the transaction id, origin and context and broadcasts again;
 * checkTimeouts sends a failure for jobs that take too long. pending and executing have no lock,
 * so posts that touch them must come from the bus's own thread.
 */
#include "zubridgeimpl.h"

#include "buschannels.h"
#include "logmanager.h"
#include "pluginmessage.h"
#include "stylemanager.h"
#include "zuhost.h"
#include "zumodule.h"

#include <QDateTime>
#include <QDebug>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QUuid>

namespace {

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithBraces);
}

// The only posts a plug-in may make from a worker thread: they merely
// broadcast or log, and never touch the transaction table or load modules.
bool allowedOffGuiThread(const QString &channel)
{
    return channel == BusChannel::reportProcess || channel == BusChannel::jobFinished ||
           channel == BusChannel::systemLog || channel == BusChannel::consoleError;
}

} // namespace

zubridgeimpl::zubridgeimpl(zuhost *host, QObject *parent)
    : QObject(parent), host(host), now([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    // A channel listed here never reaches route(), even if a module has a matching id and action.
    handlers.insert(QString(BusChannel::criticalUpdate), &zubridgeimpl::onCriticalUpdate);
    handlers.insert(QString(BusChannel::systemVersion), &zubridgeimpl::onSystemVersion);
    handlers.insert(QString(BusChannel::systemLog), &zubridgeimpl::onSystemLog);
    handlers.insert(QString(BusChannel::executePlugin), &zubridgeimpl::onExecutePlugin);
    handlers.insert(QString(BusChannel::jobFinished), &zubridgeimpl::onJobFinished);
    handlers.insert(QString(BusChannel::consoleError), &zubridgeimpl::onConsoleError);
    handlers.insert(QString(BusChannel::reportProcess), &zubridgeimpl::onReportProcess);
    handlers.insert(QString(BusChannel::applyNative), &zubridgeimpl::onApplyNative);

    // Queued even on the GUI thread: a module may finish its job inside
    // execute(), before the transaction record exists. The rewrite then runs
    // once request() has returned and the record is stored.
    connect(this, &zubridgeimpl::dataPosted, this, &zubridgeimpl::onRequestFinished, Qt::QueuedConnection);

    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &zubridgeimpl::checkTimeouts);
    timer->start(sweepIntervalMs);
}

void zubridgeimpl::setClock(std::function<qint64()> clock)
{
    // An empty function brings back the system clock, so now can be called at any time.
    now = clock ? std::move(clock) : std::function<qint64()>([] { return QDateTime::currentMSecsSinceEpoch(); });
}

bool zubridgeimpl::isPending(const QString &transactionId) const
{
    // The map is keyed by job uuid, so finding a transaction id takes a scan.
    for (const PendingRequest &record : pending)
        if (record.transactionId == transactionId)
            return true;
    return false;
}

QVariant zubridgeimpl::request(const QString &channel, const QVariant &data)
{
    if (QThread::currentThread() != thread() && !allowedOffGuiThread(channel)) {
        qWarning() << "[Bus] Publication refusée hors du thread principal :" << channel;
        return {};
    }
    const auto handler = handlers.constFind(channel);
    if (handler != handlers.cend())
        return (this->*handler.value())(data);
    return route(channel, data);
}

QVariant zubridgeimpl::route(const QString &channel, const QVariant &data)
{
    // Module ids contain dots themselves, so the last one splits: "com.quorlix.core.update.start"
    // gives module "com.quorlix.core.update" and action "start".
    const qsizetype dot = channel.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || !host)
        return {};
    const QString moduleId = channel.left(dot);
    const QString action = channel.mid(dot + 1);
    zumodule *module = host->loadedModule(moduleId);
    if (!module)
        return {};
    // Data that does not convert to a map becomes an empty one; the module then sees just the two
    // values added here.
    QVariantMap payload = data.toMap();
    payload.insert(QStringLiteral("appPath"), host->appDataPath() + QLatin1Char('/'));
    if (!module->isReady())
        return {};
    const QString jobUuid = newUuid();
    // Replaces any uuid the caller sent, so the job's id is the one returned below.
    payload.insert(MessageKey::uuid, jobUuid);
    if (executing.contains(moduleId)) {
        // A module that asks for its own service from its job (directly or
        // through another module) would otherwise recurse without end.
        queueExecute(moduleId, action, payload);
        // The job has not run yet, but its uuid is already valid, so the caller can record the
        // transaction.
        return jobUuid;
    }
    execute(module, moduleId, action, payload);
    return jobUuid;
}

void zubridgeimpl::execute(zumodule *module, const QString &moduleId, const QString &action, const QVariantMap &payload)
{
    executing.insert(moduleId);
    // Clears the mark on every way out. A mark left behind would make later requests to this
    // module wait in the queue for good.
    const auto done = qScopeGuard([this, &moduleId] { executing.remove(moduleId); });
    module->execute(action, payload);
}

void zubridgeimpl::queueExecute(const QString &moduleId, const QString &action, const QVariantMap &payload)
{
    // The arguments are captured by value because the call runs after this function has returned.
    // With the bus as context, the call is dropped if the bus is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, moduleId, action, payload] { executeQueued(moduleId, action, payload); }, Qt::QueuedConnection);
}

void zubridgeimpl::executeQueued(const QString &moduleId, const QString &action, const QVariantMap &payload)
{
    // Looked up again by id, as a pointer kept from the time of queuing could be stale.
    zumodule *module = host ? host->loadedModule(moduleId) : nullptr;
    if (!module || !module->isReady()) {
        // Gone or asleep meanwhile: the requester hears it now rather than at the time-out.
        onJobFinished(QVariantMap{{MessageKey::uuid, payload.value(MessageKey::uuid)},
                                  {MessageKey::success, false},
                                  {MessageKey::error, QStringLiteral("Module indisponible")},
                                  {MessageKey::payload, QVariant()}});
        return;
    }
    // Still on the stack when execute() runs an event loop of its own, so the job goes to the back
    // of the queue.
    if (executing.contains(moduleId)) {
        queueExecute(moduleId, action, payload);
        return;
    }
    execute(module, moduleId, action, payload);
}

QVariant zubridgeimpl::openTransaction(const QString &startChannel, const QVariantMap &job, const QVariantMap &request)
{
    const QVariant jobUuid = route(startChannel, job);
    // route() gives an invalid value when no job was started. No record is kept then, and the
    // requester gets an invalid value too.
    if (jobUuid.metaType() != QMetaType::fromType<QString>())
        return {};
    PendingRequest record;
    record.origin = request.value(MessageKey::origin).toString();
    record.transactionId = newUuid();
    record.context = request.value(MessageKey::context);
    // Read after route() has returned, so time spent inside a synchronous start does not count
    // towards the time-out.
    record.timestampMs = now();
    // The flag is read from the request's inner data map, not from its top level.
    record.isPersistent = request.value(MessageKey::data).toMap().value(MessageKey::isPersistent, false).toBool();
    pending.insert(jobUuid.toString(), record);
    return record.transactionId;
}

QVariant zubridgeimpl::onExecutePlugin(const QVariant &data)
{
    if (!host)
        return {};
    const QVariantMap request = data.toMap();
    const QString tag = request.value(MessageKey::tag).toString();
    const PluginEntry entry = host->resolveService(tag);
    if (entry.id.isEmpty())
        return {};
    // A script is run by its loader module, which receives the script's path in the job.
    const QString serviceId = entry.type == QLatin1String("native") ? entry.id : entry.loaderId;
    zumodule *module = host->getModule(serviceId);
    if (!module)
        return {};
    QVariantMap job;
    job.insert(MessageKey::data, request.value(MessageKey::data));
    job.insert(QStringLiteral("script"), entry.path);
    return openTransaction(serviceId + QStringLiteral(".start"), job, request);
}

QVariant zubridgeimpl::onCriticalUpdate(const QVariant &data)
{
    if (!host)
        return {};
    zumodule *module = host->getModule(QStringLiteral("com.quorlix.core.update"));
    if (!module)
        return {};
    const QVariantMap request = data.toMap();
    // The update module gets the whole message as its job, whereas onExecutePlugin passes on just
    // the data and a path.
    return openTransaction(module->id() + QStringLiteral(".start"), request, request);
}

QVariant zubridgeimpl::onSystemVersion(const QVariant &data)
{
    bool ok = false;
    const uint value = data.toUInt(&ok);
    // The shift drops the patch byte: 0x030507 gives 0x0305 and is accepted, 0x030600 gives 0x0306
    // and is refused.
    return ok && (value >> 8) == 0x0305u;
}

QVariant zubridgeimpl::onSystemLog(const QVariant &data)
{
    if (data.metaType() != QMetaType::fromType<QVariantMap>())
        return false;
    const QVariantMap map = data.toMap();
    const QVariant message = map.value(QStringLiteral("message"));
    const QVariant level = map.value(QStringLiteral("level"));
    const QVariant channel = map.value(QStringLiteral("channel"));
    // Types must match exactly: a level or channel sent as a plain integer is refused, not
    // converted.
    if (message.metaType() != QMetaType::fromType<QString>() || level.metaType() != QMetaType::fromType<LogLevel>() ||
        channel.metaType() != QMetaType::fromType<LogChannel>())
        return false;
    const QString text = message.toString().trimmed();
    if (text.isEmpty())
        return false;
    LogManager::instance()->log(channel.value<LogChannel>(), level.value<LogLevel>(), text);
    return true;
}

QVariant zubridgeimpl::onJobFinished(const QVariant &data)
{
    // Serves both the modules' own reports and the bus's rewritten replies and time-outs.
    emit dataPosted(QString(BusChannel::requestFinished), data);
    return true;
}

QVariant zubridgeimpl::onConsoleError(const QVariant &data)
{
    const QVariantMap map = data.toMap();
    const QString line =
        tr("[PLG] %1 %2").arg(map.value(MessageKey::uuid).toString(), map.value(MessageKey::consoleText).toString());
    LogManager::instance()->log(LogChannel::Application, LogLevel::ERR, line);
    return true;
}

QVariant zubridgeimpl::onReportProcess(const QVariant &data)
{
    const QString id = data.toMap().value(QStringLiteral("id")).toString();
    // Other ids are not broadcast, yet the poster still gets true.
    if (id.startsWith(QLatin1String("com.quorlix.engine")))
        emit dataPosted(QString(BusChannel::processEvent), data);
    return true;
}

QVariant zubridgeimpl::onApplyNative(const QVariant &data)
{
    const quint64 handle = data.toULongLong();
    if (handle == 0)
        return false;
    applyMacWindowEffects(handle);
    return true;
}

void zubridgeimpl::onRequestFinished(const QString &channel, const QVariant &data)
{
    if (channel != BusChannel::requestFinished)
        return;
    QVariantMap reply = data.toMap();
    // The rewritten reply comes back through this slot as well. Its transaction id is not a key of
    // pending, so it stops here instead of circling.
    const auto it = pending.find(reply.value(MessageKey::uuid).toString());
    if (it == pending.end())
        return;
    // Copied first, because erase invalidates the iterator.
    const PendingRequest record = it.value();
    pending.erase(it);
    reply.insert(MessageKey::uuid, record.transactionId);
    reply.insert(MessageKey::origin, record.origin);
    reply.insert(MessageKey::context, record.context);
    // A module that does not state an outcome is taken to have succeeded.
    if (!reply.contains(MessageKey::success))
        reply.insert(MessageKey::success, true);
    onJobFinished(reply);
}

void zubridgeimpl::checkTimeouts()
{
    const qint64 current = now();
    // Expired records are collected before any reply goes out: a receiver may post a new request
    // at once, which would change pending during the loop.
    QList<PendingRequest> expired;
    for (auto it = pending.begin(); it != pending.end();) {
        // At exactly 30000 ms a job is still waiting. With a sweep every 2000 ms, the failure
        // normally arrives between 30 and 32 seconds after the start.
        if (!it->isPersistent && current - it->timestampMs > timeoutMs) {
            expired.append(it.value());
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    for (const PendingRequest &record : expired) {
        QVariantMap reply;
        reply.insert(MessageKey::uuid, record.transactionId);
        reply.insert(MessageKey::origin, record.origin);
        reply.insert(MessageKey::success, false);
        reply.insert(MessageKey::error, QStringLiteral("Timeout"));
        reply.insert(MessageKey::payload, QVariant());
        onJobFinished(reply);
    }
}

void zubridgeimpl::log(const QString &text, int value)
{
    qDebug().noquote() << text << value;
}

void zubridgeimpl::subscribe(QObject *receiver)
{
    if (!receiver)
        return;
    // The signature must be in Qt's normalized form, without spaces or const references. A
    // receiver lacking the slot is skipped quietly.
    const int index = receiver->metaObject()->indexOfSlot("onDataPosted(QString,QVariant)");
    if (index < 0)
        return;
    connect(this, SIGNAL(dataPosted(QString, QVariant)), receiver, SLOT(onDataPosted(QString, QVariant)));
}
