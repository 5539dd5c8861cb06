#pragma once

#include "architecture.h"
#include "disasmline.h"
#include "symboldetails.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <vector>

// Turns the bytes of one section into DisasmLine records. x86 and AArch64
// go through Capstone; what Capstone 4 cannot decode (AArch64 LSE, SVE,
// SME; ARMv8-M; RISC-V) goes through LLVM's disassembler. Mapping symbols
// of the section switch between ARM, Thumb, code and data. Undecodable
// bytes give one data line and decoding goes on at the next unit.
// Reentrant: every call has its own engine handles, so jobs may run in
// parallel.
class Disassembler
{
public:
    enum Arch
    {
        ARM64 = FileArch::ARM64,
        X86_64 = FileArch::X86_64,
        X86 = FileArch::X86,
        ARM32 = FileArch::ARM32,
        RISCV = FileArch::RISCV
    };
    enum Syntax
    {
        Intel = 0,
        ATT = 1
    };

    struct Request
    {
        QByteArray data;
        quint64 address = 0;
        int arch = 0;
        bool is64 = false;
        int syntax = Intel;
        QString section;
        std::vector<SymbolDetails> symbols;
    };

    // Colours of the lines, 0xRRGGBBAA.
    static constexpr quint32 branchColour = 0xC586C0FF;
    static constexpr quint32 returnColour = 0xFF5F56FF;
    static constexpr quint32 dataColour = 0x6A737DFF;

    // Reads the "data" map of a disassembly request; absent or malformed
    // values fall back to an empty request, syntax Intel.
    static Request requestFromMap(const QVariantMap &data);

    static QList<DisasmLine> disassemble(const Request &request);
};
