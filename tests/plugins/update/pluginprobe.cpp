// Loads one installed plug-in through a fresh host and prints its name:
// a process never reloads a library path it has already loaded.
#include "zuhost.h"
#include "zumodule.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("quorlix");
    QCoreApplication::setApplicationName("Core");
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: pluginprobe <plug-in id>\n";
        return 2;
    }
    zuhost host;
    host.loadRegistries();
    host.scanPlugins();
    host.reconcileCatalogue();
    zumodule *module = host.getModule(arguments.at(1));
    if (!module) {
        QTextStream(stderr) << "not loaded: " << arguments.at(1) << "\n";
        return 1;
    }
    QTextStream(stdout) << module->name() << "\n";
    host.sleepAll();
    return 0;
}
