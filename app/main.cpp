#include "applicationstartup.h"
#include "firstpaintgate.h"
#include "mainwindow.h"
#include "quitsignalhandler.h"
#include "settingsstores.h"
#include "stylemanager.h"
#include "zuhost.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSettings>
#include <QTranslator>

#include <memory>

namespace {

QString preferredLanguage(const QSettings &store)
{
    return ApplicationStartup::chooseLanguage(store.value(SettingsStores::languageKey), QLocale::system().name());
}

int refuseSecondInstance(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QuitSignalHandler signalHandler;
    const QSettings store(SettingsStores::appOrganisation, SettingsStores::appName);
    QTranslator translator;
    if (translator.load(QStringLiteral(":/i18n/i18n/quorlix_") + preferredLanguage(store)))
        QCoreApplication::installTranslator(&translator);

    QMessageBox box;
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(QObject::tr("QUORLIX - Erreur"));
    box.setText(QObject::tr("QUORLIX est deja en cours d'execution."));
    box.setInformativeText(QObject::tr("Veuillez fermer l'autre instance \n avant d'en lancer une nouvelle."));
    // No window and no application sheet exist yet: the box brings its own.
    StyleManager::applyStyleSheet(&box, QStringLiteral("dark_secondinstance.qss"));
    box.exec();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QuitSignalHandler::install();
    QCoreApplication::setOrganizationName(SettingsStores::appOrganisation);
    QCoreApplication::setApplicationName(QStringLiteral("Core"));

    if (ApplicationStartup::anotherInstanceRunning(ApplicationStartup::singleInstanceKey))
        return refuseSecondInstance(argc, argv);

    QApplication app(argc, argv);
    QuitSignalHandler signalHandler;
    ApplicationStartup::routeAnalyzerWarnings();

    ApplicationStartup::applyFonts(ApplicationStartup::registerFonts());

    QSettings store(SettingsStores::appOrganisation, SettingsStores::appName);
    const QString language = preferredLanguage(store);
    QTranslator appTranslator;
    if (!ApplicationStartup::loadApplicationCatalogue(appTranslator, language).isEmpty())
        QCoreApplication::installTranslator(&appTranslator);
    QTranslator qtTranslator;
    if (ApplicationStartup::loadToolkitCatalogue(qtTranslator, language))
        QCoreApplication::installTranslator(&qtTranslator);
    QApplication::setStyle(QStringLiteral("Fusion"));

    zuhost host(nullptr);
    // Whatever way main ends, a plug-in job still running (one started after
    // the window put the plug-ins to sleep, or by the agreement's window) is
    // stopped and joined while the host and its bus still exist.
    const auto releasePlugins = qScopeGuard([&host] {
        if (!host.modules.isEmpty())
            host.sleepAll();
    });
    if (store.value(QStringLiteral("license_v3_accepted"), false).toBool()) {
        zuhost::deployDeliveredPlugins();
    } else {
        bool accepted = false;
        {
            MainWindow agreementWindow(nullptr, &host);
            // Nothing the agreement shows comes from the plug-in folders: the
            // first start copies them once its dialog is on the screen.
            FirstPaintGate deployment(&agreementWindow, [] { zuhost::deployDeliveredPlugins(); });
            accepted = agreementWindow.showEndUserAgreement();
            deployment.openNow();
        }
        if (!accepted)
            return 0;
    }

    host.loadRegistries();
    host.applyUpdates();
    host.scanPlugins();
    host.reconcileCatalogue();
    host.syncRegistries();

    auto window = std::make_unique<MainWindow>(nullptr, &host);
    window->show();
    const int exitCode = QApplication::exec();
    window.reset();
    return exitCode;
}
