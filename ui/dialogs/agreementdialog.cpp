/*
 * One constructor stacks a logo, a heading, the read-only agreement text and a single button in a
 * column. The button's click goes to QDialog::accept, so exec() returns Accepted through it alone,
 * while Escape or the window button ends in a rejection. Nothing is stored here: the caller
 * supplies the text and acts on the result.
 */
#include "agreementdialog.h"

#include "stylemanager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

AgreementDialog::AgreementDialog(QWidget *parent, const QString &text) : QDialog(parent)
{
    // The window's own texts: translated under its context.
    setObjectName(QStringLiteral("endUserAgreement"));
    setWindowTitle(QCoreApplication::translate("MainWindow", "Contrat de Licence QUORLIX"));
    setFixedSize(500, 600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(23, 23, 23, 23);
    layout->setSpacing(15);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("agreementLogo"));
    const QPixmap pixmap(QStringLiteral(":/icons/logo.png"));
    // Without the image the label stays, just empty, and the rest of the column is built as usual.
    if (!pixmap.isNull())
        logo->setPixmap(pixmap.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);

    auto *heading = new QLabel(QCoreApplication::translate("MainWindow", "LICENCE D’UTILISATION"), this);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto *pane = new QPlainTextEdit(this);
    pane->setObjectName(QStringLiteral("agreementText"));
    pane->setReadOnly(true);
    pane->setPlainText(text);
    layout->addWidget(pane);

    auto *row = new QHBoxLayout;
    auto *accept = new QPushButton(
        QCoreApplication::translate("MainWindow", "J'accepte les conditions et je lance QUORLIX"), this);
    accept->setObjectName(QStringLiteral("acceptAgreement"));
    accept->setCursor(Qt::PointingHandCursor);
    accept->setMinimumHeight(50);
    row->addStretch();
    row->addWidget(accept);
    row->addStretch();
    layout->addLayout(row);
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);

    // The general pass comes first, so the three calls after it have the last word on their
    // widgets.
    StyleManager::applyFontRecursive(this, StyleManager::UiFamily, 11);
    StyleManager::applyFont(heading, StyleManager::UiFamily, 12, StyleManager::Bold, QFont::StyleNormal, true);
    StyleManager::applyFont(pane, StyleManager::UiFamily, 12, StyleManager::Regular);
    StyleManager::applyFont(accept, StyleManager::UiFamily, 12, StyleManager::Bold);

    // rect() is already 500 by 600 here because of setFixedSize. On a 1920 by 1080 screen at the
    // origin the centres are (959, 539) and (249, 299), so the dialog moves to (710, 240).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}
