/*
 * Writes disassembled lines to a text file. The request function takes path, lines and symbols
 * from the message, checks the path, lets listing build the whole text and saves it in one step.
 * The answer is a map with a success flag and either the path and line count or an error text,
 * which also goes to the console when a bridge is present.
 */
#include "engine.h"

#include "architecture.h"
#include "buschannels.h"
#include "disasmline.h"
#include "mappingsymbol.h"
#include "pluginmessage.h"

#include <QDir>
#include <QFileInfo>
#include <QMultiMap>
#include <QSaveFile>

#include <vector>

namespace {

// Only an absolute path whose folder exists is written: a relative name
// would land in whatever folder the application runs in.
bool writablePath(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isAbsolute() && !info.isDir() && info.absoluteDir().exists();
}

// Builds a heading, then one row per line with the symbol names of its address above it. Hidden,
// unnamed and mapping symbols are left out, as are those of other sections and repeated names at
// one address.
QByteArray listing(const QVariantMap &data, const QList<DisasmLine> &lines)
{
    const QString section = data.value(QStringLiteral("section")).toString();
    const QByteArray sectionName = section.toUtf8();
    QMultiMap<quint64, QByteArray> names;
    const QVariant symbols = data.value(QStringLiteral("symbols"));
    if (symbols.canConvert<std::vector<SymbolDetails>>())
        for (const SymbolDetails &symbol : symbols.value<std::vector<SymbolDetails>>())
            if (!symbol.name.isEmpty() && !symbol.hidden && symbol.section == sectionName &&
                !isMappingSymbol(symbol.name) && !names.contains(symbol.address, symbol.name))
                names.insert(symbol.address, symbol.name);

    // Measured over all lines first, so that the mnemonics start in the same column on each row.
    qsizetype widest = 0;
    for (const DisasmLine &line : lines)
        widest = std::max(widest, line.bytes.size());

    QString text =
        QStringLiteral("; arch: %1, section: %2\n")
            .arg(FileArch::name(quint32(data.value(QStringLiteral("arch")).toInt()), QStringLiteral("Unknown")),
                 section.isEmpty() ? QStringLiteral("-") : section);
    for (const DisasmLine &line : lines) {
        // QMultiMap keeps the last inserted first: list the names in symbol order.
        const QList<QByteArray> here = names.values(line.address);
        for (auto it = here.crbegin(); it != here.crend(); ++it)
            text += QString::fromUtf8(*it) + QStringLiteral(":\n");
        // The negative width pads the bytes on the right. Mnemonic and operands go in through one
        // call, so a percent sign in the first, followed by a digit, is not taken for a
        // placeholder.
        QString row = QStringLiteral("0x%1  %2  %3 %4")
                          .arg(line.address, 16, 16, QLatin1Char('0'))
                          .arg(line.bytes, -int(widest))
                          .arg(line.mnemonic, line.operands);
        // An instruction without operands leaves a blank at the end of its row.
        while (row.endsWith(QLatin1Char(' ')))
            row.chop(1);
        text += row + QLatin1Char('\n');
    }
    return text.toUtf8();
}

} // namespace

engine::engine() : PluginEngine(quorlixPluginIdentity())
{
    aboutFields = {QStringLiteral("Disassembly export"), QStringLiteral("UTF-8 text"),
                   QStringLiteral("Export du désassemblage")};
    registerDisasmTypes();
}

bool engine::wakeup(zubridge *bus)
{
    return PluginEngine::wakeup(bus);
}

QVariant engine::request(const QVariant &message)
{
    const QVariantMap data = message.toMap().value(QStringLiteral("data")).toMap();
    const QString path = data.value(QStringLiteral("fileName")).toString();
    const QList<DisasmLine> lines = data.value(QStringLiteral("lines")).value<QList<DisasmLine>>();

    bool written = false;
    if (writablePath(path)) {
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failed
        // export leaves an existing file as it was.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(listing(data, lines));
            // Success depends on commit, which also fails when an earlier write did.
            written = file.commit();
        }
    }
    // A refused path, a failed open and a failed commit all end here with the same message.
    if (!written) {
        const QString error = QStringLiteral("Écriture impossible : %1").arg(path);
        if (bridge)
            bridge->request(QString(BusChannel::consoleError),
                            QVariantMap{{MessageKey::uuid, message.toMap().value(MessageKey::uuid)},
                                        {MessageKey::consoleText, error}});
        return QVariantMap{{MessageKey::success, false}, {MessageKey::error, error}};
    }
    return QVariantMap{{MessageKey::success, true},
                       {MessageKey::payload,
                        QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("lines"), int(lines.size())}}}};
}
