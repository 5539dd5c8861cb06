/*
 * Shows engine reports that arrive through the host's bridge in a strip of labels. The constructor
 * subscribes to the bridge and passes on only process events, whose map updateTelemetryDisplay
 * turns into label texts. attachTo places the strip in a container and hides it, and the next
 * report shows it again. The bridge must exist at construction, as the subscription is not tried
 * later.
 */
#include "frametelemetry.h"

#include "buschannels.h"
#include "stylemanager.h"
#include "ui_frametelemetry.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QDebug>
#include <QLayout>

frameTelemetry::frameTelemetry(QWidget *parent, zuhost *host) : QWidget(parent), ui(new Ui::frameTelemetry), host(host)
{
    ui->setupUi(this);
    StyleManager::applyStyleSheet(this, QStringLiteral("dark_memory.qss"));
    StyleManager::applyFontRecursive(this, StyleManager::UiFamily, 11);
    setFixedHeight(32);
    if (host && host->bridge) {
        // The engine may report from a pool thread: the strip as context
        // queues the update onto the GUI thread.
        connect(host->bridge, &zubridgeimpl::dataPosted, this, [this](const QString &channel, const QVariant &data) {
            if (channel == BusChannel::processEvent)
                updateTelemetryDisplay(data.toMap());
        });
    } else {
        qDebug().noquote() << "CRITICAL: Bridge non disponible à l'instanciation de la télémétrie !";
    }
}

frameTelemetry::~frameTelemetry()
{
    delete ui;
}

void frameTelemetry::attachTo(QWidget *container)
{
    // The container needs its layout beforehand; adding the strip to that layout also makes the
    // container its parent.
    if (!container || !container->layout()) {
        qDebug().noquote() << "Warning: Container invalide pour l'affichage télémétrie";
        return;
    }
    container->layout()->addWidget(this);
    hide();
}

void frameTelemetry::updateTelemetryDisplay(QVariantMap metrics)
{
    const quint64 speed = metrics.value(QStringLiteral("speed")).toULongLong();
    const int count = metrics.value(QStringLiteral("instr_count")).toInt();
    // Nanoseconds to milliseconds: 2500000 is shown as "2.500 ms" and 450000 as "450 µs". A
    // missing key reads as 0.
    const double ms = metrics.value(QStringLiteral("time")).toDouble() / 1000000.0;

    QString latency;
    if (ms >= 1000)
        latency = QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 2);
    else if (ms >= 1)
        latency = QStringLiteral("%1 ms").arg(ms, 0, 'f', 3);
    else
        latency = QStringLiteral("%1 µs").arg(ms * 1000, 0, 'f', 0);

    // Up to 100 instructions the speed is hidden, while latency and load are still updated.
    if (count < 101) {
        ui->lblPerf->hide();
    } else {
        // Below a million the digits are grouped by locale; from there on 12345678 becomes "12.35
        // M".
        const QString speedText = speed < 1000000 ? QStringLiteral("%L1").arg(speed)
                                                  : QStringLiteral("%1 M").arg(double(speed) / 1000000.0, 5, 'f', 2);
        ui->lblPerf->setText(QStringLiteral("PERF:%1i/s").arg(speedText));
        ui->lblPerf->show();
    }
    ui->lblLatency->setText(QStringLiteral("LAT: %1").arg(latency));
    ui->lblLoad->setText(QStringLiteral("LOAD: %1 lines").arg(count));
    ui->lblEngine->setText(QStringLiteral("[ ENGINE: CLASSIC ]"));
    show();
}
