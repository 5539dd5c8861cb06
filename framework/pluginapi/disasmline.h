#pragma once

#include "symboldetails.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <vector>

// One disassembled instruction or data unit, as the disassembler plug-in
// returns it. Lists cross the plug-in boundary as "QList<DisasmLine>".
struct DisasmLine
{
    quint64 address = 0;
    QString bytes; // lower-case hex pairs separated by blanks, in file order
    QString mnemonic;
    QString operands;
    quint32 rgba = 0; // 0xRRGGBBAA; 0 = no colour of its own
};

Q_DECLARE_METATYPE(DisasmLine)

// Registers the records of a disassembly request and reply under the names
// the application and the plug-ins match; harmless to repeat.
inline void registerDisasmTypes()
{
    qRegisterMetaType<DisasmLine>("DisasmLine");
    qRegisterMetaType<QList<DisasmLine>>("QList<DisasmLine>");
    qRegisterMetaType<SymbolDetails>("SymbolDetails");
    qRegisterMetaType<std::vector<SymbolDetails>>("std::vector<SymbolDetails>");
}
