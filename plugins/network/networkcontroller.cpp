/*
 * Runs HTTP requests asynchronously and emits finished with each outcome. Several can be under way
 * at once, so the state of a request lives in dynamic properties on its own reply. The size,
 * deadline and redirect checks report nothing themselves: they set a property and abort the reply,
 * which ends in onReplyFinished, where the reason is read and the result emitted. A refused scheme
 * is reported at once, before any reply exists.
 */
#include "networkcontroller.h"

#include "networkrules.h"
#include "pluginmessage.h"
#include "pluginplatform.h"
#include "trustedweburl.h"

#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
constexpr char tooLargeProperty[] = "tooLarge";
constexpr char bodyLimitProperty[] = "bodyLimit";
constexpr char uuidProperty[] = "uuid";
constexpr char deadlineProperty[] = "deadlinePassed";
constexpr char refusedRedirectProperty[] = "refusedRedirect";
} // namespace

NetworkController::NetworkController(QObject *parent) : QObject(parent) {}

NetworkController::~NetworkController()
{
    // The replies are children of the manager member, which is still alive in this body and is
    // destroyed only after it.
    abortAll();
}

QVariantMap NetworkController::metrics(const QString &action, qint64 elapsedNs) const
{
    return {{QStringLiteral("id"), QStringLiteral("com.quorlix.core.network")},
            {QStringLiteral("action"), action},
            {QStringLiteral("time_ns"), elapsedNs},
            {QStringLiteral("timestamp"), QDateTime::currentMSecsSinceEpoch()}};
}

void NetworkController::sendAsyncRequest(const QString &uuid, const QUrl &url, const QVariantMap &params)
{
    const QString action = params.value(MessageKey::request).toString();
    if (!NetworkRules::isAllowedScheme(url.scheme())) {
        emit finished(uuid, {}, false, pluginPlatformName(), metrics(action, 0),
                      QStringLiteral("Schéma d'adresse refusé : %1").arg(url.scheme()));
        return;
    }

    QNetworkRequest request(url);
    const QVariant timeout = params.value(QStringLiteral("timeout"));
    // Fractions of a second are dropped: 2.9 gives 2000 ms. 0.5 gives 0, which turns this limit
    // off, while the deadline below then falls back to 30000 ms.
    request.setTransferTimeout(NetworkRules::transferTimeoutMs(timeout));
    // Each hop is judged by the rule the server address itself passed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    const bool strict = params.value(QStringLiteral("strictJSON")).toBool();
    if (strict)
        request.setRawHeader("Accept", "application/json");
    // The reply will hold only a bare pointer to this timer, so releaseTimer has to run for each
    // reply before it is destroyed.
    auto *timer = new QElapsedTimer;
    timer->start();
    // Applied after the strict Accept header, so an Accept given by the request replaces it.
    const QVariantMap headers = params.value(QStringLiteral("headers")).toMap();
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toByteArray());

    // Any method other than POST is sent as GET, and its body is then ignored.
    const QString method = params.value(QStringLiteral("method"), QStringLiteral("GET")).toString().toUpper();
    QNetworkReply *reply = method == QLatin1String("POST")
                               ? manager.post(request, params.value(QStringLiteral("body")).toByteArray())
                               : manager.get(request);
    reply->setProperty(uuidProperty, uuid);
    reply->setProperty("action", action);
    reply->setProperty("strictJSON", strict);
    reply->setProperty("timer", QVariant::fromValue(static_cast<void *>(timer)));
    reply->setProperty(bodyLimitProperty, NetworkRules::bodyLimit(params.value(MessageKey::maxBytes)));
    // An announced Content-Length lets an oversized body be refused early. Without that header the
    // value is 0 and passes, and the progress check below counts the bytes that really arrive.
    connect(reply, &QNetworkReply::metaDataChanged, this,
            [this, reply] { checkSize(reply, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 received, qint64) { checkSize(reply, received); });
    connect(reply, &QNetworkReply::redirected, this,
            [this, reply](const QUrl &target) { checkRedirect(reply, target); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onReplyFinished(reply); });

    // The transfer time-out only counts silence: a body that trickles in is cut here.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    // The timer is a child of the reply, so it can't fire once the reply is deleted.
    connect(deadline, &QTimer::timeout, reply, [reply] {
        // A finished reply lives on until deleteLater takes effect, and the timer may fire in
        // between.
        if (reply->isFinished())
            return;
        // Set before abort, because abort can emit finished before it returns and onReplyFinished
        // reads this property.
        reply->setProperty(deadlineProperty, true);
        reply->abort();
    });
    deadline->start(NetworkRules::transferDeadlineMs(timeout));
}

void NetworkController::checkRedirect(QNetworkReply *reply, const QUrl &target)
{
    // A relative target such as /v2/file is completed from the reply's address, so the rule judges
    // a full address.
    const QUrl next = reply->url().resolved(target);
    if (isTrustedServerUrl(next)) {
        // Under the user-verified policy the redirect is followed only once this signal is
        // emitted.
        emit reply->redirectAllowed();
        return;
    }
    // Credentials a server put in the address are never written out.
    const QString shown = next.toString(QUrl::RemoveUserInfo);
    qWarning().noquote() << "[Network] Redirection refusée :" << shown;
    reply->setProperty(refusedRedirectProperty, shown);
    reply->abort();
}

void NetworkController::checkSize(QNetworkReply *reply, qint64 bytes)
{
    // A body of exactly the limit passes: with a limit of 1000, 1000 bytes are kept and 1001
    // abort. The flag test prevents a second abort if another size signal follows.
    if (bytes > reply->property(bodyLimitProperty).toLongLong() && !reply->property(tooLargeProperty).toBool()) {
        reply->setProperty(tooLargeProperty, true);
        reply->abort();
    }
}

qint64 NetworkController::releaseTimer(QNetworkReply *reply)
{
    auto *timer = static_cast<QElapsedTimer *>(reply->property("timer").value<void *>());
    // Cleared before the delete, so a second call finds no timer and returns 0 instead of freeing
    // it twice.
    reply->setProperty("timer", QVariant());
    if (!timer)
        return 0;
    const qint64 elapsed = timer->nsecsElapsed();
    delete timer;
    return elapsed;
}

void NetworkController::onReplyFinished(QNetworkReply *reply)
{
    const QString uuid = reply->property(uuidProperty).toString();
    const QString action = reply->property("action").toString();
    const bool strict = reply->property("strictJSON").toBool();
    const QVariantMap record = metrics(action, releaseTimer(reply));
    const QString os = pluginPlatformName();
    // The reply is still emitting its signal here, so deletion is left to the event loop.
    reply->deleteLater();

    // The checks for a deliberate abort come before the one on error(), since abort also sets an
    // error and its general text would hide the real reason. bytesAvailable catches a body over
    // the limit that no size signal reported.
    if (reply->property(tooLargeProperty).toBool() ||
        reply->bytesAvailable() > reply->property(bodyLimitProperty).toLongLong()) {
        emit finished(uuid, {}, false, os, record, QStringLiteral("Réponse trop volumineuse"));
        return;
    }
    if (reply->property(deadlineProperty).toBool()) {
        emit finished(uuid, {}, false, os, record, QStringLiteral("Délai de transfert dépassé"));
        return;
    }
    const QString refusedRedirect = reply->property(refusedRedirectProperty).toString();
    if (!refusedRedirect.isEmpty()) {
        emit finished(uuid, {}, false, os, record, QStringLiteral("Redirection refusée : %1").arg(refusedRedirect));
        return;
    }
    // Qt also reports HTTP statuses such as 404 as errors, so the body of such an answer is not
    // passed on.
    if (reply->error() != QNetworkReply::NoError) {
        emit finished(uuid, {}, false, os, record, reply->errorString());
        return;
    }
    const QByteArray body = reply->readAll();
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // Strict mode lets an empty body through whatever its type, and the contains test accepts a
    // type with parameters, such as application/json; charset=utf-8.
    if (strict && !body.isEmpty() && !contentType.contains(QLatin1String("application/json"), Qt::CaseInsensitive)) {
        emit finished(uuid, {}, false, os, record,
                      QStringLiteral("Protocol Violation: Expected JSON, received ") + contentType);
        return;
    }
    emit finished(uuid, body, true, os, record, QString());
}

void NetworkController::abortAll()
{
    const QList<QNetworkReply *> replies = manager.findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        // Without the disconnect, abort would lead into onReplyFinished, which would emit a result
        // for a reply that is deleted just below.
        disconnect(reply, nullptr, this, nullptr);
        releaseTimer(reply);
        reply->abort();
        delete reply;
    }
}
