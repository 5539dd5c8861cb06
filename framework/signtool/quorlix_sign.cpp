// quorlix_sign <private-key.pem> <plug-in file>: appends the signature trailer.
#include "pluginsignature.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

// Exits with 2 for a wrong argument count, 1 when the key cannot be read or signing fails, and 0
// once the file is signed. Errors go to stderr.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name is counted too, so two arguments make three.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: quorlix_sign <private-key.pem> <plug-in file>\n");
        return 2;
    }
    QFile keyFile(args.at(1));
    if (!keyFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "quorlix_sign: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QString error;
    if (!PluginSignature::signFile(args.at(2), keyFile.readAll(), &error)) {
        std::fprintf(stderr, "quorlix_sign: %s: %s\n", qPrintable(args.at(2)), qPrintable(error));
        return 1;
    }
    return 0;
}
