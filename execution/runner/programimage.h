#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

// What a loader found in a program file, with every address final (a
// position-independent image is already placed and relocated).
struct ProgramImage
{
    enum class Arch
    {
        AArch64,
        Arm,
        X86_64,
        RiscV32,
        RiscV64
    };
    enum class Os
    {
        Linux,
        MacOS,
        BareMetal
    };
    enum Prot
    {
        Read = 1,
        Write = 2,
        Exec = 4
    };

    struct Segment
    {
        uint64_t address = 0;
        uint64_t memSize = 0;
        QByteArray data; // file bytes; the rest up to memSize is zero
        int prot = Read;
    };

    QString format; // "ELF" or "Mach-O"
    Arch arch = Arch::AArch64;
    Os os = Os::Linux;

    // ARM only: M-profile core (always Thumb) and the Unicorn CPU model to use.
    bool mProfile = false;
    int cpuModel = -1;
    QString profileRule; // why the image was taken for an M-profile core

    uint64_t entry = 0; // where the program starts (Thumb bit cleared)
    bool entryThumb = false;
    bool entryIsFunction = false;    // Mach-O LC_MAIN: entry is main(), its return is the exit code
    bool hasInitialSp = false;       // from a vector table
    bool interpreterIgnored = false; // a PIE naming an interpreter it does not need
    uint64_t initialSp = 0;

    // Where the ELF program headers lie in memory, for the auxiliary vector.
    uint64_t phdrAddress = 0;
    uint64_t phdrCount = 0;
    uint64_t phdrEntrySize = 0;

    std::vector<Segment> segments;
    QHash<QString, uint64_t> symbols; // value keeps the Thumb bit of ARM code symbols

    bool is64Bit() const { return arch == Arch::AArch64 || arch == Arch::X86_64 || arch == Arch::RiscV64; }

    uint64_t highestAddress() const
    {
        uint64_t end = 0;
        for (const Segment &s : segments)
            end = std::max(end, s.address + s.memSize);
        return end;
    }

    bool overlaps(uint64_t begin, uint64_t size) const
    {
        for (const Segment &s : segments)
            if (begin < s.address + s.memSize && s.address < begin + size)
                return true;
        return false;
    }

    static QString archName(Arch a)
    {
        switch (a) {
        case Arch::AArch64:
            return QStringLiteral("AArch64");
        case Arch::Arm:
            return QStringLiteral("ARM");
        case Arch::X86_64:
            return QStringLiteral("x86_64");
        case Arch::RiscV32:
            return QStringLiteral("RISC-V 32");
        case Arch::RiscV64:
            return QStringLiteral("RISC-V 64");
        }
        return QString();
    }
};
