#pragma once

#include "architecture.h"
#include "sectioninfo.h"
#include "symboldetails.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

#include <memory>
#include <vector>

// A symbol table the ELF reader found: where its entries and names lie.
struct ElfSymbolTableRef
{
    quint64 tableOffset = 0;
    quint64 stringTableOffset = 0;
    quint64 entryCount = 0;
    quint64 entrySize = 0;
    quint32 sectionType = 0;
};

// The result of analysing one file, passed by value. A default record
// stands for nothing analysed.
struct BinaryFileDetails
{
    enum Format : quint32
    {
        NoFormat = 0,
        MachO = 1,
        ELF = 2,
        PECOFF = 3
    };
    enum Arch : quint32
    {
        UnknownArch = FileArch::Unknown,
        ARM64 = FileArch::ARM64,
        X86_64 = FileArch::X86_64,
        X86 = FileArch::X86,
        ARM32 = FileArch::ARM32,
        RISCV = FileArch::RISCV
    };

    quint32 format = NoFormat;
    quint32 arch = UnknownArch;
    bool valid = false;
    bool is64 = false;
    QString entrySymbol;
    quint64 entryPoint = 0;
    std::vector<SymbolDetails> symbols;
    quint32 alignment = 4096;
    QByteArray rawData;
    QList<SectionInfo> sections;
    QList<ElfSymbolTableRef> elfSymbolTables;
    QMap<quint64, quint64> peVirtualSizes; // PE: section RVA -> virtual size
    bool wholeSection = true;
    // Owns the bytes that rawData and the sections' bytes are views of (the
    // file mapped read-only, or the data handed to analyzeData); copies of
    // the record share it. Whoever keeps those bytes apart from the record
    // keeps this too, or a copy of the bytes.
    std::shared_ptr<const void> backing;
};

Q_DECLARE_METATYPE(BinaryFileDetails)
