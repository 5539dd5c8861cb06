#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "applicationstartup.h"
#include "settingscontroller.h"
#include "settingsstores.h"
#include "stylemanager.h"
#include "zuhost.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSharedMemory>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent, zuhost *host) : QMainWindow(parent), ui(new Ui::MainWindow), host(host)
{
    singleInstance = new QSharedMemory(ApplicationStartup::singleInstanceKey, this);
    if (!singleInstance->create(1, QSharedMemory::ReadWrite) &&
        singleInstance->error() == QSharedMemory::AlreadyExists)
        singleInstance->attach(QSharedMemory::ReadWrite);

    if (!host)
        qFatal("CRITICAL: zuhost pointer is null at MainWindow startup!");

    ui->setupUi(this);
    StyleManager::applyWindowChrome(this, tr("QUORLIX - AArch64 Assembly Development Environment"), QIcon(), true);
    setContextMenuPolicy(Qt::NoContextMenu);
    StyleManager::applyStyleSheet(this, QStringLiteral("dark_mainwindow.qss"));

    settingsController = new SettingsController(this);
    setupLogToolBar();
    settingsController->restoreWindowGeometry(this);
}

MainWindow::~MainWindow()
{
    if (singleInstance && singleInstance->isAttached())
        singleInstance->detach();
    delete ui;
}

void MainWindow::setupLogToolBar()
{
    logToolBar = new QToolBar(this);
    logToolBar->setObjectName(QStringLiteral("logToolBar"));
    logToolBar->setMovable(false);
    logToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    logToolBar->setIconSize(QSize(18, 18));
    logToolBar->setFixedHeight(50);
    StyleManager::applyStyleSheet(logToolBar, QStringLiteral("dark_memory.qss"));

    QSplitter *splitter = ui->workspaceSplitter;
    const int i = splitter->indexOf(ui->editorTabs);
    splitter->insertWidget(i + 1, logToolBar);
    splitter->setStretchFactor(i, 1);
    splitter->setStretchFactor(i + 1, 0);
    splitter->setStretchFactor(i + 2, 1);
    splitter->setCollapsible(i + 1, false);
    splitter->setSizes({800, 32, 200});
    splitter->setOrientation(Qt::Vertical);
}

QSplitter *MainWindow::workspaceSplitter()
{
    return ui->workspaceSplitter;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (settingsController) {
        settingsController->saveWindowGeometry(this);
        settingsController->saveSplitterState(QStringLiteral("workspace"), ui->workspaceSplitter);
    }
    if (host) {
        host->sleepAll();
        QObject::disconnect(host, nullptr, nullptr, nullptr);
    }
    event->accept();
}

QString MainWindow::agreementText() const
{
    const QSettings store(SettingsStores::appOrganisation, SettingsStores::appName);
    const QString language =
        store.value(QStringLiteral("preferredLanguage"), QLocale::system().name()).toString();
    QFile file(language.startsWith(QLatin1String("fr"))
                   ? QStringLiteral(":/licenses/licenses/license_fr.txt")
                   : QStringLiteral(":/licenses/licenses/license_en.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("Error: License file not found in resources.");
    return QString::fromUtf8(file.readAll());
}

bool MainWindow::showEndUserAgreement()
{
    QSettings store(SettingsStores::appOrganisation, SettingsStores::appName);
    if (store.value(QStringLiteral("license_v3_accepted"), false).toBool())
        return true;

    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("endUserAgreement"));
    dialog.setWindowTitle(tr("Contrat de Licence QUORLIX"));
    dialog.setFixedSize(500, 600);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(23, 23, 23, 23);
    layout->setSpacing(15);

    auto *logo = new QLabel(&dialog);
    const QPixmap pixmap(QStringLiteral(":/icons/logo.png"));
    if (!pixmap.isNull())
        logo->setPixmap(pixmap.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);

    auto *heading = new QLabel(tr("LICENCE D’UTILISATION"), &dialog);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto *text = new QPlainTextEdit(&dialog);
    text->setObjectName(QStringLiteral("agreementText"));
    text->setReadOnly(true);
    text->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    text->setPlainText(agreementText());
    layout->addWidget(text);

    auto *row = new QHBoxLayout;
    auto *accept = new QPushButton(tr("J'accepte les conditions et je lance QUORLIX"), &dialog);
    accept->setObjectName(QStringLiteral("acceptAgreement"));
    accept->setCursor(Qt::PointingHandCursor);
    accept->setMinimumHeight(50);
    row->addStretch();
    row->addWidget(accept);
    row->addStretch();
    layout->addLayout(row);
    connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);

    StyleManager::applyFontRecursive(&dialog, StyleManager::UiFamily, 11);
    StyleManager::applyFont(heading, StyleManager::UiFamily, 12, StyleManager::Bold, QFont::StyleNormal,
                            true);
    StyleManager::applyFont(text, StyleManager::UiFamily, 12, StyleManager::Regular);
    StyleManager::applyFont(accept, StyleManager::UiFamily, 12, StyleManager::Bold);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dialog.move(screen->geometry().center() - dialog.rect().center());

    if (dialog.exec() != QDialog::Accepted)
        return false;
    store.setValue(QStringLiteral("license_v3_accepted"), true);
    store.sync();
    return true;
}
