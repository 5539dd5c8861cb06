/*
 * Turns a Mach-O executable held in memory into a ProgramImage, or refuses it with a message in
 * error. A universal file is first cut down to one slice, which then takes the same path as a thin
 * file. MachOReader does that work in a fixed order: the header sets the architecture, the load
 * commands collect segments and table offsets, and the symbol, fixup and entry steps use what was
 * collected. Chained fixups are written into the image's segment bytes, so the segments must be in
 * place before them. On failure the image may be left partly filled.
 */
#include "macholoader.h"

#include "programfilereader.h"

#include <QDeadlineTimer>

#include <cstring>
#include <set>

namespace {

constexpr uint32_t MH_MAGIC_64 = 0xfeedfacf, MH_MAGIC = 0xfeedface, FAT_MAGIC = 0xcafebabe, FAT_MAGIC_64 = 0xcafebabf;
constexpr uint32_t CPU_ARM64 = 0x0100000c, CPU_X86_64 = 0x01000007;
constexpr uint32_t MH_EXECUTE = 2;
constexpr uint32_t LC_SYMTAB = 0x2, LC_UNIXTHREAD = 0x5, LC_SEGMENT_64 = 0x19, LC_MAIN = 0x80000028,
                   LC_DYLD_CHAINED_FIXUPS = 0x80000034;
constexpr uint16_t DYLD_CHAINED_PTR_64 = 2, DYLD_CHAINED_PTR_64_OFFSET = 6;
// Bounds each accessible segment by itself and then the sum of them all.
constexpr uint64_t kMaxImageBytes = 1ull << 30;
constexpr size_t kMaxSegments = 128;
constexpr uint64_t kPageMask = 0xfff;

// A file shorter than four bytes leaves m at 0, which matches none of the magics. Universal
// headers are stored big-endian, whereas the thin files handled here are little-endian, hence the
// two magic helpers.
uint32_t beMagic(const QByteArray &f)
{
    uint32_t m = 0;
    ProgramFileReader(f, true).u32(0, m);
    return m;
}

// Rebases the pointers that the linker stored as chains (the default of
// recent Apple linkers): no dyld will do it. The image stays at its preferred
// address, so a rebase only decodes the target. A bind needs a library.
bool applyChainedFixups(const ProgramFileReader &r, uint64_t off, uint64_t size, uint64_t base, ProgramImage &img,
                        const QDeadlineTimer &deadline, QString &error)
{
    uint32_t version = 0, startsOffset = 0, importsCount = 0;
    if (!r.has(off, size) || !r.u32(off, version) || !r.u32(off + 4, startsOffset) || !r.u32(off + 16, importsCount)) {
        error = QStringLiteral("malformed chained fixups");
        return false;
    }
    const uint64_t end = off + size;
    const uint64_t starts = off + startsOffset;
    uint32_t segCount = 0;
    if (version != 0 || starts + 4 > end || !r.u32(starts, segCount) || segCount > 64) {
        error = QStringLiteral("malformed chained fixups");
        return false;
    }
    std::set<uint64_t> visited;
    // Searches the bytes that came from the file, not the zero-filled rest of a segment, and needs
    // all 8 bytes of the pointer inside them. The returned address lies in the image's own data,
    // so a rebase written through it changes what gets loaded and not the input file.
    auto pointerAt = [&img](uint64_t address) -> char * {
        for (ProgramImage::Segment &s : img.segments)
            if (address >= s.address && address - s.address + 8 <= uint64_t(s.data.size()))
                return s.data.data() + (address - s.address);
        return nullptr;
    };
    for (uint32_t i = 0; i < segCount; ++i) {
        uint32_t infoOffset = 0;
        if (!r.u32(starts + 4 + 4 * uint64_t(i), infoOffset)) {
            error = QStringLiteral("malformed chained fixups");
            return false;
        }
        // A zero offset marks a segment that has no pointers to rebase.
        if (!infoOffset)
            continue;
        const uint64_t seg = starts + infoOffset;
        uint16_t pageSize = 0, format = 0, pageCount = 0;
        uint64_t segmentOffset = 0;
        // The fixed part of a segment's entry is 22 bytes, followed by one 16-bit chain start per
        // page. Checking the whole array here is what allows the page loop to ignore the result of
        // its u16 read.
        if (seg + 22 > end || !r.u16(seg + 4, pageSize) || !r.u16(seg + 6, format) || !r.u64(seg + 8, segmentOffset) ||
            !r.u16(seg + 20, pageCount) || seg + 22 + 2 * uint64_t(pageCount) > end) {
            error = QStringLiteral("malformed chained fixups");
            return false;
        }
        if (format != DYLD_CHAINED_PTR_64 && format != DYLD_CHAINED_PTR_64_OFFSET) {
            error = QStringLiteral("chained fixups in pointer format %1 are not supported").arg(format);
            return false;
        }
        // Only the page sizes the Apple loader knows; a size of 0 would
        // make every page the same page.
        if (pageSize != 0x1000 && pageSize != 0x4000) {
            error = QStringLiteral("malformed chained fixups (page size %1)").arg(pageSize);
            return false;
        }
        for (uint16_t page = 0; page < pageCount; ++page) {
            uint16_t start = 0;
            r.u16(seg + 22 + 2 * uint64_t(page), start);
            // 0xffff marks a page without a chain. In other values the top bit would mean a list
            // of several starts, which is refused below along with a start outside the page.
            if (start == 0xffff)
                continue;
            if ((start & 0x8000) || start >= pageSize) {
                error = QStringLiteral("malformed chained fixups");
                return false;
            }
            const uint64_t pageStart = base + segmentOffset + uint64_t(page) * pageSize;
            // Each page is walked once, whatever the segment entries say, so
            // the work stays bounded by the program's size.
            if (!visited.insert(pageStart).second)
                continue;
            // Reads the clock once per 64 newly visited pages, which keeps the check cheap next to
            // the work it limits.
            if ((visited.size() & 63) == 0 && deadline.hasExpired()) {
                error = QStringLiteral("loading the program took longer than the time limit");
                return false;
            }
            uint64_t at = pageStart + start;
            // A chain only moves forward and never leaves its page.
            for (;;) {
                char *p = pointerAt(at);
                if (!p) {
                    error = QStringLiteral("chained fixup outside the program");
                    return false;
                }
                uint64_t raw = 0;
                memcpy(&raw, p, 8);
                // The top bit tells a bind from a rebase. A bind names an imported symbol, and its
                // value could only come from a library.
                if (raw >> 63) {
                    error = QStringLiteral("dynamically linked program (it binds imported symbols)");
                    return false;
                }
                // The low 36 bits hold the target, the next 8 the pointer's top byte, and the 12
                // bits from bit 51 the distance to the next pointer in units of 4 bytes. With
                // format 6 and base 0x100000000, raw 0x0010000000003f50 gives target 0x3f50 and
                // next 2: the stored value is 0x100003f50 and the chain goes on 8 bytes further.
                // In format 2 the target is already an address, so base is not added.
                const uint64_t target = raw & ((1ull << 36) - 1);
                const uint64_t high8 = (raw >> 36) & 0xff;
                const uint64_t value = (high8 << 56) | (format == DYLD_CHAINED_PTR_64_OFFSET ? base + target : target);
                memcpy(p, &value, 8);
                // Taken from raw because the link in memory has just been overwritten by the
                // rebased pointer. Each step adds at least 4 bytes, so together with the page
                // check below the loop must end.
                const uint64_t next = (raw >> 51) & 0xfff;
                if (!next)
                    break;
                at += next * 4;
                if (at + 8 > pageStart + pageSize) {
                    error = QStringLiteral("malformed chained fixups (a chain leaves its page)");
                    return false;
                }
            }
        }
    }
    // Imports are refused even when no chain contained a bind.
    if (importsCount) {
        error = QStringLiteral("dynamically linked program (it imports %1 symbols)").arg(importsCount);
        return false;
    }
    return true;
}

uint32_t leMagic(const QByteArray &f)
{
    uint32_t m = 0;
    ProgramFileReader(f).u32(0, m);
    return m;
}

// One thin Mach-O file being read: each step fills the image or says why
// the file cannot run.
struct MachOReader
{
    // Kept for each segment command, including those without access that img.segments leaves out,
    // because fixups and the entry point need the file offsets to work out addresses.
    struct Seg
    {
        uint64_t vmaddr, vmsize, fileoff, filesize;
    };

    // The reader holds a reference to the file's bytes, not a copy, so the QByteArray given to the
    // constructor must outlive this object.
    const ProgramFileReader r;
    ProgramImage &img;
    QString &error;
    uint32_t ncmds = 0, sizeofcmds = 0;
    std::vector<Seg> segs;
    uint64_t mainOffset = 0, threadPc = 0;
    bool haveMain = false, haveThread = false;
    // These stay 0 when there is no symbol table command, and readSymbols then has nothing to loop
    // over.
    uint32_t symoff = 0, nsyms = 0, stroff = 0, strsize = 0;
    uint32_t fixupsOff = 0, fixupsSize = 0;
    bool haveFixups = false;

    MachOReader(const QByteArray &file, ProgramImage &image, QString &err) : r(file), img(image), error(err) {}

    bool fail(const QString &why)
    {
        error = why;
        return false;
    }

    // Must run before the load commands: it supplies their count and total size, and the
    // architecture that decides where a thread command keeps its program counter.
    bool readHeader()
    {
        uint32_t magic = 0, cpu = 0, filetype = 0;
        if (!r.u32(0, magic) || !r.u32(4, cpu) || !r.u32(12, filetype) || !r.u32(16, ncmds) || !r.u32(20, sizeofcmds))
            return fail(QStringLiteral("truncated Mach-O header"));
        if (magic == MH_MAGIC)
            return fail(QStringLiteral("32-bit Mach-O programs are not supported"));
        if (magic != MH_MAGIC_64)
            return fail(QStringLiteral("not a valid Mach-O file"));
        if (cpu == CPU_ARM64)
            img.arch = ProgramImage::Arch::AArch64;
        else if (cpu == CPU_X86_64)
            img.arch = ProgramImage::Arch::X86_64;
        else
            return fail(QStringLiteral("unknown or unsupported machine (Mach-O CPU type 0x%1)").arg(cpu, 0, 16));
        if (filetype != MH_EXECUTE)
            return fail(QStringLiteral("this Mach-O file is not an executable (file type %1)").arg(filetype));
        img.format = QStringLiteral("Mach-O");
        img.os = ProgramImage::Os::MacOS;
        return true;
    }

    // p is the start of the command and 72 the size of its fixed part. Size and file range are
    // checked just for segments with some access, since a no-access one is not loaded and may span
    // far more than the image limit.
    bool readSegment(uint64_t p, uint32_t size, uint64_t &total)
    {
        uint64_t vmaddr = 0, vmsize = 0, fileoff = 0, filesize = 0;
        uint32_t initprot = 0;
        if (size < 72 || !r.u64(p + 24, vmaddr) || !r.u64(p + 32, vmsize) || !r.u64(p + 40, fileoff) ||
            !r.u64(p + 48, filesize) || !r.u32(p + 60, initprot))
            return fail(QStringLiteral("malformed Mach-O segment"));
        if (initprot != 0 && (filesize > vmsize || !r.has(fileoff, filesize) || vmsize > kMaxImageBytes))
            return fail(QStringLiteral("malformed Mach-O segment"));
        // The end, rounded up to a page, must not wrap around.
        if (initprot != 0 && vmsize && (vmaddr + vmsize < vmaddr || vmaddr + vmsize - 1 > UINT64_MAX - kPageMask))
            return fail(QStringLiteral("a Mach-O segment ends past the end of the address space"));
        if (segs.size() >= kMaxSegments)
            return fail(QStringLiteral("the Mach-O file has too many segments (at most %1)").arg(kMaxSegments));
        segs.push_back({vmaddr, vmsize, fileoff, filesize});
        // __PAGEZERO (no access) stays unmapped so that null pointers fault.
        if (initprot != 0 && vmsize) {
            total += vmsize;
            ProgramImage::Segment s;
            s.address = vmaddr;
            s.memSize = vmsize;
            s.data = r.slice(fileoff, filesize);
            // The low three bits of a Mach-O protection have the same values as ProgramImage::Prot
            // (read 1, write 2, execute 4), so no translation is needed.
            s.prot = int(initprot & 7);
            img.segments.push_back(s);
        }
        return true;
    }

    bool readLoadCommands()
    {
        uint64_t total = 0;
        // Commands start right after the 32-byte 64-bit header.
        uint64_t p = 32;
        const uint64_t cmdsEnd = 32 + uint64_t(sizeofcmds);
        for (uint32_t i = 0; i < ncmds; ++i) {
            uint32_t cmd = 0, size = 0;
            // A size under 8 could not hold the command's own two fields, and a size of 0 would
            // keep p on the same command.
            if (!r.u32(p, cmd) || !r.u32(p + 4, size) || size < 8 || p + size > cmdsEnd || !r.has(p, size))
                return fail(QStringLiteral("malformed Mach-O load commands"));
            if (cmd == LC_SEGMENT_64) {
                if (!readSegment(p, size, total))
                    return false;
            } else if (cmd == LC_MAIN) {
                haveMain = size >= 24 && r.u64(p + 8, mainOffset);
            } else if (cmd == LC_UNIXTHREAD) {
                // The registers follow 16 bytes of command, size, flavor and count. On arm64 32
                // eight-byte registers precede the pc, putting it at 272; on x86_64 16 precede
                // rip, putting it at 144.
                const uint64_t pcAt = img.arch == ProgramImage::Arch::AArch64 ? 16 + 32 * 8 : 16 + 16 * 8;
                haveThread = size >= pcAt + 8 && r.u64(p + pcAt, threadPc);
            } else if (cmd == LC_DYLD_CHAINED_FIXUPS && size >= 16) {
                haveFixups = r.u32(p + 8, fixupsOff) && r.u32(p + 12, fixupsSize);
            } else if (cmd == LC_SYMTAB && size >= 24) {
                r.u32(p + 8, symoff);
                r.u32(p + 12, nsyms);
                r.u32(p + 16, stroff);
                r.u32(p + 20, strsize);
            }
            p += size;
        }
        if (total > kMaxImageBytes)
            return fail(QStringLiteral("the program's segments are too large"));
        if (img.segments.empty())
            return fail(QStringLiteral("the Mach-O file has no loadable segment"));
        return true;
    }

    // Entries are 16 bytes each. A table that runs past the end of the file just ends the loop,
    // keeping the symbols read so far, whereas an undefined external symbol refuses the program.
    bool readSymbols()
    {
        for (uint32_t i = 0; i < nsyms; ++i) {
            const uint64_t s = uint64_t(symoff) + uint64_t(i) * 16;
            uint32_t strx = 0;
            uint8_t type = 0;
            uint64_t value = 0;
            if (!r.u32(s, strx) || !r.u8(s + 4, type) || !r.u64(s + 8, value))
                break;
            if (type & 0xe0) // debugging entries
                continue;
            const QByteArray name = r.cString(uint64_t(stroff) + strx, uint64_t(stroff) + strsize);
            if ((type & 0x0e) == 0 && (type & 0x01))
                return fail(QStringLiteral("dynamically linked program (it imports %1)").arg(QString::fromUtf8(name)));
            // Keeps symbols defined in a section. An external one replaces an earlier entry of the
            // same name, while a local one is added just when the name is still free.
            if ((type & 0x0e) == 0x0e && !name.isEmpty()) {
                const QString n = QString::fromUtf8(name);
                if ((type & 0x01) || !img.symbols.contains(n))
                    img.symbols.insert(n, value);
            }
        }
        return true;
    }

    // Needs both segs, to find the base, and the filled img.segments, which it patches. No fixup
    // command, or an empty one, counts as success.
    bool applyFixups(const QDeadlineTimer &deadline)
    {
        if (!haveFixups || !fixupsSize)
            return true;
        // Offsets in chains count from the Mach header, which __TEXT maps.
        uint64_t base = 0;
        for (const Seg &s : segs)
            if (s.fileoff == 0 && s.filesize)
                base = s.vmaddr;
        return applyChainedFixups(r, fixupsOff, fixupsSize, base, img, deadline, error);
    }

    // LC_MAIN gives a file offset, which has to be mapped through the segment holding it: offset
    // 0x3f50 in a segment with fileoff 0 and vmaddr 0x100000000 gives entry 0x100003f50. It takes
    // precedence over a thread command, whose pc is already an address and is used as it stands.
    bool findEntry()
    {
        if (haveMain) {
            for (const Seg &s : segs)
                if (mainOffset >= s.fileoff && mainOffset - s.fileoff < s.filesize) {
                    img.entry = s.vmaddr + (mainOffset - s.fileoff);
                    img.entryIsFunction = true;
                    return true;
                }
            return fail(QStringLiteral("the Mach-O entry point lies outside the program"));
        }
        if (haveThread) {
            img.entry = threadPc;
            return true;
        }
        return fail(QStringLiteral("the Mach-O file has no entry point"));
    }
};

} // namespace

// Looks at the first four bytes alone, so load can still refuse the file. 32-bit files are
// accepted here so that readHeader can name that as the reason.
bool MachOLoader::isMachO(const QByteArray &file)
{
    const uint32_t le = leMagic(file), be = beMagic(file);
    return le == MH_MAGIC_64 || le == MH_MAGIC || be == FAT_MAGIC || be == FAT_MAGIC_64;
}

bool MachOLoader::load(const QByteArray &file, ProgramImage &img, const QDeadlineTimer &deadline, QString &error)
{
    const uint32_t be = beMagic(file);
    if (be != FAT_MAGIC && be != FAT_MAGIC_64)
        return loadThin(file, img, deadline, error);

    const ProgramFileReader r(file, true);
    const bool fat64 = be == FAT_MAGIC_64;
    uint32_t count = 0;
    if (!r.u32(4, count) || count == 0 || count > 64) {
        error = QStringLiteral("malformed universal Mach-O header");
        return false;
    }
    // arm64 is the system's main target, so its slice wins over x86_64.
    uint64_t best = 0, bestSize = 0;
    int bestRank = 0;
    // Size of one slice entry: the 64-bit form has wider offset and size fields.
    const uint64_t entSize = fat64 ? 32 : 20;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t p = 8 + i * entSize;
        uint32_t cpu = 0;
        uint64_t off = 0, size = 0;
        bool ok = r.u32(p, cpu);
        if (fat64) {
            ok = ok && r.u64(p + 8, off) && r.u64(p + 16, size);
        } else {
            uint32_t o32 = 0, s32 = 0;
            ok = ok && r.u32(p + 8, o32) && r.u32(p + 12, s32);
            off = o32;
            size = s32;
        }
        if (!ok) {
            error = QStringLiteral("malformed universal Mach-O header");
            return false;
        }
        const int rank = cpu == CPU_ARM64 ? 2 : cpu == CPU_X86_64 ? 1 : 0;
        // A slice that reaches outside the file is passed over, so a lower-ranked one can still be
        // used. The strict comparison keeps the first of several slices of equal rank.
        if (rank > bestRank && r.has(off, size)) {
            bestRank = rank;
            best = off;
            bestSize = size;
        }
    }
    if (!bestRank) {
        error = QStringLiteral("the universal file has no arm64 or x86_64 slice");
        return false;
    }
    // Offsets inside a slice count from its own start, so the cut-out bytes can be read like a
    // thin file. A universal file nested in the slice fails the magic check in readHeader.
    return loadThin(r.slice(best, bestSize), img, deadline, error);
}

bool MachOLoader::loadThin(const QByteArray &file, ProgramImage &img, const QDeadlineTimer &deadline, QString &error)
{
    MachOReader macho(file, img, error);
    // The order matters, as each step relies on fields set by earlier ones. The first failure
    // stops the rest, so error keeps that step's message.
    return macho.readHeader() && macho.readLoadCommands() && macho.readSymbols() && macho.applyFixups(deadline) &&
           macho.findEntry();
}
