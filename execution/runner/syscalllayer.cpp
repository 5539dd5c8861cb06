/*
 * Carries out the system calls and semihosting requests of an emulated program against the host.
 * linuxCall and macCall turn a number into an Op through a table, and both hand it to call, which
 * returns a result or a negative errno; semihosting has its own numbers but shares write and
 * requestExit. Descriptors and paths go to GuestFiles, mappings to GuestMemory, and output and
 * notes to ReportWriter. Sleeps do not wait: they add to m_sleptNs, which the clock calls add to
 * the host's time. setMemoryAreas has to run before the program moves its break or maps memory,
 * since brk measures from the start set there.
 */
#include "syscalllayer.h"

#include "guestfiles.h"
#include "guestmemory.h"
#include "reportwriter.h"
#include "signaldelivery.h"

#include <QByteArray>
#include <QDir>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Kept positive and negated where returned, so that call can use the Linux convention of a
// negative errno for both systems.
constexpr int64_t kEBADF = 9, kENOMEM = 12, kEFAULT = 14, kEINVAL = 22, kENOSYS = 38;
// macOS has its own number for this error, so macCall and mmap cannot use kENOSYS for a macOS
// program.
constexpr int64_t kMacENOSYS = 78;
constexpr uint64_t kPage = 4096;
// Largest single write or read copied out of guest memory at once.
constexpr uint64_t kMaxTransfer = 1u << 20;

// Rounds up to a whole page by adding 4095 and clearing the low 12 bits: 1 becomes 4096, 4096
// stays 4096, 4097 becomes 8192 and 0 stays 0.
uint64_t pageUp(uint64_t v)
{
    return (v + kPage - 1) & ~(kPage - 1);
}

} // namespace

// GuestFiles is given the host's current folder as it is at construction; this is the working
// folder that guest paths are judged against.
SyscallLayer::SyscallLayer(uc_engine *uc, const ProgramImage &image, GuestMemory &memory, ReportWriter &out)
    : m_uc(uc), m_image(image), m_memory(memory), m_out(out), m_files(std::make_unique<GuestFiles>(QDir::currentPath()))
{
}

void SyscallLayer::setStopCheck(std::function<bool()> check)
{
    m_files->setStopCheck(std::move(check));
}

QByteArray SyscallLayer::inputRead() const
{
    return m_files->inputRead();
}

void SyscallLayer::replayInput(const QByteArray &input)
{
    m_files->replayInput(input);
}

// The heap starts empty: break and heap start are the same rounded address. GuestMemory gets that
// rounded value too, so both sides agree on where the heap begins.
void SyscallLayer::setMemoryAreas(uint64_t brkStart, uint64_t mmapBase, uint64_t mmapLimit)
{
    m_brkStart = m_brk = pageUp(brkStart);
    m_memory.setAreas(m_brkStart, mmapBase, mmapLimit);
}

namespace {

using Op = SyscallLayer::Op;

// Each architecture's own numbers.
const SyscallLayer::Call kGeneric[] = {
    {17, Op::Getcwd},        {23, Op::Dup},           {24, Op::Dup3},
    {35, Op::UnlinkAt},      {56, Op::OpenAt},        {57, Op::Close},
    {59, Op::Pipe2},         {62, Op::Lseek},         {63, Op::Read},
    {64, Op::Write},         {65, Op::Readv},         {66, Op::Writev},
    {79, Op::FstatAt},       {80, Op::Fstat},         {93, Op::Exit},
    {94, Op::ExitGroup},     {96, Op::SetTidAddress}, {101, Op::Nanosleep},
    {113, Op::ClockGettime}, {134, Op::Sigaction},    {135, Op::Sigprocmask},
    {160, Op::Uname},        {169, Op::Gettimeofday}, {172, Op::Getpid},
    {174, Op::Getuid},       {175, Op::Geteuid},      {176, Op::Getgid},
    {177, Op::Getegid},      {214, Op::Brk},          {215, Op::Munmap},
    {222, Op::Mmap},         {226, Op::Mprotect},     {403, Op::ClockGettime64},
    {291, Op::Statx},
};
// ARM keeps older calls that the generic table does not list, such as Open, Unlink, Pipe and Dup2
// beside their newer forms. Its Mmap entry takes the offset in pages, which call converts, and its
// Fstat entries need the stat64 layout of writeStat.
const SyscallLayer::Call kArm[] = {
    {1, Op::Exit},
    {3, Op::Read},
    {4, Op::Write},
    {5, Op::Open},
    {6, Op::Close},
    {10, Op::Unlink},
    {19, Op::Lseek},
    {20, Op::Getpid},
    {41, Op::Dup},
    {42, Op::Pipe},
    {45, Op::Brk},
    {63, Op::Dup2},
    {78, Op::Gettimeofday},
    {91, Op::Munmap},
    {122, Op::Uname},
    {125, Op::Mprotect},
    {145, Op::Readv},
    {146, Op::Writev},
    {162, Op::Nanosleep},
    {174, Op::Sigaction},
    {175, Op::Sigprocmask},
    {183, Op::Getcwd},
    {192, Op::Mmap},
    {197, Op::Fstat},
    {199, Op::Getuid},
    {200, Op::Getgid},
    {201, Op::Geteuid},
    {202, Op::Getegid},
    {248, Op::ExitGroup},
    {256, Op::SetTidAddress},
    {263, Op::ClockGettime},
    {322, Op::OpenAt},
    {327, Op::FstatAt},
    {328, Op::UnlinkAt},
    {358, Op::Dup3},
    {359, Op::Pipe2},
    {403, Op::ClockGettime64},
    {397, Op::Statx},
};
// Time appears in this table and in no other, which is why its case in call can store a plain
// 64-bit value without looking at the word size.
const SyscallLayer::Call kX86_64[] = {
    {0, Op::Read},        {1, Op::Write},        {2, Op::Open},       {3, Op::Close},           {5, Op::Fstat},
    {8, Op::Lseek},       {9, Op::Mmap},         {10, Op::Mprotect},  {11, Op::Munmap},         {12, Op::Brk},
    {13, Op::Sigaction},  {14, Op::Sigprocmask}, {19, Op::Readv},     {20, Op::Writev},         {22, Op::Pipe},
    {32, Op::Dup},        {33, Op::Dup2},        {35, Op::Nanosleep}, {39, Op::Getpid},         {60, Op::Exit},
    {63, Op::Uname},      {79, Op::Getcwd},      {87, Op::Unlink},    {96, Op::Gettimeofday},   {102, Op::Getuid},
    {104, Op::Getgid},    {107, Op::Geteuid},    {108, Op::Getegid},  {218, Op::SetTidAddress}, {228, Op::ClockGettime},
    {231, Op::ExitGroup}, {257, Op::OpenAt},     {262, Op::FstatAt},  {263, Op::UnlinkAt},      {292, Op::Dup3},
    {293, Op::Pipe2},     {201, Op::Time},       {332, Op::Statx},
};
// macOS (BSD numbers).
const SyscallLayer::Call kMac[] = {
    {1, Op::Exit},       {3, Op::Read},           {4, Op::Write},           {5, Op::Open},
    {6, Op::Close},      {10, Op::Unlink},        {20, Op::Getpid},         {24, Op::Getuid},
    {25, Op::Geteuid},   {41, Op::Dup},           {43, Op::Getegid},        {46, Op::Sigaction},
    {47, Op::Getgid},    {48, Op::Sigprocmask},   {73, Op::Munmap},         {74, Op::Mprotect},
    {90, Op::Dup2},      {116, Op::Gettimeofday}, {120, Op::Readv},         {121, Op::Writev},
    {197, Op::Mmap},     {199, Op::Lseek},        {339, Op::Fstat},         {463, Op::OpenAt},
    {472, Op::UnlinkAt}, {42, Op::Pipe},          {334, Op::SemwaitSignal},
};

// A plain scan, so the order of the entries does not matter as long as no number appears twice;
// the first match would win. The length comes from the array type, so a table can grow without any
// other change.
template <size_t N> Op find(const SyscallLayer::Call (&table)[N], uint64_t n)
{
    for (const SyscallLayer::Call &c : table)
        if (c.number == n)
            return c.op;
    return Op::Unknown;
}

// The directory descriptor that means the working folder on Linux. macOS uses -2 for it, which
// call tests separately.
constexpr int64_t kAtFdCwd = -100;

} // namespace

// Defined here and not in the class because destroying the unique_ptr needs the complete
// GuestFiles type, which guestfiles.h brings in above.
SyscallLayer::~SyscallLayer() = default;

// The same number means different calls on different architectures: 63 is Read in the generic
// table, Dup2 on ARM and Uname on x86-64. The table therefore has to follow the image's
// architecture.
SyscallLayer::Op SyscallLayer::linuxOp(uint64_t n) const
{
    switch (m_image.arch) {
    case ProgramImage::Arch::AArch64:
    case ProgramImage::Arch::RiscV32:
    case ProgramImage::Arch::RiscV64:
        return find(kGeneric, n);
    case ProgramImage::Arch::Arm:
        return find(kArm, n);
    case ProgramImage::Arch::X86_64:
        return find(kX86_64, n);
    }
    return Op::Unknown;
}

// The result goes back in the kernel's form: a negative errno such as -38 for an unknown number,
// anything else as the call defines it. An unknown call is noted in the report and the program
// runs on.
int64_t SyscallLayer::linuxCall(uint64_t number, const uint64_t a[6])
{
    const Op op = linuxOp(number);
    if (op == Op::Unknown) {
        unsupported(QStringLiteral("system call %1").arg(number));
        return -kENOSYS;
    }
    return call(op, a, false);
}

// Same work as linuxCall, but the outcome is split in two: failed tells whether the value returned
// is an errno or a result. Only -4095 to -1 counts as an error, so a large address that looks
// negative as a signed number still passes as a result.
uint64_t SyscallLayer::macCall(uint64_t number, const uint64_t a[6], bool &failed)
{
    const Op op = find(kMac, number);
    if (op == Op::Unknown) {
        unsupported(QStringLiteral("macOS system call %1").arg(number));
        failed = true;
        return uint64_t(kMacENOSYS);
    }
    int64_t r = call(op, a, true);
    // BSD convention: a positive errno with the carry flag set.
    failed = r < 0 && r > -4096;
    // Errors from the host carry Linux numbers. These two differ on macOS, 11 becoming 35 and 110
    // becoming 60; without the change the program would read them as other errors.
    if (failed && r == -EAGAIN)
        r = -35;
    if (failed && r == -ETIMEDOUT)
        r = -60;
    return failed ? uint64_t(-r) : uint64_t(r);
}

// Rebuilds the guest's open flags from the host's constants, because the bits differ between
// systems. 0x601 is write, create and truncate on macOS, but write, truncate and append on Linux.
// The low two bits, the access mode, are the same everywhere. Flags not tested here are dropped.
int SyscallLayer::openFlags(uint64_t g, bool mac) const
{
    int f = int(g & 3);
    if (mac) {
        if (g & 0x200)
            f |= O_CREAT;
        if (g & 0x400)
            f |= O_TRUNC;
        if (g & 0x800)
            f |= O_EXCL;
        if (g & 0x8)
            f |= O_APPEND;
        if (g & 0x100000)
            f |= O_DIRECTORY;
        return f;
    }
    if (g & 0x40)
        f |= O_CREAT;
    if (g & 0x80)
        f |= O_EXCL;
    if (g & 0x200)
        f |= O_TRUNC;
    if (g & 0x400)
        f |= O_APPEND;
    // The ARM family places O_DIRECTORY at 0x4000, while x86-64 and RISC-V have it at 0x10000.
    // Testing the wrong bit would mistake another flag for it.
    const bool armFamily = m_image.arch == ProgramImage::Arch::AArch64 || m_image.arch == ProgramImage::Arch::Arm;
    if (g & (armFamily ? 0x4000 : 0x10000))
        f |= O_DIRECTORY;
    return f;
}

// Reads a zero-terminated string one byte at a time, so a string that ends just before an unmapped
// page can still be read. ok becomes true only when the terminator is found: unreadable memory, or
// 4096 bytes without a zero, leaves it false, and callers must then ignore the partial text.
QByteArray SyscallLayer::stringAt(uint64_t addr, bool &ok) const
{
    QByteArray s;
    char c = 0;
    ok = false;
    while (s.size() < 4096) {
        if (uc_mem_read(m_uc, addr + uint64_t(s.size()), &c, 1) != UC_ERR_OK)
            return s;
        if (!c) {
            ok = true;
            return s;
        }
        s.append(c);
    }
    return s;
}

bool SyscallLayer::writeBytes(uint64_t at, const void *data, uint64_t size)
{
    return uc_mem_write(m_uc, at, data, size_t(size)) == UC_ERR_OK;
}

// Called straight after an operation on a path, so that the note stands with the call that caused
// it. The guest gets its error from the operation itself; this only tells the reader of the
// report.
void SyscallLayer::noteRefusal()
{
    const QString path = m_files->takeRefusal();
    if (!path.isEmpty())
        m_out.note(QStringLiteral("file access outside the working folder refused (EACCES): %1").arg(path));
}

// Writes a pair of seconds and fraction; the caller decides whether the fraction is in nanoseconds
// or microseconds. wide selects two 64-bit fields instead of two 32-bit ones. A null address
// writes nothing and counts as success.
int64_t SyscallLayer::writeTime(uint64_t at, int64_t seconds, int64_t fraction, bool wide)
{
    if (!at)
        return 0;
    if (wide) {
        const int64_t v[2] = {seconds, fraction};
        return writeBytes(at, v, sizeof v) ? 0 : -kEFAULT;
    }
    const int32_t v[2] = {int32_t(seconds), int32_t(fraction)};
    return writeBytes(at, v, sizeof v) ? 0 : -kEFAULT;
}

// Lays the host's stat out byte by byte as the guest's own structure, since field order, widths
// and padding differ for each system and architecture. The buffer is zeroed first, so padding and
// fields not set here reach the guest as zero and not as leftover host bytes. Returns 0 or
// -EFAULT.
int64_t SyscallLayer::writeStat(uint64_t at, const struct stat &st, bool mac)
{
    QByteArray b;
    auto put = [&b](qsizetype off, auto v) {
        // Keeps a field from being written past the end if an offset lies beyond the size filled
        // in below.
        if (b.size() < off + qsizetype(sizeof v))
            b.resize(off + qsizetype(sizeof v), '\0');
        memcpy(b.data() + off, &v, sizeof v);
    };
    if (mac) {
        b.fill('\0', 144);
        put(0, int32_t(st.st_dev));
        put(4, uint16_t(st.st_mode));
        put(6, uint16_t(st.st_nlink));
        put(8, uint64_t(st.st_ino));
        put(16, uint32_t(st.st_uid));
        put(20, uint32_t(st.st_gid));
        put(24, int32_t(st.st_rdev));
        put(32, int64_t(st.st_atim.tv_sec));
        put(40, int64_t(st.st_atim.tv_nsec));
        put(48, int64_t(st.st_mtim.tv_sec));
        put(56, int64_t(st.st_mtim.tv_nsec));
        put(64, int64_t(st.st_ctim.tv_sec));
        put(72, int64_t(st.st_ctim.tv_nsec));
        put(96, int64_t(st.st_size));
        put(104, int64_t(st.st_blocks));
        put(112, int32_t(st.st_blksize));
    } else if (m_image.arch == ProgramImage::Arch::X86_64) {
        b.fill('\0', 144);
        put(0, uint64_t(st.st_dev));
        put(8, uint64_t(st.st_ino));
        put(16, uint64_t(st.st_nlink));
        put(24, uint32_t(st.st_mode));
        put(28, uint32_t(st.st_uid));
        put(32, uint32_t(st.st_gid));
        put(40, uint64_t(st.st_rdev));
        put(48, int64_t(st.st_size));
        put(56, int64_t(st.st_blksize));
        put(64, int64_t(st.st_blocks));
        put(72, int64_t(st.st_atim.tv_sec));
        put(80, int64_t(st.st_atim.tv_nsec));
        put(88, int64_t(st.st_mtim.tv_sec));
        put(96, int64_t(st.st_mtim.tv_nsec));
        put(104, int64_t(st.st_ctim.tv_sec));
        put(112, int64_t(st.st_ctim.tv_nsec));
    } else if (m_image.arch == ProgramImage::Arch::Arm) {
        b.fill('\0', 104); // struct stat64
        put(0, uint64_t(st.st_dev));
        // The inode is stored twice in this layout: cut to 32 bits here and in full at offset 96.
        put(12, uint32_t(st.st_ino));
        put(16, uint32_t(st.st_mode));
        put(20, uint32_t(st.st_nlink));
        put(24, uint32_t(st.st_uid));
        put(28, uint32_t(st.st_gid));
        put(32, uint64_t(st.st_rdev));
        put(48, int64_t(st.st_size));
        put(56, uint32_t(st.st_blksize));
        put(64, uint64_t(st.st_blocks));
        put(72, uint32_t(st.st_atim.tv_sec));
        put(76, uint32_t(st.st_atim.tv_nsec));
        put(80, uint32_t(st.st_mtim.tv_sec));
        put(84, uint32_t(st.st_mtim.tv_nsec));
        put(88, uint32_t(st.st_ctim.tv_sec));
        put(92, uint32_t(st.st_ctim.tv_nsec));
        put(96, uint64_t(st.st_ino));
    } else if (m_image.arch == ProgramImage::Arch::RiscV32) {
        return -kENOSYS; // only statx exists there
    } else {
        b.fill('\0', 128); // the generic layout of AArch64 and RISC-V
        put(0, uint64_t(st.st_dev));
        put(8, uint64_t(st.st_ino));
        put(16, uint32_t(st.st_mode));
        put(20, uint32_t(st.st_nlink));
        put(24, uint32_t(st.st_uid));
        put(28, uint32_t(st.st_gid));
        put(32, uint64_t(st.st_rdev));
        put(48, int64_t(st.st_size));
        put(56, int32_t(st.st_blksize));
        put(64, int64_t(st.st_blocks));
        put(72, int64_t(st.st_atim.tv_sec));
        put(80, int64_t(st.st_atim.tv_nsec));
        put(88, int64_t(st.st_mtim.tv_sec));
        put(96, int64_t(st.st_mtim.tv_nsec));
        put(104, int64_t(st.st_ctim.tv_sec));
        put(112, int64_t(st.st_ctim.tv_nsec));
    }
    return writeBytes(at, b.constData(), uint64_t(b.size())) ? 0 : -kEFAULT;
}

// Unlike stat, this structure is the same on every architecture, so there is one layout of 256
// bytes and no branch on the image. Device numbers are stored as separate major and minor parts.
int64_t SyscallLayer::writeStatx(uint64_t at, const struct stat &st)
{
    QByteArray b(256, '\0');
    auto put = [&b](qsizetype off, auto v) { memcpy(b.data() + off, &v, sizeof v); };
    // Tells the program which fields are valid. The creation time is not among them, and its place
    // at offset 80 stays zero.
    put(0, uint32_t(0x7ff)); // STATX_BASIC_STATS
    put(4, uint32_t(st.st_blksize));
    put(16, uint32_t(st.st_nlink));
    put(20, uint32_t(st.st_uid));
    put(24, uint32_t(st.st_gid));
    put(28, uint16_t(st.st_mode));
    put(32, uint64_t(st.st_ino));
    put(40, uint64_t(st.st_size));
    put(48, uint64_t(st.st_blocks));
    const timespec times[3] = {st.st_atim, st.st_ctim, st.st_mtim}; // at 64, 96, 112
    const qsizetype places[3] = {64, 96, 112};
    for (int i = 0; i < 3; ++i) {
        put(places[i], int64_t(times[i].tv_sec));
        put(places[i] + 8, uint32_t(times[i].tv_nsec));
    }
    put(128, uint32_t(major(st.st_rdev)));
    put(132, uint32_t(minor(st.st_rdev)));
    put(136, uint32_t(major(st.st_dev)));
    put(140, uint32_t(minor(st.st_dev)));
    return writeBytes(at, b.constData(), uint64_t(b.size())) ? 0 : -kEFAULT;
}

// The structure is six fields of 65 bytes, so the machine name, field 4, starts at 260. The zeroed
// buffer supplies the terminators, which holds as long as each text is shorter than 65 bytes.
// Programs may choose code by the machine name, so it follows the image and not the host.
int64_t SyscallLayer::uname(uint64_t at)
{
    const char *machine = "aarch64";
    switch (m_image.arch) {
    case ProgramImage::Arch::AArch64:
        machine = "aarch64";
        break;
    case ProgramImage::Arch::Arm:
        machine = "armv7l";
        break;
    case ProgramImage::Arch::X86_64:
        machine = "x86_64";
        break;
    case ProgramImage::Arch::RiscV32:
        machine = "riscv32";
        break;
    case ProgramImage::Arch::RiscV64:
        machine = "riscv64";
        break;
    }
    QByteArray b(6 * 65, '\0');
    const char *fields[6] = {"Linux", "quorlix", "6.1.0", "#1 SMP", machine, "(none)"};
    for (int i = 0; i < 6; ++i)
        memcpy(b.data() + 65 * i, fields[i], strlen(fields[i]));
    return writeBytes(at, b.constData(), uint64_t(b.size())) ? 0 : -kEFAULT;
}

// Runs read or write once for each entry of the guest's array. An entry is two words, address and
// length: with 8-byte words, entry 1 has its address at iov + 16 and its length at iov + 24; with
// 4-byte words, at iov + 8 and iov + 12.
int64_t SyscallLayer::vectored(uint64_t fd, uint64_t iov, uint64_t count, bool writing)
{
    if (count > 1024)
        return -kEINVAL;
    const uint64_t w = m_image.is64Bit() ? 8 : 4;
    int64_t total = 0;
    for (uint64_t i = 0; i < count; ++i) {
        bool ok = true;
        const uint64_t base = wordAt(iov + 2 * w * i, ok);
        const uint64_t len = ok ? wordAt(iov + 2 * w * i + w, ok) : 0;
        // Bytes already moved cannot be taken back, so an error after the first success is
        // answered with the count so far. The error itself is returned only when nothing was
        // moved. The same holds for a failed transfer below.
        if (!ok)
            return total ? total : -kEFAULT;
        if (!len)
            continue;
        const int64_t n = writing ? write(fd, base, len) : read(fd, base, len);
        if (n < 0)
            return total ? total : n;
        total += n;
        // A short transfer ends the call. Going on to the next entry would leave a gap in the
        // data, as the rest of this one was not moved. An entry longer than kMaxTransfer also ends
        // here.
        if (uint64_t(n) < len)
            break;
    }
    return total;
}

// Three cases: a range wholly owned by GuestMemory is changed there, one that it owns only in part
// is refused, and one outside it, such as the image or stack, is changed in the emulator directly.
// The start must lie on a page; the length is rounded up, and length 0 succeeds without doing
// anything.
int64_t SyscallLayer::mprotect(uint64_t addr, uint64_t len, uint64_t prot)
{
    if ((addr & (kPage - 1)) || addr + pageUp(len) < addr)
        return -kEINVAL;
    const uint64_t size = pageUp(len);
    if (!size)
        return 0;
    // The low three bits, read 1, write 2 and execute 4, have the same values in Unicorn, so they
    // pass through unchanged.
    const uint32_t rights = uint32_t(prot & 7);
    if (m_memory.ownsAll(addr, size))
        return m_memory.protect(addr, size, rights) ? 0 : -kENOMEM;
    if (m_memory.ownsAny(addr, size))
        return -kENOMEM;
    // The image and the stack: pages the emulator owns, split as needed.
    for (uint64_t p = addr; p < addr + size; p += kPage)
        if (!m_memory.isTaken(p, p + 1))
            return -kENOMEM;
    // Changing the middle of a region splits it into three, two more than before, so room for two
    // is required before the emulator is asked.
    if (m_memory.regionCount() + 2 > GuestMemory::kMaxRegions ||
        uc_mem_protect(m_uc, addr, size_t(size), rights) != UC_ERR_OK)
        return -kENOMEM;
    // Code already translated must follow the new rights.
    uc_ctl_remove_cache(m_uc, addr, addr + size);
    return 0;
}

// The one place where an Op is carried out, for both systems. a holds the raw argument registers,
// and mac selects the flag values, structure layouts and conventions that differ. Errors come back
// as a negative errno, which linuxCall passes on and macCall translates.
int64_t SyscallLayer::call(Op op, const uint64_t a[6], bool mac)
{
    const bool wide = m_image.is64Bit();
    bool ok = true;
    struct stat st = {};
    switch (op) {
    case Op::Read:
        return read(a[0], a[1], a[2]);
    case Op::Write:
        return write(a[0], a[1], a[2]);
    case Op::Exit:
    case Op::ExitGroup:
        // Only the low byte of an exit code survives, as with a real process: 256 becomes 0 and -1
        // becomes 255. The 0 returned below is of no use to a program that is stopping.
        requestExit(int(a[0] & 0xff));
        return 0;
    case Op::Brk:
        return brk(a[0]);
    case Op::Mmap:
        // ARM's mmap2 counts the offset in pages.
        return mmap(a[0], a[1], a[2], a[3], a[4], m_image.arch == ProgramImage::Arch::Arm && !mac ? a[5] * kPage : a[5],
                    mac);
    case Op::Munmap:
        return munmap(a[0], a[1]);
    case Op::Mprotect:
        return mprotect(a[0], a[1], a[2]);
    case Op::Open:
    case Op::OpenAt: {
        const bool at = op == Op::OpenAt;
        // A 32-bit program passes -100 as 0xffffff9c, which would be a large positive number in 64
        // bits; going through int32_t restores the sign. A 64-bit register is compared whole,
        // except for the macOS value -2, which is compared in its low 32 bits.
        if (at && int64_t(wide ? a[0] : uint64_t(int32_t(a[0]))) != kAtFdCwd && !(mac && int32_t(a[0]) == -2))
            return -kEBADF; // only paths from the working folder
        const QByteArray path = stringAt(a[at ? 1 : 0], ok);
        if (!ok)
            return -kEFAULT;
        // The Open and OpenAt arguments are the same list, shifted by one for the directory
        // descriptor, hence the paired indexes for path, flags and mode.
        const int64_t r = m_files->open(path, openFlags(a[at ? 2 : 1], mac), int(a[at ? 3 : 2]));
        noteRefusal();
        return r;
    }
    case Op::Close:
        return m_files->close(int64_t(a[0]));
    case Op::Unlink:
    case Op::UnlinkAt: {
        const bool at = op == Op::UnlinkAt;
        const QByteArray path = stringAt(a[at ? 1 : 0], ok);
        if (!ok)
            return -kEFAULT;
        // The flag that asks for a folder to be removed has a different bit on macOS. Plain Unlink
        // has no flags argument, so a[2] must not be looked at for it.
        const bool dir = at && (a[2] & (mac ? 0x80 : 0x200));
        const int64_t r = m_files->unlink(path, dir);
        noteRefusal();
        return r;
    }
    case Op::Lseek:
        return m_files->lseek(int64_t(a[0]), int64_t(a[1]), int(a[2]));
    case Op::Fstat: {
        const int64_t r = m_files->fstat(int64_t(a[0]), st);
        return r < 0 ? r : writeStat(a[1], st, mac);
    }
    case Op::FstatAt: {
        const QByteArray path = stringAt(a[1], ok);
        if (!ok)
            return -kEFAULT;
        // An empty path with AT_EMPTY_PATH (0x1000) asks about the descriptor itself; otherwise
        // the path is looked up.
        const int64_t r =
            path.isEmpty() && (a[3] & 0x1000) ? m_files->fstat(int64_t(a[0]), st) : m_files->statAt(path, st);
        noteRefusal();
        return r < 0 ? r : writeStat(a[2], st, mac);
    }
    case Op::Getcwd: {
        // The terminator is part of the size checked and of the count returned: for the folder
        // /tmp the buffer must hold 5 bytes and the result is 5.
        const QByteArray cwd = m_files->folder() + '\0';
        if (a[1] < uint64_t(cwd.size()))
            return -34; // ERANGE
        return writeBytes(a[0], cwd.constData(), uint64_t(cwd.size())) ? cwd.size() : -kEFAULT;
    }
    case Op::Readv:
        return vectored(a[0], a[1], a[2], false);
    case Op::Writev:
        return vectored(a[0], a[1], a[2], true);
    case Op::ClockGettime:
    case Op::ClockGettime64: {
        timespec ts = {};
        if (::clock_gettime(clockid_t(a[0]), &ts) != 0)
            return -kEINVAL;
        // The time slept is added before splitting, so the carry comes out right: 1.9 s on the
        // clock and 0.2 s slept make 2100000000 ns, stored as 2 s and 100000000 ns. The clock
        // number goes to the host as given, and the sleep is added to whichever clock was asked
        // for.
        const int64_t ns = int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec + m_sleptNs;
        return writeTime(a[1], ns / 1000000000, ns % 1000000000, wide || op == Op::ClockGettime64);
    }
    case Op::Gettimeofday: {
        timespec ts = {};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        // Uses the same m_sleptNs as ClockGettime, so a program that compares the two sees the
        // same sleeps in both. The sum is made in nanoseconds and only then cut to microseconds.
        const int64_t us = (int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec + m_sleptNs) / 1000;
        if (mac && !a[0]) // the system call returns the time in registers there; a null pointer is allowed
            return us / 1000000;
        const int64_t r = writeTime(a[0], us / 1000000, us % 1000000, wide);
        // The time zone, when asked for: UTC, no daylight saving.
        if (r == 0 && !mac && a[1]) {
            const int32_t zone[2] = {0, 0};
            return writeBytes(a[1], zone, sizeof zone) ? 0 : -kEFAULT;
        }
        return r;
    }
    case Op::Time: {
        timespec ts = {};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        const int64_t seconds = (int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec + m_sleptNs) / 1000000000;
        if (a[0] && !writeBytes(a[0], &seconds, sizeof seconds))
            return -kEFAULT;
        return seconds;
    }
    case Op::Nanosleep: {
        const uint64_t w = wide ? 8 : 4;
        // The second word is read only if the first succeeded, because wordAt overwrites ok and a
        // later success would hide the failure.
        const uint64_t sec = wordAt(a[0], ok), nsec = ok ? wordAt(a[0] + w, ok) : 0;
        if (!ok)
            return -kEFAULT;
        // The value is unsigned, so a negative count from the program is very large and is refused
        // by this test as well.
        if (nsec >= 1000000000)
            return -kEINVAL;
        // Advances the program's clocks instead of waiting. The cap of 2^32 seconds keeps the
        // product at about 4.3e18, below the 9.2e18 an int64_t can hold.
        m_sleptNs += int64_t(std::min<uint64_t>(sec, 1ull << 32)) * 1000000000 + int64_t(nsec);
        // The remainder is written only when a signal cuts the sleep short,
        // which never happens here: the program's bytes there stay.
        return 0;
    }
    case Op::Getpid:
    // On Linux the thread id of a process's first thread equals its process id, so one answer
    // serves both calls.
    case Op::SetTidAddress:
        return ::getpid();
    case Op::Getuid:
        return ::getuid();
    case Op::Geteuid:
        return ::geteuid();
    case Op::Getgid:
        return ::getgid();
    case Op::Getegid:
        return ::getegid();
    case Op::Uname:
        return uname(a[0]);
    case Op::Sigaction: {
        if (!mac && m_signals)
            return m_signals->sigaction(a[0], a[1], a[2], a[3]);
        // macOS: recorded, never delivered: only the runner's own faults end a run.
        const uint64_t sig = a[0];
        if (sig == 0 || sig > 64 || sig == 9 || sig == (mac ? 17u : 19u)) // SIGKILL, SIGSTOP
            return -kEINVAL;
        if (a[2]) {
            // The previous action is reported as all zero bytes, which reads as the default
            // action. The size is that of the guest's own structure: 16 bytes on macOS, 32 for
            // 64-bit Linux and 20 for 32-bit Linux.
            const QByteArray zero(int(mac ? 16 : (wide ? 32 : 20)), '\0');
            if (!writeBytes(a[2], zero.constData(), uint64_t(zero.size())))
                return -kEFAULT;
        }
        return 0;
    }
    case Op::Sigprocmask: {
        if (!mac && m_signals)
            return m_signals->sigprocmask(a[0], a[1], a[2], a[3]);
        if (a[2]) {
            // An empty mask is reported as the previous one. The signal set takes 4 bytes on macOS
            // and 8 on Linux.
            const QByteArray zero(mac ? 4 : 8, '\0');
            if (!writeBytes(a[2], zero.constData(), uint64_t(zero.size())))
                return -kEFAULT;
        }
        return 0;
    }
    case Op::Pipe:
    case Op::Pipe2: {
        int64_t fds[2] = {-1, -1};
        const int64_t r = m_files->pipe(fds);
        if (r < 0)
            return r;
        if (mac) {
            // Both descriptors come back in registers (x0 and x1, rax and rdx).
            m_secondResult = uint64_t(fds[1]);
            m_hasSecondResult = true;
            return fds[0];
        }
        // Descriptors are 32-bit integers in the guest's array on 32-bit and 64-bit programs
        // alike.
        const int32_t out[2] = {int32_t(fds[0]), int32_t(fds[1])};
        return writeBytes(a[0], out, sizeof out) ? 0 : -kEFAULT;
    }
    case Op::Statx: {
        // statx(dirfd, path, flags, mask, buffer); an empty path with
        // AT_EMPTY_PATH names dirfd itself.
        const QByteArray path = stringAt(a[1], ok);
        if (!ok)
            return -kEFAULT;
        int64_t r = 0;
        if (path.isEmpty() && (a[2] & 0x1000))
            r = m_files->fstat(int64_t(wide ? a[0] : uint64_t(int32_t(a[0]))), st);
        else if (int64_t(wide ? a[0] : uint64_t(int32_t(a[0]))) != kAtFdCwd && !path.startsWith('/'))
            return -kEBADF; // only paths from the working folder
        else
            r = m_files->statAt(path, st);
        noteRefusal();
        return r < 0 ? r : writeStatx(a[4], st);
    }
    case Op::SemwaitSignal: {
        // What macOS's nanosleep calls: with no semaphore and a relative
        // timeout, a sleep that ends by timing out.
        if (a[0] || !a[2])
            return -kEINVAL;
        if (a[5] >= 1000000000)
            return -kEINVAL;
        // Seconds and nanoseconds come in registers here and not in a structure, but they count
        // towards the same m_sleptNs, with the same cap as in Nanosleep.
        m_sleptNs += int64_t(std::min<uint64_t>(a[4], 1ull << 32)) * 1000000000 + int64_t(a[5]);
        // Timing out is how this sleep succeeds. macCall changes the host's number to the 60 that
        // macOS code expects.
        return -ETIMEDOUT;
    }
    case Op::Dup:
        return m_files->dup(int64_t(a[0]));
    case Op::Dup2:
    case Op::Dup3: {
        // Equal descriptors are an error for Dup3 alone; Dup2 leaves that case to GuestFiles.
        if (op == Op::Dup3 && a[0] == a[1])
            return -kEINVAL;
        return m_files->dup(int64_t(a[0]), int64_t(a[1]));
    }
    case Op::Unknown:
        break;
    }
    return -kENOSYS;
}

// Reads one guest word, 8 or 4 bytes; a 32-bit word is extended with zeros, not with its sign. ok
// is set anew by each call, so a caller that reads several words has to test it before the next
// read.
uint64_t SyscallLayer::wordAt(uint64_t addr, bool &ok) const
{
    uint64_t v = 0;
    ok = uc_mem_read(m_uc, addr, &v, m_image.is64Bit() ? 8 : 4) == UC_ERR_OK;
    return v;
}

// Serves the requests of bare-metal ARM and RISC-V programs, which pass an operation and one
// parameter: a value, an address of text or the address of a block of words, depending on the
// operation. Text goes out through the same report output as write. An unknown operation is noted
// and answered with -1.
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
        // Stops at the terminator, at unreadable memory or at kMaxTransfer bytes, and whatever was
        // gathered by then is still printed.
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
        // The result counts what is left, the reverse of write: 10 bytes asked and 4 written gives
        // 6. An error counts as nothing written and gives the full length. Since write cuts at
        // kMaxTransfer, a request of 0x180000 bytes to the terminal returns 0x80000.
        return n < 0 ? len : len - uint64_t(n);
    }
    case 0x18: { // SYS_EXIT: the reason in the register (32-bit) or a block of reason and code (64-bit)
        uint64_t reason = param, code = 0;
        // A 32-bit program can pass only the reason, so a normal exit ends with code 0 and any
        // other reason with 1. A 64-bit program gives its code in the second word of the block.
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
        // ok covers both words here, so a block that cannot be read in full ends the run with 1.
        requestExit(ok && reason == kApplicationExit ? int(code & 0xff) : 1);
        return 0;
    }
    default:
        unsupported(QStringLiteral("semihosting operation 0x%1").arg(op, 0, 16));
        return uint64_t(-1);
    }
}

// The descriptor is checked before guest memory is touched, so a bad one gives EBADF even with a
// bad buffer. Standard output and error go to the report, and the rest to GuestFiles. More than 1
// MiB is cut to that and the smaller count returned, which programs have to expect from write
// anyway; it also bounds the host memory one call can take.
int64_t SyscallLayer::write(uint64_t fd, uint64_t buf, uint64_t len)
{
    const int kind = m_files->kindOf(int64_t(fd));
    if (kind < 0 || kind == int(GuestFiles::Kind::StdIn) || kind == int(GuestFiles::Kind::PipeRead))
        return -kEBADF;
    len = std::min(len, kMaxTransfer);
    QByteArray data(qsizetype(len), Qt::Uninitialized);
    if (len && uc_mem_read(m_uc, buf, data.data(), len) != UC_ERR_OK)
        return -kEFAULT;
    if (kind == int(GuestFiles::Kind::StdOut) || kind == int(GuestFiles::Kind::StdErr)) {
        m_out.programOutput(data.constData(), data.size());
        return int64_t(len);
    }
    return m_files->write(int64_t(fd), data.constData(), len);
}

// Data goes through a host buffer, and only the n bytes really read are copied to the guest, so
// the uninitialized rest never reaches it. End of file (0) and errors pass through without
// touching guest memory.
int64_t SyscallLayer::read(uint64_t fd, uint64_t buf, uint64_t len)
{
    len = std::min(len, kMaxTransfer);
    QByteArray data(qsizetype(len), Qt::Uninitialized);
    const int64_t n = m_files->read(int64_t(fd), data.data(), len);
    if (n > 0 && uc_mem_write(m_uc, buf, data.constData(), size_t(n)) != UC_ERR_OK)
        return -kEFAULT;
    return n;
}

// A program asks for the current break by passing 0, which lies below the heap start and so gets
// m_brk back. The order of the tests matters: the first keeps the subtraction from wrapping, and
// setHeapEnd, which changes memory, runs last. The break is kept exactly as asked, not rounded to
// a page.
int64_t SyscallLayer::brk(uint64_t addr)
{
    // The kernel's answer to a refused move is the unchanged break.
    if (addr < m_brkStart || addr - m_brkStart > m_memory.limit() || !m_memory.setHeapEnd(addr))
        return int64_t(m_brk);
    m_brk = addr;
    return int64_t(m_brk);
}

// Checks the request, chooses the place, maps it readable and writable, then for a file copies its
// bytes in and sets the rights asked for. Returns the address or a negative errno.
int64_t SyscallLayer::mmap(uint64_t addr, uint64_t len, uint64_t prot, uint64_t flags, uint64_t fd, uint64_t offset,
                           bool mac)
{
    const uint64_t anon = mac ? 0x1000 : 0x20;
    const uint64_t fixed = 0x10, shared = 0x01;
    const bool file = !(flags & anon);
    if (file) {
        // The descriptor is taken as a signed 32-bit number, so -1 stays negative at either
        // register width. An unknown descriptor and one that is open but not a plain file, such as
        // a pipe, get different errors.
        if (m_files->kindOf(int64_t(int32_t(fd))) != int(GuestFiles::Kind::File))
            return m_files->kindOf(int64_t(int32_t(fd))) < 0 ? -kEBADF : -19; // ENODEV
        if (offset & (kPage - 1))
            return -kEINVAL;
        // The mapping is a copy of the file: what the program writes to a
        // shared one would have to reach the file, and cannot.
        if ((flags & shared) && (prot & 2)) {
            unsupported(QStringLiteral("writable shared mmap of a file"));
            return mac ? -kMacENOSYS : -kENOSYS;
        }
    } else if (mac && int32_t(fd) != -1) {
        return -kEINVAL;
    }
    // Tested before rounding, so pageUp works on at most 4 GiB and cannot wrap.
    if (len == 0 || len > (1ull << 32))
        return -kEINVAL;
    const uint64_t size = pageUp(len);
    uint64_t at = 0;
    if (flags & fixed) {
        // A fixed address is used exactly as given, so it must already lie on a page, and the
        // range must not run past the end of the address space.
        if ((addr & (kPage - 1)) || addr + size < addr)
            return -kEINVAL;
        at = addr;
        // A fixed mapping replaces what the program mapped there before.
        if (m_memory.ownsAny(at, size) && !m_memory.unmap(at, size))
            return -kENOMEM;
    } else {
        // Without the fixed flag the address is only a hint, and it is not used. 0 from findFree
        // means that no gap is large enough.
        at = m_memory.findFree(size);
        if (!at)
            return -kENOMEM;
    }
    if (!m_memory.map(at, size, UC_PROT_READ | UC_PROT_WRITE))
        return -kENOMEM;
    if (file) {
        // The file's bytes from offset; past its end the pages stay zero.
        QByteArray bytes(qsizetype(std::min(len, size)), '\0');
        // Only len bytes are asked for, not whole pages: a length of 5000 maps 8192 bytes and
        // leaves the last 3192 unwritten.
        const int64_t n = m_files->readAt(int64_t(int32_t(fd)), bytes.data(), uint64_t(bytes.size()), offset);
        // The range is already mapped at this point, so each failure from here on has to unmap it,
        // or the guest would keep memory that it was told it did not get.
        if (n < 0 || (n > 0 && !writeBytes(at, bytes.constData(), uint64_t(n)))) {
            m_memory.unmap(at, size);
            return n < 0 ? n : -kENOMEM;
        }
        // Its rights as asked: a read-only mapping faults when written.
        if ((prot & 7) != (UC_PROT_READ | UC_PROT_WRITE) && !m_memory.protect(at, size, uint32_t(prot & 7))) {
            m_memory.unmap(at, size);
            return -kENOMEM;
        }
    }
    return int64_t(at);
}

int64_t SyscallLayer::munmap(uint64_t addr, uint64_t len)
{
    if ((addr & (kPage - 1)) || len == 0 || addr + pageUp(len) < addr)
        return -kEINVAL;
    // Unmapping what is not mapped is not an error for the kernel either.
    return m_memory.unmap(addr, pageUp(len)) ? 0 : -kENOMEM;
}

// Only records the exit and asks the emulator to stop; it returns to its caller, which still
// finishes the call. Whoever started the emulation can tell this stop from others by m_exit.
void SyscallLayer::requestExit(int code)
{
    m_exit = true;
    m_exitCode = code;
    uc_emu_stop(m_uc);
}

// Notes each kind of call once, however often the program repeats it, so a loop cannot flood the
// report. After kMaxNamed different names a single closing note is written, and m_namedFull
// silences everything later.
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
