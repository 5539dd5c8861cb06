/*
 * Builds the whole dialog in its constructor: a pulsing logo, the version heading and a centred OK
 * button, stacked in one column. The widgets are children of the dialog, and the animation and its
 * effect hang from the logo, so everything is freed with the dialog.
 */
#include "aboutdialog.h"

#include "applicationversion.h"
#include "stylemanager.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    // The window's own texts: translated under its context.
    const QString title = QCoreApplication::translate("MainWindow", "À propos de QUORLIX");
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(title);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 30);
    layout->setSpacing(10);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("aboutLogo"));
    logo->setPixmap(
        QPixmap(QStringLiteral(":/icons/logo.png")).scaled(150, 150, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    logo->setMargin(10);
    layout->addWidget(logo);

    auto *effect = new QGraphicsOpacityEffect(logo);
    effect->setOpacity(1.0);
    logo->setGraphicsEffect(effect);
    // Drives the effect's "opacity" property by name, so the effect must live as long as the
    // animation; both belong to the logo.
    pulse = new QPropertyAnimation(effect, "opacity", logo);
    pulse->setDuration(4000);
    // One 4000 ms cycle fades from 1.0 to 0.7 at 2000 ms and back. Equal first and last values
    // keep the repeat from jumping.
    pulse->setKeyValueAt(0.0, 1.0);
    pulse->setKeyValueAt(0.5, 0.7);
    pulse->setKeyValueAt(1.0, 1.0);
    pulse->setEasingCurve(QEasingCurve::InOutSine);
    // A loop count of -1 repeats until the animation is stopped or destroyed.
    pulse->setLoopCount(-1);
    pulse->start();

    auto *heading = new QLabel(QStringLiteral("<h2>%1</h2>").arg(applicationVersion), this);
    heading->setObjectName(QStringLiteral("aboutVersion"));
    heading->setTextFormat(Qt::RichText);
    heading->setWordWrap(true);
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    heading->setAlignment(Qt::AlignCenter);
    heading->setMargin(10);
    StyleManager::applyFont(heading, StyleManager::UiFamily, 12, StyleManager::Regular);
    layout->addWidget(heading);

    auto *row = new QHBoxLayout;
    auto *ok = new QPushButton(QCoreApplication::translate("MainWindow", "OK"), this);
    ok->setObjectName(QStringLiteral("aboutOk"));
    // Equal stretches on both sides keep the button centred at its own width.
    row->addStretch();
    row->addWidget(ok);
    row->addStretch();
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    StyleManager::applyWindowChrome(this, title, QIcon(), false);
    setMinimumWidth(350);
}
