#pragma once

#include <QVariantMap>
#include <QWidget>

class zuhost;

namespace Ui {
class frameTelemetry;
}

// Strip of labels showing the latest process report of an engine plug-in
// ("core.process.event"): speed, time taken, instruction count.
class frameTelemetry : public QWidget
{
    Q_OBJECT

public:
    frameTelemetry(QWidget *parent, zuhost *host);
    ~frameTelemetry() override;

    void attachTo(QWidget *container);

private slots:
    void updateTelemetryDisplay(QVariantMap metrics);

private:
    Ui::frameTelemetry *ui;
    zuhost *host;
};
