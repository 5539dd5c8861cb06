// The symbol table export through the "export.symbols" plug-in and the About box.
#include "mainwindow.h"
#include "mainwindowform.h"
#include "windowdecisions.h"

#include "aboutdialog.h"
#include "buschannels.h"
#include "logmanager.h"
#include "pluginmessage.h"
#include "symbolcontroller.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QUuid>

// Exports the symbol list by asking the user for a file and sending one request over the plug-in
// host's bridge; the writing itself happens in the plug-in. An empty list ends with a console
// warning before any dialog opens. The About box is separate and shares nothing with the export.
void MainWindow::onExportSymbolsClicked()
{
    const std::vector<SymbolDetails> &symbols = symbolController->symbolList();
    if (symbols.empty()) {
        LogManager::instance()->log(LogChannel::General, LogLevel::WRN, tr("Aucun symbole disponible."));
        return;
    }
    const QString baseName = WindowDecisions::exportBaseName(windowTitle());
    const QString path = fileDialogs.saveFileName(this, tr("Exporter la table des symboles (Listing complet)"),
                                                  baseName + QStringLiteral(".txt"), tr("Fichier Texte (*.txt)"));
    // An empty path means the dialog was cancelled. The host is tested before its bridge because
    // the request below dereferences both.
    if (path.isEmpty() || !host || !host->bridge)
        return;
    // QVariant::fromValue copies the symbols, so the message does not depend on the controller's
    // list afterwards.
    const QVariantMap data{{MessageKey::request, RequestName::request},
                           {QStringLiteral("baseName"), baseName},
                           {QStringLiteral("filePath"), path},
                           {QStringLiteral("symbols"), QVariant::fromValue(symbols)}};
    // Nothing waits for the plug-in: it says itself on the console when the write fails.
    host->bridge->request(QString(BusChannel::executePlugin),
                          QVariantMap{{MessageKey::tag, ServiceTag::exportSymbols},
                                      {MessageKey::origin, QUuid::createUuid().toString()},
                                      {MessageKey::data, data}});
}

void MainWindow::showAboutDialog()
{
    // The dialog lives on the stack, which works because exec() returns only once it is closed.
    AboutDialog dialog(this);
    dialog.exec();
}
