#include "syscalllayer.h"

#include "guestmemory.h"
#include "reportwriter.h"

#include <QByteArray>

namespace {

constexpr int64_t kEBADF = 9, kENOMEM = 12, kEFAULT = 14, kEINVAL = 22, kENOSYS = 38;
constexpr int64_t kMacENOSYS = 78;
constexpr uint64_t kPage = 4096;
// Largest single write or read copied out of guest memory at once.
constexpr uint64_t kMaxTransfer = 1u << 20;

uint64_t pageUp(uint64_t v)
{
    return (v + kPage - 1) & ~(kPage - 1);
}

} // namespace

SyscallLayer::SyscallLayer(uc_engine *uc, const ProgramImage &image, GuestMemory &memory, ReportWriter &out)
    : m_uc(uc), m_image(image), m_memory(memory), m_out(out)
{
}

void SyscallLayer::setMemoryAreas(uint64_t brkStart, uint64_t mmapBase, uint64_t mmapLimit)
{
    m_brkStart = m_brk = pageUp(brkStart);
    m_memory.setAreas(m_brkStart, mmapBase, mmapLimit);
}

SyscallLayer::Op SyscallLayer::linuxOp(uint64_t n) const
{
    switch (m_image.arch) {
    case ProgramImage::Arch::AArch64:
    case ProgramImage::Arch::RiscV32:
    case ProgramImage::Arch::RiscV64:
        switch (n) {
        case 63:
            return Op::Read;
        case 64:
            return Op::Write;
        case 93:
            return Op::Exit;
        case 94:
            return Op::ExitGroup;
        case 214:
            return Op::Brk;
        case 215:
            return Op::Munmap;
        case 222:
            return Op::Mmap;
        }
        break;
    case ProgramImage::Arch::Arm:
        switch (n) {
        case 1:
            return Op::Exit;
        case 3:
            return Op::Read;
        case 4:
            return Op::Write;
        case 45:
            return Op::Brk;
        case 91:
            return Op::Munmap;
        case 192:
            return Op::Mmap; // mmap2
        case 248:
            return Op::ExitGroup;
        }
        break;
    case ProgramImage::Arch::X86_64:
        switch (n) {
        case 0:
            return Op::Read;
        case 1:
            return Op::Write;
        case 9:
            return Op::Mmap;
        case 11:
            return Op::Munmap;
        case 12:
            return Op::Brk;
        case 60:
            return Op::Exit;
        case 231:
            return Op::ExitGroup;
        }
        break;
    }
    return Op::Unknown;
}

int64_t SyscallLayer::linuxCall(uint64_t number, const uint64_t a[6])
{
    switch (linuxOp(number)) {
    case Op::Read:
        return read(a[0], a[1], a[2]);
    case Op::Write:
        return write(a[0], a[1], a[2]);
    case Op::Exit:
    case Op::ExitGroup:
        requestExit(int(a[0] & 0xff));
        return 0;
    case Op::Brk:
        return brk(a[0]);
    case Op::Mmap:
        return mmap(a[0], a[1], a[3], a[4], false);
    case Op::Munmap:
        return munmap(a[0], a[1]);
    case Op::Unknown:
        break;
    }
    unsupported(QStringLiteral("system call %1").arg(number));
    return -kENOSYS;
}

uint64_t SyscallLayer::macCall(uint64_t number, const uint64_t a[6], bool &failed)
{
    int64_t r = 0;
    switch (number) {
    case 1:
        requestExit(int(a[0] & 0xff));
        r = 0;
        break;
    case 3:
        r = read(a[0], a[1], a[2]);
        break;
    case 4:
        r = write(a[0], a[1], a[2]);
        break;
    case 73:
        r = munmap(a[0], a[1]);
        break;
    case 197:
        r = mmap(a[0], a[1], a[3], a[4], true);
        break;
    default:
        unsupported(QStringLiteral("macOS system call %1").arg(number));
        failed = true;
        return uint64_t(kMacENOSYS);
    }
    // BSD convention: a positive errno with the carry flag set.
    failed = r < 0 && r > -4096;
    return failed ? uint64_t(-r) : uint64_t(r);
}

uint64_t SyscallLayer::wordAt(uint64_t addr, bool &ok) const
{
    uint64_t v = 0;
    ok = uc_mem_read(m_uc, addr, &v, m_image.is64Bit() ? 8 : 4) == UC_ERR_OK;
    return v;
}

uint64_t SyscallLayer::semihosting(uint64_t op, uint64_t param)
{
    constexpr uint64_t kApplicationExit = 0x20026;
    bool ok = true;
    const uint64_t w = m_image.is64Bit() ? 8 : 4;
    switch (op) {
    case 0x03: { // SYS_WRITEC
        char c = 0;
        if (uc_mem_read(m_uc, param, &c, 1) == UC_ERR_OK)
            m_out.programOutput(&c, 1);
        return 0;
    }
    case 0x04: { // SYS_WRITE0
        QByteArray text;
        char c = 0;
        while (text.size() < qsizetype(kMaxTransfer) &&
               uc_mem_read(m_uc, param + uint64_t(text.size()), &c, 1) == UC_ERR_OK && c)
            text.append(c);
        m_out.programOutput(text.constData(), text.size());
        return 0;
    }
    case 0x05: { // SYS_WRITE: handle, buffer, length; returns the bytes not written
        const uint64_t fd = wordAt(param, ok);
        const uint64_t buf = ok ? wordAt(param + w, ok) : 0;
        const uint64_t len = ok ? wordAt(param + 2 * w, ok) : 0;
        if (!ok)
            return uint64_t(-1);
        // Handles of ":tt" opened by C libraries are small numbers: all go to the terminal.
        const int64_t n = write(fd <= 2 ? 1 : fd, buf, len);
        return n < 0 ? len : len - uint64_t(n);
    }
    case 0x18: { // SYS_EXIT: the reason in the register (32-bit) or a block of reason and code (64-bit)
        uint64_t reason = param, code = 0;
        if (m_image.is64Bit()) {
            reason = wordAt(param, ok);
            code = ok ? wordAt(param + w, ok) : 1;
        }
        requestExit(reason == kApplicationExit ? int(code & 0xff) : 1);
        return 0;
    }
    case 0x20: { // SYS_EXIT_EXTENDED: block of reason and code
        const uint64_t reason = wordAt(param, ok);
        const uint64_t code = ok ? wordAt(param + w, ok) : 1;
        requestExit(ok && reason == kApplicationExit ? int(code & 0xff) : 1);
        return 0;
    }
    default:
        unsupported(QStringLiteral("semihosting operation 0x%1").arg(op, 0, 16));
        return uint64_t(-1);
    }
}

int64_t SyscallLayer::write(uint64_t fd, uint64_t buf, uint64_t len)
{
    if (fd != 1 && fd != 2)
        return -kEBADF;
    len = std::min(len, kMaxTransfer);
    QByteArray data(qsizetype(len), Qt::Uninitialized);
    if (len && uc_mem_read(m_uc, buf, data.data(), len) != UC_ERR_OK)
        return -kEFAULT;
    m_out.programOutput(data.constData(), data.size());
    return int64_t(len);
}

int64_t SyscallLayer::read(uint64_t fd, uint64_t, uint64_t)
{
    // Standard input is empty: end of file at once.
    return fd == 0 ? 0 : -kEBADF;
}

int64_t SyscallLayer::brk(uint64_t addr)
{
    // The kernel's answer to a refused move is the unchanged break.
    if (addr < m_brkStart || addr - m_brkStart > m_memory.limit() || !m_memory.setHeapEnd(addr))
        return int64_t(m_brk);
    m_brk = addr;
    return int64_t(m_brk);
}

int64_t SyscallLayer::mmap(uint64_t addr, uint64_t len, uint64_t flags, uint64_t fd, bool mac)
{
    const uint64_t anon = mac ? 0x1000 : 0x20;
    const uint64_t fixed = 0x10;
    if (!(flags & anon)) {
        unsupported(QStringLiteral("mmap of a file"));
        return mac ? -kMacENOSYS : -kENOSYS;
    }
    if (mac && int32_t(fd) != -1)
        return -kEINVAL;
    if (len == 0 || len > (1ull << 32))
        return -kEINVAL;
    const uint64_t size = pageUp(len);
    uint64_t at = 0;
    if (flags & fixed) {
        if ((addr & (kPage - 1)) || addr + size < addr)
            return -kEINVAL;
        at = addr;
        // A fixed mapping replaces what the program mapped there before.
        if (m_memory.ownsAny(at, size) && !m_memory.unmap(at, size))
            return -kENOMEM;
    } else {
        at = m_memory.findFree(size);
        if (!at)
            return -kENOMEM;
    }
    if (!m_memory.map(at, size, UC_PROT_READ | UC_PROT_WRITE))
        return -kENOMEM;
    return int64_t(at);
}

int64_t SyscallLayer::munmap(uint64_t addr, uint64_t len)
{
    if ((addr & (kPage - 1)) || len == 0 || addr + pageUp(len) < addr)
        return -kEINVAL;
    // Unmapping what is not mapped is not an error for the kernel either.
    return m_memory.unmap(addr, pageUp(len)) ? 0 : -kENOMEM;
}

void SyscallLayer::requestExit(int code)
{
    m_exit = true;
    m_exitCode = code;
    uc_emu_stop(m_uc);
}

void SyscallLayer::unsupported(const QString &what)
{
    if (m_namedFull || m_named.contains(what))
        return;
    if (m_named.size() >= kMaxNamed) {
        // A program that tries a new number each time must not grow this set.
        m_namedFull = true;
        m_out.note(QStringLiteral("further unsupported calls are not named"));
        return;
    }
    m_named.insert(what);
    m_out.note(QStringLiteral("%1 is not supported: it returns ENOSYS").arg(what));
}
