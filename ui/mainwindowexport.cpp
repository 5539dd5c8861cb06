// The symbol table export through the "export.symbols" plug-in and the About box.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "aboutdialog.h"
#include "buschannels.h"
#include "logmanager.h"
#include "symbolcontroller.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QUuid>

void MainWindow::onExportSymbolsClicked()
{
    const std::vector<SymbolDetails> &symbols = symbolController->symbolList();
    if (symbols.empty()) {
        LogManager::instance()->log(LogChannel::General, LogLevel::WRN, tr("Aucun symbole disponible."));
        return;
    }
    const QString title = windowTitle();
    const QString baseName =
        title.contains(QLatin1Char('-')) ? title.split(QLatin1Char('-')).first().trimmed() : QStringLiteral("QUORLIX");
    const QString path = fileDialogs.saveFileName(this, tr("Exporter la table des symboles (Listing complet)"),
                                                  baseName + QStringLiteral(".txt"), tr("Fichier Texte (*.txt)"));
    if (path.isEmpty() || !host || !host->bridge)
        return;
    const QVariantMap data{{QStringLiteral("request"), QStringLiteral("request")},
                           {QStringLiteral("baseName"), baseName},
                           {QStringLiteral("filePath"), path},
                           {QStringLiteral("symbols"), QVariant::fromValue(symbols)}};
    // Nothing waits for the plug-in: it says itself on the console when the write fails.
    host->bridge->request(QString(BusChannel::executePlugin),
                          QVariantMap{{QStringLiteral("tag"), QStringLiteral("export.symbols")},
                                      {QStringLiteral("origin"), QUuid::createUuid().toString()},
                                      {QStringLiteral("data"), data}});
}

void MainWindow::showAboutDialog()
{
    AboutDialog dialog(this);
    dialog.exec();
}
