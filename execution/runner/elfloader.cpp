/*
 * Turns a linked little-endian ELF program into a ProgramImage, or gives the reason why it cannot
 * run. load drives an ElfReader through fixed steps: header, program headers, segment checks,
 * placing, dynamic section, section headers, then symbols and entry. Each step leaves its results
 * in the reader's fields or in the image for later ones, above all the load base added to
 * link-time addresses, so the order matters. The first failing step sets the error text and ends
 * the load. Section headers are optional, as the segments alone describe what to map.
 */
#include "elfloader.h"

#include "programfilereader.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t PT_LOAD = 1, PT_DYNAMIC = 2, PT_INTERP = 3, PT_PHDR = 6;
constexpr uint16_t ET_REL = 1, ET_EXEC = 2, ET_DYN = 3;
constexpr uint16_t EM_ARM = 40, EM_X86_64 = 62, EM_AARCH64 = 183, EM_RISCV = 243;
constexpr uint32_t SHT_SYMTAB = 2, SHT_DYNSYM = 11, SHT_ARM_ATTRIBUTES = 0x70000003;
constexpr int64_t DT_NULL = 0, DT_NEEDED = 1, DT_RELA = 7, DT_RELASZ = 8, DT_RELAENT = 9, DT_REL = 17, DT_RELSZ = 18,
                  DT_RELENT = 19;

// More than this much memory for the image is not a small program.
constexpr uint64_t kMaxImageBytes = 1ull << 30;
// Real programs have a handful; each becomes at least one emulator mapping.
constexpr size_t kMaxLoadSegments = 128;
// Low bits of an address within a 4 KiB page: 0x10234 & ~kPageMask is 0x10000.
constexpr uint64_t kPageMask = 0xfff;

// A program header in one form for both ELF classes; 32-bit fields are widened when read, so later
// steps need not care about the class.
struct Phdr
{
    uint32_t type = 0, flags = 0;
    uint64_t offset = 0, vaddr = 0, filesz = 0, memsz = 0;
};

struct Shdr
{
    uint32_t name = 0, type = 0, link = 0;
    uint64_t addr = 0, offset = 0, size = 0, entsize = 0;
};

// Decodes a variable-length number, seven bits per byte with the lowest group first, and moves off
// past it. Bytes 0xAC 0x02 give 0x2C | 2 << 7 = 300. At end, or where the file stops, the bits
// gathered so far are returned.
uint64_t uleb(const ProgramFileReader &r, uint64_t &off, uint64_t end)
{
    uint64_t v = 0;
    int shift = 0;
    uint8_t b = 0;
    while (off < end && r.u8(off++, b)) {
        // Shifting a 64-bit value by 64 or more is undefined, so the bits of overlong numbers are
        // dropped while their bytes are still consumed.
        if (shift < 64)
            v |= uint64_t(b & 0x7f) << shift;
        shift += 7;
        if (!(b & 0x80))
            break;
    }
    return v;
}

// Reads the CPU profile and name from the ARM build attributes: an M-profile
// core runs bare metal in Thumb state with its own exception model.
void readArmAttributes(const ProgramFileReader &r, const Shdr &sec, bool &mProfile, int &cpuArch, QByteArray &cpuName)
{
    uint64_t off = sec.offset;
    const uint64_t end = std::min<uint64_t>(sec.offset + sec.size, r.size());
    uint8_t version = 0;
    if (!r.u8(off++, version) || version != 'A')
        return;
    while (off + 4 <= end) {
        uint32_t len = 0;
        // The length counts its own four bytes. A smaller one is malformed, and zero would keep
        // the outer loop on the same spot for good.
        if (!r.u32(off, len) || len < 4)
            return;
        const uint64_t subEnd = std::min<uint64_t>(off + len, end);
        const QByteArray vendor = r.cString(off + 4, subEnd);
        // Skips the length, the vendor name and its terminating zero: for "aeabi" the first block
        // starts at off + 10.
        uint64_t p = off + 4 + uint64_t(vendor.size()) + 1;
        if (vendor == "aeabi") {
            while (p < subEnd) {
                // The block size counts from the tag itself, so the start is kept before uleb
                // moves p. One tag byte and four size bytes make 5 the least valid size.
                const uint64_t start = p;
                const uint64_t tag = uleb(r, p, subEnd);
                uint32_t size = 0;
                if (!r.u32(p, size) || size < 5)
                    return;
                p += 4;
                const uint64_t blockEnd = std::min<uint64_t>(start + size, subEnd);
                if (tag == 1) { // attributes of the whole file
                    while (p < blockEnd) {
                        const uint64_t at = uleb(r, p, blockEnd);
                        // Attributes carry no length, so even unwanted ones must be decoded by the
                        // right type to find the next. Tags 4, 5, 67 and odd ones above 32 are
                        // strings, the rest numbers.
                        const bool text = at == 4 || at == 5 || at == 67 || (at > 32 && (at & 1));
                        // This tag holds a number followed by a string; reading only one of them
                        // would put every later attribute out of step.
                        if (at == 32) {
                            uleb(r, p, blockEnd);
                            p += uint64_t(r.cString(p, blockEnd).size()) + 1;
                        } else if (text) {
                            const QByteArray s = r.cString(p, blockEnd);
                            if (at == 5)
                                cpuName = s.toLower();
                            p += uint64_t(s.size()) + 1;
                        } else {
                            const uint64_t v = uleb(r, p, blockEnd);
                            if (at == 6)
                                cpuArch = int(v);
                            else if (at == 7 && v == 'M')
                                mProfile = true;
                        }
                    }
                }
                // Also skips blocks for single sections or symbols, whose contents are not looked
                // at, and whatever is left of a block.
                p = blockEnd;
            }
        }
        off += len;
    }
    // v6-M, v6S-M, v7E-M and the v8-M family exist only as M profiles.
    if (cpuArch == 11 || cpuArch == 12 || cpuArch == 13 || cpuArch == 16 || cpuArch == 17 || cpuArch == 21)
        mProfile = true;
}

// Picks the Unicorn model from the CPU name, which the attribute reader has lower-cased, and falls
// back on the architecture number when no name matches. With neither, as with cpuArch still -1,
// the result is a Cortex-M3.
int cortexModel(int cpuArch, const QByteArray &name)
{
    enum
    {
        M0 = UC_CPU_ARM_CORTEX_M0,
        M3 = UC_CPU_ARM_CORTEX_M3,
        M4 = UC_CPU_ARM_CORTEX_M4,
        M7 = UC_CPU_ARM_CORTEX_M7,
        M33 = UC_CPU_ARM_CORTEX_M33
    };
    // Must come before the "m3" test: "cortex-m33" contains "m3" too and would otherwise become a
    // Cortex-M3.
    if (name.contains("m33") || name.contains("m23") || name.contains("m35") || name.contains("m55"))
        return M33;
    if (name.contains("m7"))
        return M7;
    if (name.contains("m4"))
        return M4;
    if (name.contains("m3"))
        return M3;
    if (name.contains("m0") || name.contains("m1"))
        return M0;
    switch (cpuArch) {
    case 11:
    case 12:
        return M0;
    case 13:
        return M4;
    case 16:
    case 17:
    case 21:
        return M33;
    default:
        return M3;
    }
}

// One ELF file being read: each step below fills the image or says why
// the file cannot run.
struct ElfReader
{
    const ProgramFileReader r;
    // The image and the error text belong to the caller and must outlive the reader.
    ProgramImage &img;
    QString &error;
    bool wide = false;
    // Size in bytes of an address-sized field: 4, or 8 once readHeader has found the 64-bit class.
    uint64_t w = 4;
    uint16_t type = 0, machine = 0, phentsize = 0, phnum = 0, shentsize = 0, shnum = 0, shstrndx = 0;
    uint64_t entry = 0, phoff = 0, shoff = 0;
    std::vector<Phdr> phdrs;
    std::vector<Shdr> shdrs;
    // Lowest loadable link-time address, rounded down to a page; checkSegments sets it and
    // placeSegments derives base from it.
    uint64_t lowest = UINT64_MAX;
    // Distance between link-time and run-time addresses. It is 0 until placeSegments has run, so
    // no earlier step may compute a run-time address.
    uint64_t base = 0;
    bool hasInterpreter = false;

    ElfReader(const QByteArray &file, ProgramImage &image, QString &err) : r(file), img(image), error(err) {}

    // Returns false so that a step can record its message and leave in one statement.
    bool fail(const QString &why)
    {
        error = why;
        return false;
    }

    bool readHeader()
    {
        uint8_t cls = 0, data = 0;
        if (!r.u8(4, cls) || !r.u8(5, data) || (cls != 1 && cls != 2))
            return fail(QStringLiteral("not a valid ELF file"));
        if (data != 1)
            return fail(QStringLiteral("big-endian ELF programs are not supported"));
        wide = cls == 2;
        w = wide ? 8 : 4;
        // Three address-sized fields start here, then six bytes of flags and header size, so
        // e_phentsize is at 24 + 3 * 8 + 6 = 54 in a 64-bit file and at 42 in a 32-bit one.
        const uint64_t o = 24; // start of e_entry
        if (!r.u16(16, type) || !r.u16(18, machine) || !r.word(o, wide, entry) || !r.word(o + w, wide, phoff) ||
            !r.word(o + 2 * w, wide, shoff) || !r.u16(o + 3 * w + 6, phentsize) || !r.u16(o + 3 * w + 8, phnum) ||
            !r.u16(o + 3 * w + 10, shentsize) || !r.u16(o + 3 * w + 12, shnum) || !r.u16(o + 3 * w + 14, shstrndx))
            return fail(QStringLiteral("truncated ELF header"));
        if (type == ET_REL)
            return fail(QStringLiteral("this is an object file, not a linked program"));
        if (type != ET_EXEC && type != ET_DYN)
            return fail(QStringLiteral("ELF file type %1 is not an executable").arg(type));
        switch (machine) {
        case EM_AARCH64:
            img.arch = ProgramImage::Arch::AArch64;
            break;
        case EM_ARM:
            img.arch = ProgramImage::Arch::Arm;
            break;
        case EM_X86_64:
            img.arch = ProgramImage::Arch::X86_64;
            break;
        case EM_RISCV:
            img.arch = wide ? ProgramImage::Arch::RiscV64 : ProgramImage::Arch::RiscV32;
            break;
        default:
            return fail(QStringLiteral("unknown or unsupported machine (ELF e_machine %1)").arg(machine));
        }
        // The machine number alone does not settle the word size: a 32-bit class file with the
        // x86-64 machine number ends here. RISC-V cannot, as its arch was chosen from the class.
        if (img.is64Bit() != wide)
            return fail(QStringLiteral("ELF class does not match the machine"));
        img.format = QStringLiteral("ELF");
        return true;
    }

    bool readProgramHeaders()
    {
        // 56 and 32 are the sizes of the fields read below. Larger entries are accepted, because
        // the loop steps by the file's own phentsize.
        if (phentsize < (wide ? 56 : 32) || phnum == 0)
            return fail(QStringLiteral("the ELF file has no program headers"));
        for (uint16_t i = 0; i < phnum; ++i) {
            const uint64_t p = phoff + uint64_t(i) * phentsize;
            Phdr h;
            bool ok = r.u32(p, h.type);
            // The classes differ in field order as well as width: the flags are at offset 4 in a
            // 64-bit entry and at 24 in a 32-bit one.
            if (wide) {
                ok = ok && r.u32(p + 4, h.flags) && r.u64(p + 8, h.offset) && r.u64(p + 16, h.vaddr) &&
                     r.u64(p + 32, h.filesz) && r.u64(p + 40, h.memsz);
            } else {
                ok = ok && r.word(p + 4, false, h.offset) && r.word(p + 8, false, h.vaddr) &&
                     r.word(p + 16, false, h.filesz) && r.word(p + 20, false, h.memsz) && r.u32(p + 24, h.flags);
            }
            if (!ok)
                return fail(QStringLiteral("truncated ELF program headers"));
            phdrs.push_back(h);
        }
        return true;
    }

    // Sizes, file ranges and addresses of the loadable segments; the end of
    // each, rounded up to a page, must stay inside the target's address space.
    bool checkSegments()
    {
        uint64_t total = 0;
        size_t loads = 0;
        const uint64_t top = wide ? UINT64_MAX : uint64_t(UINT32_MAX);
        for (const Phdr &h : phdrs) {
            if (h.type == PT_INTERP)
                hasInterpreter = true;
            if (h.type != PT_LOAD)
                continue;
            ++loads;
            lowest = std::min(lowest, h.vaddr & ~kPageMask);
            // The cap on each memsz also keeps total from wrapping: 65535 headers of at most 1 GiB
            // stay far below 2^64.
            if (h.filesz > h.memsz || !r.has(h.offset, h.filesz) || h.memsz > kMaxImageBytes)
                return fail(QStringLiteral("malformed ELF segment"));
            // The tests build on each other: vaddr <= top keeps top - vaddr from wrapping, and the
            // third catches a 64-bit end that wraps when rounded up. In a 32-bit file, vaddr
            // 0xFFFFF000 with memsz 0x800 passes the first three, but its last byte 0xFFFFF7FF
            // lies above 0xFFFFF000 and the fourth refuses it.
            if (h.vaddr > top || h.memsz > top - h.vaddr || ((h.vaddr + h.memsz + kPageMask) & ~kPageMask) < h.vaddr ||
                (h.memsz && h.vaddr + h.memsz - 1 > top - kPageMask))
                return fail(QStringLiteral("an ELF segment ends past the end of the address space"));
            total += h.memsz;
        }
        if (!loads)
            return fail(QStringLiteral("the ELF file has no loadable segment"));
        if (loads > kMaxLoadSegments)
            return fail(QStringLiteral("the ELF file has too many loadable segments (%1; at most %2)")
                            .arg(loads)
                            .arg(kMaxLoadSegments));
        if (total > kMaxImageBytes)
            return fail(QStringLiteral("the program's segments are too large"));
        return true;
    }

    // A position-independent image is placed where nothing else is expected.
    bool placeSegments()
    {
        // Only an ET_DYN file linked at page 0 is moved. One linked higher, like any ET_EXEC file,
        // stays at its own addresses with base 0.
        base = (type == ET_DYN && lowest == 0) ? (wide ? 0x400000ull : 0x10000ull) : 0;
        const uint64_t top = wide ? UINT64_MAX : uint64_t(UINT32_MAX);
        for (const Phdr &h : phdrs) {
            if (h.type != PT_LOAD || h.memsz == 0)
                continue;
            // Checked again because base moves the end upwards; empty segments are left out above,
            // so memsz - 1 cannot wrap.
            if (h.vaddr + h.memsz - 1 > top - kPageMask - base)
                return fail(QStringLiteral("an ELF segment ends past the end of the address space"));
            ProgramImage::Segment s;
            s.address = base + h.vaddr;
            s.memSize = h.memsz;
            // Only the file's bytes are stored. Where memSize is larger, the rest of the segment
            // is zero-filled memory, so data.size() may be less than memSize.
            s.data = r.slice(h.offset, h.filesz);
            s.prot = ((h.flags & 4) ? ProgramImage::Read : 0) | ((h.flags & 2) ? ProgramImage::Write : 0) |
                     ((h.flags & 1) ? ProgramImage::Exec : 0);
            img.segments.push_back(s);
        }
        return true;
    }

    // Finds the placed segment that holds the whole range, counting memory without file bytes.
    // With address 0x1000 and memSize 0x100, eight bytes at 0x10F8 fit and at 0x10FC do not.
    // Comparing differences instead of addr + size avoids wrapping. Callers that touch data must
    // check its size themselves.
    ProgramImage::Segment *segmentAt(uint64_t addr, uint64_t size)
    {
        for (ProgramImage::Segment &s : img.segments)
            if (addr >= s.address && size <= s.memSize && addr - s.address <= s.memSize - size)
                return &s;
        return nullptr;
    }

    // Takes a link-time address, without base. With vaddr 0x2000 at file offset 0x1000, address
    // 0x2010 gives 0x1010. Memory beyond filesz has no place in the file and yields false.
    bool fileOffsetOf(uint64_t vaddr, uint64_t &off) const
    {
        for (const Phdr &h : phdrs)
            if (h.type == PT_LOAD && vaddr >= h.vaddr && vaddr - h.vaddr < h.filesz) {
                off = h.offset + (vaddr - h.vaddr);
                return true;
            }
        return false;
    }

    // Relative relocations of a table, applied to the placed image.
    bool applyRelocations(uint64_t table, uint64_t size, uint64_t ent, bool withAddend)
    {
        if (!size)
            return true;
        // The "add the load base" relocation type of each machine; the last value, 3, is for
        // RISC-V.
        const uint32_t relative = machine == EM_AARCH64 ? 1027 : machine == EM_X86_64 ? 8 : machine == EM_ARM ? 23 : 3;
        uint64_t off = 0;
        // An entry holds two words, or three with an addend. The minimum also ensures that the
        // loop below advances.
        if (ent < (withAddend ? 3 : 2) * w || !fileOffsetOf(table, off))
            return false;
        for (uint64_t p = off; p + ent <= off + size; p += ent) {
            uint64_t where = 0, info = 0, addend = 0;
            if (!r.word(p, wide, where) || !r.word(p + w, wide, info))
                return false;
            // The type takes the low 32 bits of the info word in a 64-bit file and the low 8 in a
            // 32-bit one.
            const uint32_t rtype = wide ? uint32_t(info) : uint32_t(info & 0xff);
            if (rtype == 0)
                continue;
            // Other types would need a symbol lookup, so a single one makes the whole table
            // unusable.
            if (rtype != relative)
                return false;
            ProgramImage::Segment *seg = segmentAt(base + where, w);
            if (!seg)
                return false;
            const uint64_t at = base + where - seg->address;
            // The target may lie in the zero-filled part of the segment. With 0x10 bytes of data
            // and an 8-byte target at 0x18, 0x10 zeros are appended to make room.
            if (seg->data.size() < qsizetype(at + w))
                seg->data.append(QByteArray(qsizetype(at + w) - seg->data.size(), '\0'));
            if (withAddend) {
                if (!r.word(p + 2 * w, wide, addend))
                    return false;
            } else {
                // Without an addend field, the value already at the target is the addend. It is
                // cleared first because a 32-bit file fills only four of its eight bytes.
                addend = 0;
                memcpy(&addend, seg->data.constData() + at, size_t(w));
            }
            // With base 0x400000, an addend of 0x1234 becomes the pointer 0x401234.
            const uint64_t value = base + addend;
            memcpy(seg->data.data() + at, &value, size_t(w));
        }
        return true;
    }

    // Imports mean a dynamic loader. A program interpreter named by a PIE
    // that imports nothing (what "ld -pie" leaves) is not needed, but what it
    // would do, apply the relative relocations, is done here.
    bool applyDynamic()
    {
        bool needsLibraries = false;
        for (const Phdr &h : phdrs) {
            if (h.type != PT_DYNAMIC)
                continue;
            // The entry sizes start at the usual ones in case the file gives none. For a 64-bit
            // REL table 8 is below the two-word minimum, so such a table must state its own size.
            uint64_t rela = 0, relasz = 0, relaent = wide ? 24 : 12, rel = 0, relsz = 0, relent = 8;
            // The tags may come in any order, so the table is read to its end before anything is
            // applied.
            for (uint64_t p = h.offset; p + 2 * w <= h.offset + h.filesz; p += 2 * w) {
                uint64_t tag = 0, val = 0;
                if (!r.word(p, wide, tag) || !r.word(p + w, wide, val))
                    break;
                // Tags are signed; a 32-bit one is sign-extended so that both classes compare
                // alike.
                const int64_t t = wide ? int64_t(tag) : int64_t(int32_t(tag));
                if (t == DT_NULL)
                    break;
                if (t == DT_NEEDED)
                    needsLibraries = true;
                else if (t == DT_RELA)
                    rela = val;
                else if (t == DT_RELASZ)
                    relasz = val;
                else if (t == DT_RELAENT)
                    relaent = val;
                else if (t == DT_REL)
                    rel = val;
                else if (t == DT_RELSZ)
                    relsz = val;
                else if (t == DT_RELENT)
                    relent = val;
            }
            if (needsLibraries)
                return fail(QStringLiteral("dynamically linked program (it needs shared libraries)"));
            // Without an interpreter the kernel relocates nothing: a static
            // PIE's own start-up code does it, or its pointers stay as linked.
            if (!hasInterpreter)
                continue;
            if (!applyRelocations(rela, relasz, relaent, true) || !applyRelocations(rel, relsz, relent, false))
                return fail(QStringLiteral("the program needs relocations this runner cannot apply"));
        }
        // A fixed-address program that names an interpreter is refused even if it lists no
        // library; only a position-independent one may go on without it.
        if (hasInterpreter && type != ET_DYN)
            return fail(QStringLiteral("dynamically linked program (it needs a program interpreter)"));
        if (hasInterpreter)
            img.interpreterIgnored = true;
        return true;
    }

    // Succeeds even when there is nothing to read: a stripped program still runs, just without
    // symbols or section names.
    bool readSectionHeaders()
    {
        if (!shoff || !shnum || shentsize < (wide ? 64 : 40))
            return true;
        for (uint16_t i = 0; i < shnum; ++i) {
            const uint64_t p = shoff + uint64_t(i) * shentsize;
            Shdr s;
            bool ok = r.u32(p, s.name) && r.u32(p + 4, s.type);
            if (wide)
                ok = ok && r.u64(p + 16, s.addr) && r.u64(p + 24, s.offset) && r.u64(p + 32, s.size) &&
                     r.u32(p + 40, s.link) && r.u64(p + 56, s.entsize);
            else
                ok = ok && r.word(p + 12, false, s.addr) && r.word(p + 16, false, s.offset) &&
                     r.word(p + 20, false, s.size) && r.u32(p + 24, s.link) && r.word(p + 36, false, s.entsize);
            // Sections refer to each other by index, so a table cut short is dropped as a whole,
            // not used in part.
            if (!ok) {
                shdrs.clear();
                break;
            }
            shdrs.push_back(s);
        }
        return true;
    }

    // Adds the named, defined symbols of one table to the image, at run-time addresses. Names come
    // from the string table that the section's link field points to.
    void readSymbols(const Shdr &s)
    {
        if (s.link >= shdrs.size())
            return;
        const Shdr &strtab = shdrs[s.link];
        const uint64_t ent = wide ? 24 : 16;
        // Entry 0 of a symbol table is a reserved empty one, so reading starts at the second.
        for (uint64_t p = s.offset + ent; p + ent <= s.offset + s.size; p += ent) {
            uint32_t nameOff = 0;
            uint8_t info = 0;
            uint16_t shndx = 0;
            uint64_t value = 0;
            bool ok = r.u32(p, nameOff);
            if (wide)
                ok = ok && r.u8(p + 4, info) && r.u16(p + 6, shndx) && r.u64(p + 8, value);
            else
                ok = ok && r.word(p + 4, false, value) && r.u8(p + 12, info) && r.u16(p + 14, shndx);
            if (!ok)
                break;
            const uint8_t stype = info & 0xf;
            // Leaves out undefined symbols (section index 0) and those that stand for a section
            // (type 3) or a source file (type 4).
            if (shndx == 0 || stype == 3 || stype == 4 || !nameOff)
                continue;
            const QString name = QString::fromUtf8(r.cString(strtab.offset + nameOff, strtab.offset + strtab.size));
            // ARM mapping symbols ($a, $t, $d) say nothing about entry points.
            if (name.isEmpty() || name.startsWith(QLatin1Char('$')))
                continue;
            const bool global = (info >> 4) != 0;
            // Local names may repeat: the first one is kept until a non-local symbol of that name
            // replaces it. Section index 0xfff1 marks an absolute value, which does not move with
            // the image and so gets no base.
            if (global || !img.symbols.contains(name))
                img.symbols.insert(name, (shndx == 0xfff1 ? 0 : base) + value);
        }
    }

    // Symbols, the vector table section and the ARM build attributes; then
    // the entry, and for an M-profile core the reset handler and stack.
    bool readSections()
    {
        const Shdr *names = shstrndx < shdrs.size() ? &shdrs[shstrndx] : nullptr;
        auto sectionName = [&](const Shdr &s) {
            return names ? r.cString(names->offset + s.name, names->offset + names->size) : QByteArray();
        };
        bool mProfile = false;
        int cpuArch = -1;
        QByteArray cpuName;
        // The highest address stands for "no section named the table".
        uint64_t vectorTable = UINT64_MAX;
        for (const Shdr &s : shdrs) {
            if (s.type == SHT_SYMTAB || s.type == SHT_DYNSYM)
                readSymbols(s);
            else if (machine == EM_ARM && s.type == SHT_ARM_ATTRIBUTES)
                readArmAttributes(r, s, mProfile, cpuArch, cpuName);
            const QByteArray n = sectionName(s);
            if (n == ".isr_vector" || n == ".vectors" || n == ".vector_table" || n == ".isr_vectors")
                vectorTable = base + s.addr;
        }
        img.entry = base + entry;
        if (img.arch != ProgramImage::Arch::Arm)
            return true;
        // Bit 0 of an ARM entry address selects Thumb state and is not part of the address, so it
        // is noted and then cleared.
        img.entryThumb = (img.entry & 1) != 0;
        img.entry &= ~1ull;
        // The attributes decide first; the first words of the image are examined only when these
        // name no M profile. Both ways leave the reason in profileRule.
        if (mProfile)
            img.profileRule = QStringLiteral("its build attributes name an M-profile core");
        else if (looksLikeVectorTable())
            mProfile = true;
        img.mProfile = mProfile;
        if (!mProfile)
            return true;
        img.os = ProgramImage::Os::BareMetal;
        img.entryThumb = true;
        img.cpuModel = cortexModel(cpuArch, cpuName);
        // The vector table (initial stack, then reset handler) is where the
        // core looks for it at reset, unless a section names it.
        if (vectorTable == UINT64_MAX)
            for (const ProgramImage::Segment &s : img.segments)
                vectorTable = std::min(vectorTable, s.address);
        ProgramImage::Segment *seg = segmentAt(vectorTable, 8);
        // Both words must come from the file's bytes, since data may end before the segment's
        // memory does.
        if (seg && qsizetype(vectorTable - seg->address + 8) <= seg->data.size()) {
            uint32_t sp = 0, reset = 0;
            memcpy(&sp, seg->data.constData() + (vectorTable - seg->address), 4);
            memcpy(&reset, seg->data.constData() + (vectorTable - seg->address) + 4, 4);
            ProgramImage::Segment *code = segmentAt(reset & ~1u, 2);
            // The table is used only if its reset address lies in executable memory and its stack
            // value is non-zero and a multiple of 4. Words 0x20005000 and 0x08000041 then give
            // that stack, entry 0x08000040 and Thumb state. Otherwise the ELF entry stays, in
            // Thumb state, and no initial stack is set.
            if (code && (code->prot & ProgramImage::Exec) && sp && !(sp & 3)) {
                img.hasInitialSp = true;
                img.initialSp = sp;
                img.entry = reset & ~1u;
                // A reset address without the Thumb bit faults on the core
                // at its first instruction; so it does here.
                img.entryThumb = (reset & 1) != 0;
            }
        }
        return true;
    }

    // Whatever its attributes say (no .cpu given, or an A-profile default),
    // an image for no OS whose lowest words are an initial stack pointer in
    // SRAM and a Thumb reset address inside its code, and whose entry is the
    // vector table or that reset address, is firmware for an M-profile core,
    // not an ARM Linux program.
    bool looksLikeVectorTable()
    {
        // Byte 7 of the file names the operating system ABI; a non-zero value means the file was
        // not built for bare metal.
        uint8_t osAbi = 0;
        if (!r.u8(7, osAbi) || osAbi != 0)
            return false;
        // lowest was rounded down to a page, so the first segment may start above this address;
        // off is then 0 and the segment's own first bytes are the candidate table.
        const uint64_t at = base + lowest;
        ProgramImage::Segment *seg = nullptr;
        for (ProgramImage::Segment &s : img.segments)
            if (!seg || s.address < seg->address)
                seg = &s;
        if (!seg || seg->data.size() < 8 + qsizetype(seg->address - std::min(seg->address, at)))
            return false;
        const qsizetype off = qsizetype(seg->address > at ? 0 : at - seg->address);
        uint32_t sp = 0, reset = 0;
        memcpy(&sp, seg->data.constData() + off, 4);
        memcpy(&reset, seg->data.constData() + off + 4, 4);
        ProgramImage::Segment *code = segmentAt(reset & ~1u, 2);
        // The stack grows down from its initial value, so that value is the end of the memory:
        // 0x40000000 is allowed as the end of the SRAM region, while 0x20000000 would leave no
        // room.
        const bool stackInSram = sp > 0x20000000u && sp <= 0x40000000u && !(sp & 3);
        // Compared without the Thumb bit, because the ELF entry may carry it while the table
        // address does not.
        const uint64_t start = (base + entry) & ~1ull;
        const uint64_t table = seg->address + uint64_t(off);
        if (!stackInSram || !(reset & 1) || !code || !(code->prot & ProgramImage::Exec) ||
            (start != (reset & ~1u) && start != table))
            return false;
        img.profileRule =
            QStringLiteral("its first words are a vector table (stack 0x%1, reset 0x%2) and its entry "
                           "is %3")
                .arg(sp, 0, 16)
                .arg(reset, 0, 16)
                .arg(start == table ? QStringLiteral("the vector table") : QStringLiteral("the reset handler"));
        return true;
    }

    // Where the program headers lie in memory, for the auxiliary vector.
    void locateProgramHeaders()
    {
        // A PT_PHDR entry gives the address directly. Otherwise the segment whose file bytes
        // include phoff does: with phoff 64, a segment at offset 0 and vaddr 0, and base 0x400000,
        // the headers are at 0x400040.
        for (const Phdr &h : phdrs)
            if (h.type == PT_PHDR)
                img.phdrAddress = base + h.vaddr;
        if (!img.phdrAddress)
            for (const Phdr &h : phdrs)
                if (h.type == PT_LOAD && phoff >= h.offset && phoff - h.offset < h.filesz)
                    img.phdrAddress = base + h.vaddr + (phoff - h.offset);
        img.phdrCount = phnum;
        img.phdrEntrySize = phentsize;
    }
};

} // namespace

bool ElfLoader::isElf(const QByteArray &file)
{
    // The literal is split because E is a hexadecimal digit: in one piece, the escape would
    // swallow it.
    return file.startsWith("\x7f"
                           "ELF");
}

// The steps fill img as they go, so after a false return it may be partly filled and must not be
// run. The || chain stops at the first failure, which keeps that step's message in error.
bool ElfLoader::load(const QByteArray &file, ProgramImage &img, QString &error)
{
    if (!isElf(file)) {
        error = QStringLiteral("not a valid ELF file");
        return false;
    }
    ElfReader elf(file, img, error);
    if (!elf.readHeader() || !elf.readProgramHeaders() || !elf.checkSegments() || !elf.placeSegments() ||
        !elf.applyDynamic() || !elf.readSectionHeaders() || !elf.readSections())
        return false;
    // Comes last and cannot fail; it needs the base set while placing the segments.
    elf.locateProgramHeaders();
    return true;
}
