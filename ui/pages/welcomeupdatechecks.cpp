// The welcome page's start-up update checks and their replies.
#include "ui_welcomewidget.h"
#include "welcomewidget.h"

#include "plugindispatcher.h"
#include "pluginfolders.h"
#include "startupchecks.h"
#include "updateinfo.h"
#include "zuhost.h"

#include <QDebug>
#include <QDesktopServices>
#include <QPushButton>

// Sends up to four requests; the replies come back by method name to onCoreReceived and
// onPluginReceived, so the callback constants must match those names.
void WelcomeWidget::sendStartupChecks()
{
    PluginDispatcher *dispatcher = host ? host->dispatcher.data() : nullptr;
    // A host without a catalogue yet (the window that only shows the
    // agreement) has no plug-in that could answer.
    if (!dispatcher || host->catalogue().isEmpty())
        return;
    using namespace StartupChecks;
    // Counts the three requests answered by onPluginReceived: extra, core and runner. The
    // application check is not counted, and without a runner plug-in the count drops to 2.
    pendingChecks = 3;
    dispatcher->send(QString(updateTag), applicationRequest(), this, QString(coreCallback));
    const QVariantMap registry = registrySnapshot(host->catalogue());
    dispatcher->send(QString(updateTag), pluginRequest(QString(extraSlot), PluginFolder::extra, registry), this,
                     QString(pluginCallback));
    dispatcher->send(QString(updateTag), pluginRequest(QStringLiteral("core"), PluginFolder::core, registry), this,
                     QString(pluginCallback));
    if (!host->resolveService(QString(runnerTag)).id.isEmpty())
        dispatcher->send(QString(runnerTag), runnerRequest(), this, QString(pluginCallback));
    else
        --pendingChecks;
}

// An invalid reply or a version that is not newer leaves the button as it was.
void WelcomeWidget::onCoreReceived(QVariant payload, QVariant context)
{
    Q_UNUSED(context)
    if (!payload.isValid())
        return;
    const StartupChecks::ApplicationRelease release = StartupChecks::readApplicationReply(payload);
    if (!StartupChecks::isNewerApplication(release.version))
        return;
    QPushButton *button = ui->btnUpdate;
    // Drops the connection of an earlier reply, so one click does not open two addresses.
    disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    // The address comes from the network: never hand another scheme to the desktop.
    if (!StartupChecks::isAcceptedDownloadUrl(release.url)) {
        qWarning().noquote() << "[Update] Adresse de téléchargement refusée :" << release.url.toString();
        // An earlier reply may have shown the button, and its click handler is now gone.
        button->hide();
        return;
    }
    button->setText(QStringLiteral("QUORLIX") + QStringLiteral(" QVT"));
    button->show();
    // The lambda captures a copy because the release ends with this method.
    const QUrl url = release.url;
    connect(
        button, &QPushButton::clicked, button, [url] { QDesktopServices::openUrl(url); }, Qt::DirectConnection);
}

// Gathers the replies into one notice. An invalid reply still counts as an answer, otherwise the
// total would never reach zero. If extra reports downloads and core and runner do not, the notice
// appears at the third reply.
void WelcomeWidget::onPluginReceived(QVariant payload, QVariant context)
{
    Q_UNUSED(context)
    --pendingChecks;
    if (StartupChecks::reportsDownloadedPlugins(payload))
        pluginUpdateFound = true;
    // notificationShown is never reset, so a later round of checks shows no second notice.
    if (pendingChecks <= 0 && pluginUpdateFound && !notificationShown) {
        notificationShown = true;
        if (updateNotice)
            updateNotice->showNotification();
    }
}
