/*
 * Runs a disassembly job: it unwraps the request map, decodes the bytes and returns the lines in a
 * QVariant. When a bridge is present it also posts the decoding speed, which does not affect the
 * result.
 */
#include "engine.h"

#include "buschannels.h"
#include "disassembler.h"

#include <QElapsedTimer>

namespace {
// The telemetry strip shows reports whose id starts with "com.quorlix.engine".
const QString reportId = QStringLiteral("com.quorlix.engine.disassembler");
} // namespace

engine::engine() : PluginEngine(quorlixPluginIdentity())
{
    aboutFields = {QStringLiteral("Capstone 4 + LLVM 14"), QStringLiteral("AArch64, ARM32/Thumb, x86_64, x86, RISC-V"),
                   QStringLiteral("Désassembleur par défaut")};
    registerDisasmTypes();
}

bool engine::wakeup(zubridge *bus)
{
    return PluginEngine::wakeup(bus);
}

QVariant engine::disasm(const QVariant &data)
{
    // The request fields sit in the nested "data" map, not at the top level of the message.
    const Disassembler::Request request =
        Disassembler::requestFromMap(data.toMap().value(QStringLiteral("data")).toMap());
    QElapsedTimer timer;
    timer.start();
    const QList<DisasmLine> lines = Disassembler::disassemble(request);
    // At least 1 ns, so the division below never sees zero.
    const qint64 ns = std::max<qint64>(timer.nsecsElapsed(), 1);
    if (bridge) {
        // Lines per second: 500 lines in 1,000,000 ns give 500000.
        const quint64 speed = quint64(double(lines.size()) * 1e9 / double(ns));
        bridge->request(QString(BusChannel::reportProcess),
                        QVariantMap{{QStringLiteral("id"), reportId},
                                    {QStringLiteral("speed"), speed},
                                    {QStringLiteral("instr_count"), int(lines.size())},
                                    {QStringLiteral("time"), double(ns)}});
    }
    return QVariant::fromValue(lines);
}
