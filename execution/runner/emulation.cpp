#include "emulation.h"

#include "guestmemory.h"
#include "reportprotocol.h"
#include "reportwriter.h"
#include "signaldelivery.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace {

constexpr uint64_t kPage = 4096;
constexpr uint64_t kStackSize = 8u << 20;
constexpr uint64_t kBareStackSize = 64u << 10;
// Room left for the stack, the return page and the program's own mappings.
constexpr int kMaxImageRegions = 128;
// The run is cut into slices this long; between two, the stop request is
// sure to be seen and translated code can be dropped.
constexpr int kSliceMs = 200;
constexpr int kTickMs = 20;
// Code that rewrites itself leaves a dead translation behind at every
// change; the emulator's translation buffer fills (1 GiB) and the emulator
// does not survive it. The run is stopped well before, at this much code.
constexpr uint64_t kMaxTranslatedBytes = 256u << 20;

// Distinct values in the callee-saved registers on entry, so that a function
// that overwrites one with zero is caught too.
constexpr uint64_t kGprPattern = 0xC5C5C5C500001900ull;
constexpr uint64_t kFpPattern = 0x3FF0C5C500000800ull;

uint64_t pageDown(uint64_t v)
{
    return v & ~(kPage - 1);
}
uint64_t pageUp(uint64_t v)
{
    return (v + kPage - 1) & ~(kPage - 1);
}

// What a board has besides its memories.
constexpr uint64_t kPeripheralBegin = 0x40000000, kPeripheralEnd = 0x60000000;
constexpr uint64_t kScsBegin = 0xe000e000, kScsEnd = 0xe000f000;
constexpr uint64_t kCpuid = 0xe000ed00;
// On the return page: where a signal handler returns to when the program
// names no restorer.
constexpr uint64_t kSigreturnCode = 0x100;

QString hex(uint64_t v)
{
    return QStringLiteral("0x%1").arg(v, 0, 16);
}

QByteArray hex16(uint64_t v)
{
    return QByteArray::number(qulonglong(v), 16).toUpper().rightJustified(16, '0');
}

int ucProt(int prot)
{
    return ((prot & ProgramImage::Read) ? UC_PROT_READ : 0) | ((prot & ProgramImage::Write) ? UC_PROT_WRITE : 0) |
           ((prot & ProgramImage::Exec) ? UC_PROT_EXEC : 0);
}

} // namespace

Emulation::Emulation(const ProgramImage &image, const RunnerOptions &options, ReportWriter &out)
    : m_image(image), m_options(options), m_out(out), m_cpu(CpuProfile::forImage(image))
{
}

Emulation::~Emulation()
{
    m_sys.reset();
    m_signals.reset();
    if (m_uc)
        uc_close(m_uc);
    m_memory.reset(); // host pages the emulator no longer sees
}

QByteArray Emulation::inputRead() const
{
    return m_sys ? m_sys->inputRead() : QByteArray();
}

bool Emulation::findSymbol(const ProgramImage &image, const QString &name, uint64_t &address)
{
    for (const QString &candidate : {name, QLatin1Char('_') + name}) {
        const auto it = image.symbols.constFind(candidate);
        if (it != image.symbols.constEnd()) {
            address = it.value();
            return true;
        }
    }
    return false;
}

uint64_t Emulation::reg(int id) const
{
    uint64_t v = 0;
    uc_reg_read(m_uc, id, &v);
    return v;
}

void Emulation::setReg(int id, uint64_t value)
{
    uc_reg_write(m_uc, id, &value);
}

void Emulation::setPc(uint64_t pc)
{
    // Unicorn takes the ARM state from the low bit of the new PC.
    setReg(m_cpu.pc, m_image.arch == ProgramImage::Arch::Arm && m_thumb ? (pc | 1) : pc);
}

bool Emulation::writeWord(uint64_t address, uint64_t value)
{
    return uc_mem_write(m_uc, address, &value, size_t(m_cpu.pointerBytes)) == UC_ERR_OK;
}

bool Emulation::isMapped(uint64_t address) const
{
    uc_mem_region *regions = nullptr;
    uint32_t count = 0;
    if (uc_mem_regions(m_uc, &regions, &count) != UC_ERR_OK)
        return false;
    bool found = false;
    for (uint32_t i = 0; i < count && !found; ++i)
        found = address >= regions[i].begin && address <= regions[i].end;
    uc_free(regions);
    return found;
}

// Maps the pages of [begin, end) that are not mapped yet.
bool Emulation::mapRange(uint64_t begin, uint64_t end, int prot)
{
    begin = pageDown(begin);
    end = pageUp(end);
    uint64_t run = begin;
    for (uint64_t p = begin; p <= end; p += kPage) {
        const bool stop = p == end || isMapped(p);
        if (stop) {
            if (p > run && uc_mem_map(m_uc, run, p - run, uint32_t(prot)) != UC_ERR_OK)
                return false;
            run = p + kPage;
        }
        if (p == end)
            break;
    }
    return true;
}

// Maps what is free of [begin, end) in as few mappings as the emulator's
// present ones allow; one lookup of the regions, whatever the size.
bool Emulation::mapGaps(uint64_t begin, uint64_t end, int prot)
{
    uc_mem_region *regions = nullptr;
    uint32_t count = 0;
    if (uc_mem_regions(m_uc, &regions, &count) != UC_ERR_OK)
        return false;
    std::vector<std::pair<uint64_t, uint64_t>> taken;
    for (uint32_t i = 0; i < count; ++i)
        if (regions[i].begin < end && regions[i].end >= begin)
            taken.emplace_back(regions[i].begin, regions[i].end + 1);
    uc_free(regions);
    std::sort(taken.begin(), taken.end());
    uint64_t at = begin;
    bool ok = true;
    for (const auto &[from, to] : taken) {
        if (from > at)
            ok = uc_mem_map(m_uc, at, from - at, uint32_t(prot)) == UC_ERR_OK && ok;
        at = std::max(at, to);
    }
    if (at < end)
        ok = uc_mem_map(m_uc, at, end - at, uint32_t(prot)) == UC_ERR_OK && ok;
    return ok;
}

// A board has its peripherals and the system control space (SysTick, NVIC,
// SCB) where start-up code writes clocks, pins and vector offsets. They
// read back what was last written, from zero, as plain emulator memory: no
// hook slows any access. CPUID names the core that was detected.
void Emulation::mapBoardDevices()
{
    mapGaps(kPeripheralBegin, kPeripheralEnd, UC_PROT_READ | UC_PROT_WRITE);
    mapGaps(kScsBegin, kScsEnd, UC_PROT_READ | UC_PROT_WRITE);
    uint32_t cpuid = 0;
    switch (m_image.cpuModel) {
    case UC_CPU_ARM_CORTEX_M0:
        cpuid = 0x410cc200;
        break;
    case UC_CPU_ARM_CORTEX_M4:
        cpuid = 0x410fc240;
        break;
    case UC_CPU_ARM_CORTEX_M7:
        cpuid = 0x411fc272;
        break;
    case UC_CPU_ARM_CORTEX_M33:
        cpuid = 0x410fd213;
        break;
    default:
        cpuid = 0x410fc231; // Cortex-M3
        break;
    }
    if (!m_image.overlaps(kCpuid, 4))
        uc_mem_write(m_uc, kCpuid, &cpuid, 4);
}

bool Emulation::mapImage(QString &error)
{
    uint64_t total = 0;
    for (const ProgramImage::Segment &s : m_image.segments) {
        // The loaders refuse segments whose page-rounded end wraps; this
        // keeps the page walk below finite whatever image it is given.
        if (s.address + s.memSize < s.address || pageUp(s.address + s.memSize) < s.address) {
            error = QStringLiteral("a segment ends past the end of the address space");
            return false;
        }
        total += s.memSize;
    }
    if (total > m_memory->limit()) {
        error = QStringLiteral("the program needs more than the memory limit of %1 MiB").arg(m_memory->limit() >> 20);
        return false;
    }
    // Pages shared by two segments get the union of their rights.
    std::vector<std::pair<uint64_t, int>> pages;
    {
        std::map<uint64_t, int> byPage;
        for (const ProgramImage::Segment &s : m_image.segments)
            for (uint64_t p = pageDown(s.address); p < s.address + s.memSize; p += kPage)
                byPage[p] |= ucProt(s.prot);
        pages.assign(byPage.begin(), byPage.end());
    }
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 0; i < pages.size();) {
        size_t j = i + 1;
        while (j < pages.size() && pages[j].first == pages[j - 1].first + kPage && pages[j].second == pages[i].second)
            ++j;
        runs.emplace_back(i, j);
        i = j;
    }
    if (runs.size() > size_t(kMaxImageRegions)) {
        error = QStringLiteral("the program has too many separate segments (%1 mappings; at most %2)")
                    .arg(runs.size())
                    .arg(kMaxImageRegions);
        return false;
    }
    for (const auto &[i, j] : runs) {
        const uint64_t begin = pages[i].first, size = pages[j - 1].first + kPage - begin;
        if (uc_mem_map(m_uc, begin, size, uint32_t(pages[i].second)) != UC_ERR_OK) {
            error = QStringLiteral("cannot map the program at %1").arg(hex(begin));
            return false;
        }
    }
    for (const ProgramImage::Segment &s : m_image.segments)
        if (!s.data.isEmpty() &&
            uc_mem_write(m_uc, s.address, s.data.constData(), size_t(s.data.size())) != UC_ERR_OK) {
            error = QStringLiteral("cannot write the program at %1").arg(hex(s.address));
            return false;
        }
    return true;
}

void Emulation::enableFloatingPoint()
{
    switch (m_image.arch) {
    case ProgramImage::Arch::AArch64:
        setReg(UC_ARM64_REG_CPACR_EL1, reg(UC_ARM64_REG_CPACR_EL1) | (3u << 20));
        break;
    case ProgramImage::Arch::Arm:
        if (!m_image.mProfile) {
            setReg(UC_ARM_REG_C1_C0_2, reg(UC_ARM_REG_C1_C0_2) | (0xfu << 20));
            setReg(UC_ARM_REG_FPEXC, 0x40000000);
        }
        break;
    case ProgramImage::Arch::RiscV32:
    case ProgramImage::Arch::RiscV64:
        setReg(UC_RISCV_REG_MSTATUS, reg(UC_RISCV_REG_MSTATUS) | 0x6000);
        break;
    case ProgramImage::Arch::X86_64:
        break;
    }
}

bool Emulation::openEngine(QString &error)
{
    if (uc_open(m_cpu.arch, uc_mode(m_cpu.mode), &m_uc) != UC_ERR_OK) {
        m_uc = nullptr;
        error = QStringLiteral("the emulator cannot be started for %1").arg(ProgramImage::archName(m_image.arch));
        return false;
    }
    if (m_image.arch == ProgramImage::Arch::Arm)
        uc_ctl_set_cpu_model(m_uc, m_image.mProfile ? m_image.cpuModel : int(UC_CPU_ARM_MAX));
    else if (m_image.arch == ProgramImage::Arch::AArch64)
        uc_ctl_set_cpu_model(m_uc, int(UC_CPU_ARM64_MAX));
    m_memory = std::make_unique<GuestMemory>(m_uc, m_options.memoryLimitBytes());
    return true;
}

// The symbol when one is named, else where the program starts.
bool Emulation::chooseEntry(QString &error)
{
    m_entry = m_image.entry;
    m_thumb = m_image.entryThumb;
    if (!m_options.entrySymbol.isEmpty()) {
        uint64_t address = 0;
        if (findSymbol(m_image, m_options.entrySymbol, address)) {
            m_entry = address;
            if (m_image.arch == ProgramImage::Arch::Arm) {
                m_thumb = m_image.mProfile || (address & 1);
                m_entry &= ~1ull;
            }
        } else if (m_options.introspection) {
            error = QStringLiteral("entry symbol '%1' not found in the program").arg(m_options.entrySymbol);
            return false;
        } else {
            m_out.note(QStringLiteral("entry symbol '%1' not found: the program runs from its entry point %2")
                           .arg(m_options.entrySymbol, hex(m_entry)));
        }
    }
    m_entryThumb = m_thumb;
    return true;
}

// Stack, a page for the return address we control, heap and anonymous
// mappings, all clear of the program.
bool Emulation::layOutMemory(QString &error)
{
    const bool wide = m_image.is64Bit();
    const bool bare = m_image.os == ProgramImage::Os::BareMetal;
    uint64_t stackTop = wide ? 0x7ffff0000000ull : 0xbf000000ull;
    uint64_t stackSize = kStackSize;
    m_trampoline = wide ? 0x7ffff8000000ull : 0xbff00000ull;
    uint64_t mmapBase = wide ? 0x7e0000000000ull : 0x80000000ull;
    uint64_t mmapLimit = wide ? 0x7f0000000000ull : 0xb0000000ull;
    if (bare) {
        // Code region for the return page (execution is allowed there), SRAM
        // for a stack when the vector table gives none.
        m_trampoline = 0x1fff0000;
        stackTop = m_image.hasInitialSp ? m_image.initialSp : 0x20100000;
        stackSize = kBareStackSize;
        mmapBase = mmapLimit = 0;
    }
    if (m_image.overlaps(m_trampoline, kPage)) {
        for (uint64_t t = pageUp(m_image.highestAddress()) + 0x100000;; t += 0x100000)
            if (!m_image.overlaps(t, kPage)) {
                m_trampoline = t;
                break;
            }
    }
    if (!bare && m_image.overlaps(stackTop - stackSize, stackSize)) {
        error = QStringLiteral("the program lies where the stack must go");
        return false;
    }
    if (!mapRange(stackTop - stackSize, stackTop, UC_PROT_READ | UC_PROT_WRITE) ||
        !mapRange(m_trampoline, m_trampoline + kPage, UC_PROT_READ | UC_PROT_EXEC)) {
        error = QStringLiteral("cannot map the stack");
        return false;
    }
    m_stackTop = stackTop;
    if (m_image.mProfile)
        mapBoardDevices();

    m_sys = std::make_unique<SyscallLayer>(m_uc, m_image, *m_memory, m_out);
    m_sys->setStopCheck([this] { return m_timedOut.load(); });
    if (!m_replayInput.isNull())
        m_sys->replayInput(m_replayInput);
    if (m_image.os == ProgramImage::Os::Linux) {
        m_signals = std::make_unique<SignalDelivery>(m_uc, m_image, m_trampoline + kSigreturnCode);
        m_sys->setSignals(m_signals.get());
    }
    m_sys->setMemoryAreas(m_image.highestAddress(), mmapBase, mmapLimit);
    return true;
}

void Emulation::installHooks()
{
    uc_hook h = 0;
    if (uc_hook_add(m_uc, &h, UC_HOOK_INTR, reinterpret_cast<void *>(&Emulation::onInterrupt), this, 1, 0) == UC_ERR_OK)
        m_hooks.push_back(h);
    if (uc_hook_add(m_uc, &h, UC_HOOK_MEM_INVALID, reinterpret_cast<void *>(&Emulation::onInvalidMemory), this, 1, 0) ==
        UC_ERR_OK)
        m_hooks.push_back(h);
    if (m_image.arch == ProgramImage::Arch::X86_64 &&
        uc_hook_add(m_uc, &h, UC_HOOK_INSN, reinterpret_cast<void *>(&Emulation::onSyscall), this, 1, 0,
                    UC_X86_INS_SYSCALL) == UC_ERR_OK)
        m_hooks.push_back(h);
    // Port input and output: the emulator answers them without the ring 3
    // check, which Linux programs must fail.
    if (m_image.arch == ProgramImage::Arch::X86_64 && m_image.os != ProgramImage::Os::BareMetal) {
        if (uc_hook_add(m_uc, &h, UC_HOOK_INSN, reinterpret_cast<void *>(&Emulation::onPortIn), this, 1, 0,
                        UC_X86_INS_IN) == UC_ERR_OK)
            m_hooks.push_back(h);
        if (uc_hook_add(m_uc, &h, UC_HOOK_INSN, reinterpret_cast<void *>(&Emulation::onPortOut), this, 1, 0,
                        UC_X86_INS_OUT) == UC_ERR_OK)
            m_hooks.push_back(h);
    }
    // Checking the stack alignment needs a look at every instruction; only
    // the short function calls of --verify-abi pay for it.
    if (m_options.introspection && m_options.verifyAbi &&
        uc_hook_add(m_uc, &h, UC_HOOK_CODE, reinterpret_cast<void *>(&Emulation::onCode), this, 1, 0) == UC_ERR_OK) {
        m_hooks.push_back(h);
        m_everyInstructionHooked = true;
    } else if (m_preciseEnd > m_preciseBegin &&
               uc_hook_add(m_uc, &h, UC_HOOK_CODE, reinterpret_cast<void *>(&Emulation::onCodeInRange), this,
                           m_preciseBegin, m_preciseEnd - 1) == UC_ERR_OK) {
        // A code hook makes Unicorn keep the PC exact, but only where it applies.
        m_hooks.push_back(h);
    }
    // The budget is counted here rather than by Unicorn, so that the run can
    // be cut into slices without losing count.
    if (m_options.maxInstructions &&
        uc_hook_add(m_uc, &h, UC_HOOK_CODE, reinterpret_cast<void *>(&Emulation::onCount), this, 1, 0) == UC_ERR_OK) {
        m_hooks.push_back(h);
        m_everyInstructionHooked = true;
    }
}

// Linux and macOS programs run at user privilege, so that what a user
// program may not do faults at the instruction, as on the real system.
// Bare-metal images keep the privileged mode they start in.
void Emulation::dropToUserPrivilege()
{
    switch (m_image.arch) {
    case ProgramImage::Arch::AArch64: {
        // What Linux lets EL0 do: read CTR_EL0, DC ZVA, cache maintenance,
        // WFI and WFE.
        uc_arm64_cp_reg sctlr = {1, 0, 3, 0, 0, 0}; // SCTLR_EL1
        uc_reg_read(m_uc, UC_ARM64_REG_CP_REG, &sctlr);
        sctlr.val |= (1u << 15) | (1u << 14) | (1u << 26) | (1u << 16) | (1u << 18);
        uc_reg_write(m_uc, UC_ARM64_REG_CP_REG, &sctlr);
        // The run starts on an "eret" of ours into EL0 at the start address,
        // with the stack set up so far.
        setReg(UC_ARM64_REG_SP_EL0, reg(UC_ARM64_REG_SP));
        setReg(UC_ARM64_REG_ELR_EL1, m_start);
        uc_arm64_cp_reg spsr = {4, 0, 3, 0, 0, 0}; // SPSR_EL1: EL0t, flags clear
        uc_reg_write(m_uc, UC_ARM64_REG_CP_REG, &spsr);
        const uint32_t eret = 0xd69f03e0;
        m_userEntry = m_trampoline + 16;
        uc_mem_write(m_uc, m_userEntry, &eret, 4);
        break;
    }
    case ProgramImage::Arch::Arm: {
        // SP and LR are banked: the user mode's own get what was set up.
        const uint64_t sp = reg(UC_ARM_REG_SP), lr = reg(UC_ARM_REG_LR);
        setReg(UC_ARM_REG_CPSR, (reg(UC_ARM_REG_CPSR) & ~0x1fu) | 0x10u);
        setReg(UC_ARM_REG_SP, sp);
        setReg(UC_ARM_REG_LR, lr);
        break;
    }
    case ProgramImage::Arch::RiscV32:
    case ProgramImage::Arch::RiscV64: {
        // An "mret" of ours into user mode at the start address.
        setReg(UC_RISCV_REG_MSTATUS, reg(UC_RISCV_REG_MSTATUS) & ~uint64_t(0x1800)); // MPP: user
        setReg(UC_RISCV_REG_MEPC, m_start);
        const uint32_t mret = 0x30200073;
        m_userEntry = m_trampoline + 16;
        uc_mem_write(m_uc, m_userEntry, &mret, 4);
        break;
    }
    case ProgramImage::Arch::X86_64: {
        // A descriptor table with user code and data (Linux's selectors 0x33
        // and 0x2b) on the return page, and an "iretq" of ours into ring 3
        // with the stack and flags set up so far.
        const uint64_t gdt = m_trampoline + 0x800;
        const uint64_t descriptors[7] = {0,
                                         0x00af9a000000ffffull, // 0x08 kernel code
                                         0x00cf92000000ffffull, // 0x10 kernel data
                                         0,
                                         0,
                                         0x00cff2000000ffffull,  // 0x2b user data
                                         0x00affa000000ffffull}; // 0x33 user code
        uc_mem_write(m_uc, gdt, descriptors, sizeof descriptors);
        uc_x86_mmr gdtr = {0, gdt, uint32_t(sizeof descriptors - 1), 0};
        uc_reg_write(m_uc, UC_X86_REG_GDTR, &gdtr);
        const uint64_t sp = reg(UC_X86_REG_RSP);
        // IOPL 0: port input and output fault in ring 3, as under Linux.
        const uint64_t frame[5] = {m_start, 0x33, (reg(UC_X86_REG_RFLAGS) & ~uint64_t(0x3000)) | 0x2, sp, 0x2b};
        const uint64_t kernelStack = m_trampoline + 0x700;
        uc_mem_write(m_uc, kernelStack, frame, sizeof frame);
        setReg(UC_X86_REG_RSP, kernelStack);
        const uint8_t iretq[2] = {0x48, 0xcf};
        m_userEntry = m_trampoline + 16;
        uc_mem_write(m_uc, m_userEntry, iretq, sizeof iretq);
        break;
    }
    }
}

bool Emulation::setStartState(QString &error)
{
    enableFloatingPoint();
    // Flags start clear, as a new process's do.
    if (m_image.arch == ProgramImage::Arch::AArch64)
        setReg(UC_ARM64_REG_NZCV, 0);
    else if (m_image.arch == ProgramImage::Arch::Arm && !m_image.mProfile)
        setReg(UC_ARM_REG_CPSR, reg(UC_ARM_REG_CPSR) & 0x0fffffffu);

    const bool bare = m_image.os == ProgramImage::Os::BareMetal;
    m_callsFunction = m_options.introspection || m_image.entryIsFunction || bare;
    if (m_options.introspection) {
        setupIntrospection();
    } else if (bare) {
        m_start = m_entry;
        setReg(m_cpu.sp, m_stackTop & ~7ull);
        setReg(m_cpu.lr, m_trampoline | 1);
    } else if (!setupProcessStack(error)) {
        return false;
    }
    m_spAtEntry = reg(m_cpu.sp);
    if (!bare)
        dropToUserPrivilege();
    return true;
}

bool Emulation::prepare(QString &error)
{
    if (!openEngine(error) || !mapImage(error) || !chooseEntry(error) || !layOutMemory(error))
        return false;
    installHooks();
    if (!setStartState(error))
        return false;
    if (m_options.verbose)
        m_out.note(QStringLiteral("%1 %2 program, entry %3, stack %4, return page %5")
                       .arg(ProgramImage::archName(m_image.arch), m_image.format, hex(m_start), hex(m_spAtEntry),
                            hex(m_trampoline)));
    return true;
}

bool Emulation::setupProcessStack(QString &error)
{
    const uint64_t w = uint64_t(m_cpu.pointerBytes);
    uint64_t top = m_stackTop - 64;
    // Strings and random bytes above the vectors, as the kernel lays them out.
    const QByteArray argv0 = m_options.programPath.toUtf8() + '\0';
    top -= uint64_t(argv0.size());
    const uint64_t argv0At = top;
    top &= ~15ull;
    top -= 16;
    const uint64_t randomAt = top;
    const unsigned char random[16] = {0x51, 0x7a, 0x03, 0xc4, 0x9e, 0x21, 0x6b, 0xd8,
                                      0x12, 0xf0, 0x4d, 0x87, 0x3c, 0xa9, 0x65, 0x0e};
    bool ok = uc_mem_write(m_uc, argv0At, argv0.constData(), size_t(argv0.size())) == UC_ERR_OK &&
              uc_mem_write(m_uc, randomAt, random, sizeof random) == UC_ERR_OK;

    std::vector<uint64_t> words;
    const bool mac = m_image.os == ProgramImage::Os::MacOS;
    if (mac && m_image.entryIsFunction) {
        // main(argc, argv, envp, apple) called by us; its return is the exit code.
        words = {argv0At, 0, 0, argv0At, 0};
    } else {
        words = {1, argv0At, 0, 0};
        if (mac) {
            words.push_back(argv0At);
            words.push_back(0);
        } else {
            const uint64_t aux[][2] = {{3, m_image.phdrAddress},
                                       {4, m_image.phdrEntrySize},
                                       {5, m_image.phdrCount},
                                       {6, kPage},
                                       {9, m_image.entry},
                                       {25, randomAt},
                                       {0, 0}};
            for (const auto &a : aux) {
                words.push_back(a[0]);
                words.push_back(a[1]);
            }
        }
    }
    uint64_t sp = (top - words.size() * w) & ~15ull;
    for (size_t i = 0; i < words.size() && ok; ++i)
        ok = writeWord(sp + i * w, words[i]);
    if (!ok) {
        error = QStringLiteral("cannot prepare the program's stack");
        return false;
    }

    // The program starts at its own entry; the entry symbol only serves the crash mapping.
    m_start = m_image.entry;
    m_thumb = m_image.entryThumb;
    if (mac && m_image.entryIsFunction) {
        const uint64_t argv = sp, envp = sp + 2 * w, apple = sp + 3 * w;
        const uint64_t args[4] = {1, argv, envp, apple};
        if (m_image.arch == ProgramImage::Arch::X86_64) {
            const int regs[4] = {UC_X86_REG_RDI, UC_X86_REG_RSI, UC_X86_REG_RDX, UC_X86_REG_RCX};
            for (int i = 0; i < 4; ++i)
                setReg(regs[i], args[i]);
            sp -= 8;
            writeWord(sp, m_trampoline);
        } else {
            for (int i = 0; i < 4; ++i)
                setReg(m_cpu.syscallArgs[i], args[i]);
            setReg(m_cpu.lr, m_trampoline);
        }
    }
    setReg(m_cpu.sp, sp);
    return true;
}

void Emulation::setupIntrospection()
{
    m_start = m_entry;
    uint64_t sp = m_image.os == ProgramImage::Os::BareMetal ? (m_stackTop & ~15ull) : ((m_stackTop - 256) & ~15ull);
    if (m_cpu.lr >= 0) {
        setReg(m_cpu.lr, m_trampoline | (m_image.mProfile ? 1 : 0));
    } else {
        sp -= 8; // x86_64: the call pushed its return address
        writeWord(sp, m_trampoline);
    }
    setReg(m_cpu.sp, sp);
    for (size_t i = 0; i < m_cpu.calleeSaved.size(); ++i) {
        const uint64_t v = m_cpu.pointerBytes == 4 ? uint32_t(0xC5C50019u + uint32_t(i)) : kGprPattern + i;
        setReg(m_cpu.calleeSaved[i].id, v);
        m_savedGpr.push_back(reg(m_cpu.calleeSaved[i].id));
    }
    for (size_t i = 0; i < m_cpu.calleeSavedFp.size(); ++i) {
        unsigned char buf[16] = {};
        const uint64_t v = kFpPattern + i;
        memcpy(buf, &v, 8);
        uc_reg_write(m_uc, m_cpu.calleeSavedFp[i].id, buf);
        memset(buf, 0, sizeof buf);
        uc_reg_read(m_uc, m_cpu.calleeSavedFp[i].id, buf);
        uint64_t back = 0;
        memcpy(&back, buf, 8);
        m_savedFp.push_back(back);
    }
}

uint64_t Emulation::residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toULongLong() * kPage;
}

Emulation::Outcome Emulation::run()
{
    // The time limit: a thread that stops the CPU, so the hot path carries no
    // check. It asks again at every tick, since a hook that moves the PC
    // makes the emulator forget a stop request.
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, m_options.timeLimitMs));
    std::atomic<int64_t> sliceStart{0};
    const auto sinceEpochMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    sliceStart = sinceEpochMs();
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        while (!wake.wait_for(lock, std::chrono::milliseconds(kTickMs), [&] { return finished; })) {
            if (std::chrono::steady_clock::now() >= deadline)
                m_timedOut = true;
            else if (sinceEpochMs() - sliceStart >= kSliceMs)
                m_sliceOver = true;
            // Trial runs are short and bounded: stopping one midway would
            // make it say the wrong thing.
            if ((m_timedOut || m_sliceOver) && !m_probing)
                uc_emu_stop(m_uc);
        }
    });

    uint64_t begin = m_image.arch == ProgramImage::Arch::Arm && m_thumb ? (m_start | 1) : m_start;
    if (m_userEntry)
        begin = m_userEntry;
    const uint64_t residentAtStart = residentBytes();
    uint64_t imageBytes = 0;
    for (const ProgramImage::Segment &seg : m_image.segments)
        imageBytes += seg.memSize;
    if (m_options.timeLimitMs <= 0)
        m_timedOut = true; // loading took the whole limit
    uc_err err = UC_ERR_OK;
    while (!m_timedOut) {
        err = uc_emu_start(m_uc, begin, m_trampoline, 0, 0);
        if (m_sigreturnPending) {
            m_sigreturnPending = false;
            if (m_signals->sigreturn()) {
                begin = reg(m_cpu.pc);
                if (m_image.arch == ProgramImage::Arch::Arm && (reg(UC_ARM_REG_CPSR) & 0x20))
                    begin |= 1;
                continue;
            }
            crash(SIGSEGV, reg(m_cpu.pc), QStringLiteral("bad signal frame at %1").arg(hex(reg(m_cpu.sp))));
        }
        // An instruction the emulator cannot run is the program's SIGILL
        // (RISC-V breakpoints arrive this way too), which a handler may take.
        if (m_signals && !m_crashed && (err == UC_ERR_INSN_INVALID || err == UC_ERR_EXCEPTION)) {
            const bool breakpoint = isRiscVBreakpoint(reg(m_cpu.pc));
            crash(breakpoint ? SIGTRAP : SIGILL, reg(m_cpu.pc),
                  breakpoint ? QStringLiteral("breakpoint") : QStringLiteral("undefined instruction"));
        }
        if (m_crashed && m_signals && deliverSignal()) {
            begin = reg(m_cpu.pc);
            if (m_image.arch == ProgramImage::Arch::Arm && (reg(UC_ARM_REG_CPSR) & 0x20))
                begin |= 1;
            continue;
        }
        if (err == UC_ERR_OK && !m_crashed && !m_sys->exitRequested() && !m_sliceOver && !m_budgetSpent &&
            waitedAtUserLevel()) {
            begin = reg(m_cpu.pc);
            continue;
        }
        if (err != UC_ERR_OK || m_crashed || m_waiting || m_sys->exitRequested() || m_timedOut || m_budgetSpent ||
            !m_sliceOver || reg(m_cpu.pc) == m_trampoline)
            break;
        m_sliceOver = false;
        sliceStart = sinceEpochMs();
        // What the runner grew by, less the program's own memory, is
        // translated code.
        const uint64_t resident = residentBytes();
        const uint64_t grown = resident - std::min(resident, residentAtStart);
        if (grown > m_memory->used() + imageBytes + kMaxTranslatedBytes) {
            m_codeFull = true;
            break;
        }
        begin = reg(m_cpu.pc);
        // The state goes on as it was: an M-profile core that branched to
        // ARM state faults at its next instruction.
        if (m_image.arch == ProgramImage::Arch::Arm &&
            (m_image.mProfile ? (reg(UC_ARM_REG_XPSR) & (1u << 24)) : (reg(UC_ARM_REG_CPSR) & 0x20)))
            begin |= 1;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    wake.notify_all();
    watchdog.join();

    Outcome o;
    o.pc = reg(m_cpu.pc);
    if (m_crashed) {
        o.kind = Outcome::Crashed;
        o.signal = m_crashSignal;
        o.pc = m_crashPcPending ? reg(m_cpu.pc) : m_crashPc;
        o.pcExact = !m_crashPcPending || m_everyInstructionHooked || (o.pc >= m_preciseBegin && o.pc < m_preciseEnd);
        o.text = m_crashText;
    } else if (m_waiting) {
        o.kind = Outcome::WaitingForInterrupt;
        o.pc = m_waitingPc;
        o.text = m_waitingWhat;
    } else if (m_sys->exitRequested()) {
        o.kind = Outcome::Exited;
        o.exitCode = m_sys->exitCode();
    } else if (err != UC_ERR_OK) {
        o.kind = Outcome::Crashed;
        switch (err) {
        case UC_ERR_READ_UNMAPPED:
        case UC_ERR_WRITE_UNMAPPED:
        case UC_ERR_FETCH_UNMAPPED:
        case UC_ERR_READ_PROT:
        case UC_ERR_WRITE_PROT:
        case UC_ERR_FETCH_PROT:
            o.signal = SIGSEGV;
            o.text = QStringLiteral("invalid memory access");
            break;
        case UC_ERR_READ_UNALIGNED:
        case UC_ERR_WRITE_UNALIGNED:
        case UC_ERR_FETCH_UNALIGNED:
            o.signal = SIGBUS;
            o.text = QStringLiteral("misaligned memory access");
            break;
        case UC_ERR_INSN_INVALID:
        case UC_ERR_EXCEPTION:
            o.signal = SIGILL;
            o.text = QStringLiteral("undefined instruction");
            if (isRiscVBreakpoint(o.pc)) {
                o.signal = SIGTRAP;
                o.text = QStringLiteral("breakpoint");
            } else if (m_image.mProfile && !(reg(UC_ARM_REG_XPSR) & (1u << 24))) {
                // The core only runs Thumb code: a branch or return to an
                // address without the Thumb bit faults there.
                o.text = QStringLiteral("usage fault INVSTATE, branch to an address without the Thumb bit");
            } else {
                classifyHalt(o); // firmware's "wfe" ends up here
            }
            break;
        default:
            o.kind = Outcome::Failed;
            o.text = QString::fromUtf8(uc_strerror(err));
            break;
        }
    } else if (m_callsFunction && o.pc == m_trampoline) {
        o.kind = Outcome::Returned;
        // main()'s result is the exit code; a bare-metal reset handler has none.
        if (!m_options.introspection && m_image.entryIsFunction)
            o.exitCode = int(reg(m_cpu.syscallResult) & 0xff);
    } else if (m_codeFull) {
        o.kind = Outcome::CodeCacheFull;
    } else if (m_timedOut) {
        o.kind = Outcome::TimedOut;
        if (m_image.mProfile)
            o.polled = findPolledRegister(o.pc, reg(UC_ARM_REG_XPSR) & (1u << 24));
    } else if (m_budgetSpent) {
        o.kind = Outcome::BudgetSpent;
    } else {
        o.kind = Outcome::Failed;
        o.text = QStringLiteral("emulation stopped at %1").arg(hex(o.pc));
        classifyHalt(o);
    }
    if (o.kind == Outcome::Crashed && o.text.isEmpty())
        o.text = QStringLiteral("crash");
    return o;
}

// Runs the loop at pc once more, at most a few hundred instructions, and
// notes the first device register it reads when it writes none. Registers and the memory the
// loop writes are put back, so the report shows where the run was stopped.
uint64_t Emulation::findPolledRegister(uint64_t pc, bool thumb)
{
    constexpr int kMaxSteps = 256;
    uc_context *context = nullptr;
    if (uc_context_alloc(m_uc, &context) != UC_ERR_OK)
        return 0;
    uc_context_save(m_uc, context);
    m_probe = Probe();
    m_probe.active = true;
    m_probe.loopPc = pc;
    std::vector<uc_hook> hooks;
    uc_hook h = 0;
    const std::pair<uint64_t, uint64_t> devices[] = {{kPeripheralBegin, kPeripheralEnd}, {kScsBegin, kScsEnd}};
    for (const auto &[begin, end] : devices)
        if (uc_hook_add(m_uc, &h, UC_HOOK_MEM_READ, reinterpret_cast<void *>(&Emulation::onProbeRead), this, begin,
                        end - 1) == UC_ERR_OK)
            hooks.push_back(h);
    if (uc_hook_add(m_uc, &h, UC_HOOK_MEM_WRITE, reinterpret_cast<void *>(&Emulation::onProbeWrite), this, 1, 0) ==
        UC_ERR_OK)
        hooks.push_back(h);
    if (uc_hook_add(m_uc, &h, UC_HOOK_CODE, reinterpret_cast<void *>(&Emulation::onProbeCode), this, 1, 0) == UC_ERR_OK)
        hooks.push_back(h);
    m_probe.maxSteps = kMaxSteps;
    // Translated code picks the hooks up. (Flushing every translation would
    // walk all of the board's mapped memory.)
    for (const ProgramImage::Segment &seg : m_image.segments)
        if (seg.prot & ProgramImage::Exec)
            uc_ctl_remove_cache(m_uc, seg.address, seg.address + seg.memSize);
    // Counted by the hook: a count given to the emulator would make its
    // next start drop every translation, a walk of all its code buffer.
    uc_emu_start(m_uc, thumb ? (pc | 1) : pc, 0, 0, 0);
    for (auto it = m_probe.overwritten.rbegin(); it != m_probe.overwritten.rend(); ++it)
        uc_mem_write(m_uc, it->first, it->second.constData(), size_t(it->second.size()));
    for (uc_hook hook : hooks)
        uc_hook_del(m_uc, hook);
    uc_context_restore(m_uc, context);
    uc_context_free(context);
    m_probe.active = false;
    // A loop that also writes a device (a blinker toggling its pin) is
    // working, not waiting.
    return m_probe.closed && !m_probe.drivesDevice ? m_probe.polled : 0;
}

// Unicorn names only the block of a data fault, with the registers as
// they were at the faulting instruction. Tried one instruction at a time
// from each possible start in the block, the faulting one is the first that
// faults at the same address; what the tries write is put back.
uint64_t Emulation::findFaultingInstruction(uint64_t blockStart, uint64_t faultAddress)
{
    constexpr uint64_t kMaxBlockBytes = 4096;
    const bool thumb = m_image.arch == ProgramImage::Arch::Arm && (reg(UC_ARM_REG_CPSR) & 0x20);
    const uint64_t step =
        m_image.arch == ProgramImage::Arch::X86_64                                                            ? 1
        : thumb || m_image.arch == ProgramImage::Arch::RiscV32 || m_image.arch == ProgramImage::Arch::RiscV64 ? 2
                                                                                                              : 4;
    uc_context *context = nullptr;
    if (uc_context_alloc(m_uc, &context) != UC_ERR_OK)
        return 0;
    uc_context_save(m_uc, context);
    uc_hook h = 0, stepHook = 0;
    const bool hooked = uc_hook_add(m_uc, &h, UC_HOOK_MEM_WRITE, reinterpret_cast<void *>(&Emulation::onProbeWrite),
                                    this, 1, 0) == UC_ERR_OK;
    // One instruction a try, counted by a hook of ours (see findPolledRegister).
    const bool stepping = uc_hook_add(m_uc, &stepHook, UC_HOOK_CODE, reinterpret_cast<void *>(&Emulation::onProbeCode),
                                      this, 1, 0) == UC_ERR_OK;
    // The block as translated bounds the search.
    uc_tb tb = {};
    const uint64_t end =
        blockStart + (uc_ctl_request_cache(m_uc, blockStart, &tb) == UC_ERR_OK && tb.size ? tb.size : kMaxBlockBytes);
    uc_ctl_remove_cache(m_uc, blockStart, end);
    uint64_t found = 0;
    m_probing = true;
    for (uint64_t at = blockStart; at < end && !found; at += step) {
        uc_context_restore(m_uc, context);
        m_probe = Probe();
        m_probe.active = true;
        m_probe.loopPc = ~0ull;
        m_probe.maxSteps = 1;
        uc_emu_start(m_uc, thumb ? (at | 1) : at, 0, 0, 0);
        for (auto it = m_probe.overwritten.rbegin(); it != m_probe.overwritten.rend(); ++it)
            uc_mem_write(m_uc, it->first, it->second.constData(), size_t(it->second.size()));
        if (m_probe.faulted && m_probe.faultAddress == faultAddress)
            found = at;
    }
    m_probing = false;
    m_probe = Probe();
    if (hooked)
        uc_hook_del(m_uc, h);
    if (stepping)
        uc_hook_del(m_uc, stepHook);
    uc_ctl_remove_cache(m_uc, blockStart, end);
    uc_context_restore(m_uc, context);
    uc_context_free(context);
    return found;
}

// A Linux program's handler for the fault that stopped the CPU runs, as
// the kernel would run it; false when the fault ends the program.
bool Emulation::deliverSignal()
{
    if (!m_signals->hasHandler(m_crashSignal))
        return false;
    uint64_t pc = m_crashPc;
    if (m_crashPcPending) {
        // Only a data fault names an address that finds its instruction.
        pc = m_crashFromMemory ? findFaultingInstruction(reg(m_cpu.pc), m_crashAddress) : 0;
        if (!pc)
            return false;
    }
    const SignalDelivery::Fault fault{m_crashSignal, m_crashCode, m_crashAddress};
    const SignalDelivery::Result result = m_signals->deliver(fault, pc);
    if (result == SignalDelivery::Result::NoFrame) {
        // No stack room, or no restorer on x86_64: Linux ends the program with SIGSEGV.
        m_crashSignal = SIGSEGV;
        m_crashPc = pc;
        m_crashPcPending = false;
        m_crashText = QStringLiteral("no signal frame could be built for signal %1").arg(fault.signal);
    }
    if (result != SignalDelivery::Result::Delivered)
        return false;
    m_crashed = false;
    m_crashPcPending = false;
    m_crashText.clear();
    return true;
}

void Emulation::onProbeRead(uc_engine *, uc_mem_type, uint64_t address, int, int64_t, void *self)
{
    auto *e = static_cast<Emulation *>(self);
    if (e->m_probe.active && !e->m_probe.polled)
        e->m_probe.polled = address;
}

void Emulation::onProbeWrite(uc_engine *uc, uc_mem_type, uint64_t address, int size, int64_t, void *self)
{
    auto *e = static_cast<Emulation *>(self);
    if ((address >= kPeripheralBegin && address < kPeripheralEnd) || (address >= kScsBegin && address < kScsEnd))
        e->m_probe.drivesDevice = true;
    QByteArray before(qMax(0, qMin(size, 16)), '\0');
    if (e->m_probe.active && uc_mem_read(uc, address, before.data(), size_t(before.size())) == UC_ERR_OK)
        e->m_probe.overwritten.emplace_back(address, before);
}

// Once round the loop is enough.
void Emulation::onProbeCode(uc_engine *uc, uint64_t address, uint32_t, void *self)
{
    auto *e = static_cast<Emulation *>(self);
    if (e->m_probe.steps > 0 && address == e->m_probe.loopPc) {
        e->m_probe.closed = true;
        uc_emu_stop(uc);
    } else if (e->m_probe.steps >= e->m_probe.maxSteps) {
        uc_emu_stop(uc);
    }
    ++e->m_probe.steps;
}

void Emulation::crash(int signal, uint64_t pc, const QString &text)
{
    if (m_probe.active) {
        uc_emu_stop(m_uc);
        return;
    }
    if (!m_crashed) {
        m_crashed = true;
        m_crashSignal = signal;
        m_crashPc = pc;
        m_crashText = text;
        m_crashAddress = pc;
        m_crashCode = 1;
        m_crashFromMemory = false;
    }
    uc_emu_stop(m_uc);
}

void Emulation::onInterrupt(uc_engine *uc, uint32_t intno, void *self)
{
    auto *e = static_cast<Emulation *>(self);
    if (e->m_probe.active) {
        uc_emu_stop(uc);
        return;
    }
    switch (e->m_image.arch) {
    case ProgramImage::Arch::AArch64:
        e->interruptAArch64(intno);
        break;
    case ProgramImage::Arch::Arm:
        e->interruptArm(intno);
        break;
    case ProgramImage::Arch::X86_64:
        e->interruptX86(intno);
        break;
    case ProgramImage::Arch::RiscV32:
    case ProgramImage::Arch::RiscV64:
        e->interruptRiscV(intno);
        break;
    }
}

void Emulation::syscall(bool mac)
{
    uint64_t args[6];
    for (int i = 0; i < 6; ++i)
        args[i] = reg(m_cpu.syscallArgs[i]);
    if (!mac) {
        // The registers come back from the signal frame, outside the hook.
        if (m_signals && m_signals->isSigreturn(reg(m_cpu.syscallNumber))) {
            m_sigreturnPending = true;
            uc_emu_stop(m_uc);
            return;
        }
        const int64_t r = m_sys->linuxCall(reg(m_cpu.syscallNumber), args);
        if (!m_sys->exitRequested())
            setReg(m_cpu.syscallResult, uint64_t(r));
        return;
    }
    uint64_t number = 0;
    if (m_image.arch == ProgramImage::Arch::X86_64) {
        const uint64_t rax = reg(UC_X86_REG_RAX);
        // Class 2 in the top byte is the BSD system call table.
        number = (rax >> 24) == 2 ? (rax & 0xffffff) : ~0ull;
    } else {
        number = reg(m_cpu.macSyscallNumber);
    }
    bool failed = false;
    const uint64_t r = m_sys->macCall(number, args, failed);
    if (m_sys->exitRequested())
        return;
    setReg(m_cpu.syscallResult, r);
    uint64_t second = 0;
    if (m_sys->takeSecondResult(second) && !failed)
        setReg(m_image.arch == ProgramImage::Arch::X86_64 ? int(UC_X86_REG_RDX) : int(UC_ARM64_REG_X1), second);
    if (m_image.arch == ProgramImage::Arch::X86_64) {
        const uint64_t f = reg(UC_X86_REG_RFLAGS);
        setReg(UC_X86_REG_RFLAGS, failed ? (f | 1) : (f & ~1ull));
    } else {
        const uint64_t f = reg(UC_ARM64_REG_NZCV);
        setReg(UC_ARM64_REG_NZCV, failed ? (f | (1u << 29)) : (f & ~uint64_t(1u << 29)));
    }
}

void Emulation::interruptAArch64(uint32_t intno)
{
    const uint64_t pc = reg(UC_ARM64_REG_PC);
    uint32_t insn = 0;
    switch (intno) {
    case 2: // svc: the PC is already past it
        syscall(m_image.os == ProgramImage::Os::MacOS);
        return;
    case 1: // undefined, or the semihosting trap "hlt #0xf000"
        if (uc_mem_read(m_uc, pc, &insn, 4) == UC_ERR_OK && insn == 0xd45e0000) {
            if (stopWanted())
                return; // the call is made again when the run resumes
            setReg(UC_ARM64_REG_X0, m_sys->semihosting(reg(UC_ARM64_REG_X0) & 0xffffffff, reg(UC_ARM64_REG_X1)));
            if (!m_sys->exitRequested())
                setReg(UC_ARM64_REG_PC, pc + 4);
            return;
        }
        crash(SIGILL, pc, QStringLiteral("undefined instruction"));
        return;
    case 7:
        crash(SIGTRAP, pc, QStringLiteral("breakpoint"));
        return;
    case 3:
        crash(SIGSEGV, pc, QStringLiteral("memory abort"));
        return;
    case 4:
        // Unmapped and protected pages arrive as Unicorn errors, and there is
        // no MMU: a data abort here is an alignment fault.
        crash(SIGBUS, pc, QStringLiteral("misaligned memory access"));
        return;
    default:
        crash(SIGILL, pc, QStringLiteral("CPU exception %1").arg(intno));
    }
}

void Emulation::interruptArm(uint32_t intno)
{
    const uint64_t pc = reg(UC_ARM_REG_PC);
    const bool thumb = m_image.mProfile || (reg(UC_ARM_REG_CPSR) & 0x20);
    switch (intno) {
    case 2: { // svc: the PC is already past it
        uint32_t imm = 0;
        if (thumb) {
            uint16_t h = 0;
            uc_mem_read(m_uc, pc - 2, &h, 2);
            imm = h & 0xff;
        } else {
            uint32_t w = 0;
            uc_mem_read(m_uc, pc - 4, &w, 4);
            imm = w & 0xffffff;
        }
        if ((thumb && imm == 0xab) || (!thumb && imm == 0x123456)) {
            setReg(UC_ARM_REG_R0, uint32_t(m_sys->semihosting(reg(UC_ARM_REG_R0), reg(UC_ARM_REG_R1))));
            return;
        }
        syscall(false);
        return;
    }
    case 7: { // bkpt: "bkpt 0xab" is the M-profile semihosting call
        uint16_t h = 0;
        if (thumb && uc_mem_read(m_uc, pc, &h, 2) == UC_ERR_OK && h == 0xbeab) {
            if (stopWanted())
                return;
            setReg(UC_ARM_REG_R0, uint32_t(m_sys->semihosting(reg(UC_ARM_REG_R0), reg(UC_ARM_REG_R1))));
            if (!m_sys->exitRequested())
                setPc(pc + 2);
            return;
        }
        crash(SIGTRAP, pc, QStringLiteral("breakpoint"));
        return;
    }
    case 3:
    case 19:
        crash(SIGSEGV, pc, QStringLiteral("memory abort"));
        return;
    case 4: // as on AArch64: an alignment fault
    case 22:
        crash(SIGBUS, pc, QStringLiteral("misaligned memory access"));
        return;
    case 23:
        crash(SIGFPE, pc, QStringLiteral("division by zero"));
        return;
    default: {
        // "wfe" arrives here with the PC past it: firmware waiting for an
        // event that nothing sends has ended.
        uint16_t h = 0;
        if (m_image.os == ProgramImage::Os::BareMetal && thumb && uc_mem_read(m_uc, pc - 2, &h, 2) == UC_ERR_OK &&
            (h == 0xbf20 || h == 0xbf30)) {
            m_waiting = true;
            m_waitingPc = pc - 2;
            m_waitingWhat = h == 0xbf20 ? QStringLiteral("wfe") : QStringLiteral("wfi");
            uc_emu_stop(m_uc);
            return;
        }
        crash(SIGILL, pc, QStringLiteral("undefined instruction"));
    }
    }
}

void Emulation::interruptX86(uint32_t intno)
{
    const uint64_t pc = reg(UC_X86_REG_RIP);
    switch (intno) {
    case 0:
        crash(SIGFPE, pc, QStringLiteral("division error"));
        return;
    case 3:
        crash(SIGTRAP, pc, QStringLiteral("breakpoint"));
        m_crashCode = 0x80; // SI_KERNEL, as Linux sends it for int3
        return;
    case 6:
        crash(SIGILL, pc, QStringLiteral("undefined instruction"));
        m_crashCode = 2; // ILL_ILLOPN
        return;
    case 17:
        crash(SIGBUS, pc, QStringLiteral("misaligned memory access"));
        return;
    case 13: // what ring 3 may not do: privileged instructions, ports
        crash(SIGSEGV, pc, QStringLiteral("general protection fault"));
        m_crashCode = 0x80;
        m_crashAddress = 0;
        return;
    default:
        crash(SIGSEGV, pc, QStringLiteral("CPU exception %1").arg(intno));
        return;
    }
}

uint32_t Emulation::onPortIn(uc_engine *, uint32_t, int, void *self)
{
    auto *e = static_cast<Emulation *>(self);
    e->portFault();
    return 0;
}

void Emulation::onPortOut(uc_engine *, uint32_t, int, uint32_t, void *self)
{
    auto *e = static_cast<Emulation *>(self);
    e->portFault();
}

// RIP is exact here only where a code hook keeps it so: the replay of the
// run finds the instruction, as for memory faults.
void Emulation::portFault()
{
    if (m_probe.active) {
        uc_emu_stop(m_uc);
        return;
    }
    const uint64_t rip = reg(UC_X86_REG_RIP);
    const bool exact = m_everyInstructionHooked || (rip >= m_preciseBegin && rip < m_preciseEnd);
    crash(SIGSEGV, rip, QStringLiteral("general protection fault"));
    m_crashPcPending = !exact;
}

void Emulation::onSyscall(uc_engine *uc, void *self)
{
    auto *e = static_cast<Emulation *>(self);
    // A trial run calls nothing; nor does the rest of a block whose port
    // access already faulted.
    if (e->m_probe.active || e->m_crashed) {
        uc_emu_stop(uc);
        return;
    }
    // What the instruction itself does (the kernel returns by sysret): RCX
    // takes the return address and R11 the flags. RIP is still on it.
    e->setReg(UC_X86_REG_RCX, e->reg(UC_X86_REG_RIP) + 2);
    e->setReg(UC_X86_REG_R11, e->reg(UC_X86_REG_RFLAGS));
    e->syscall(e->m_image.os == ProgramImage::Os::MacOS);
}

void Emulation::interruptRiscV(uint32_t intno)
{
    const uint64_t pc = reg(UC_RISCV_REG_PC);
    switch (intno) {
    case 8:
    case 9:
    case 11: // ecall: Unicorn has already moved the PC past it
        syscall(false);
        return;
    case 0:
    case 4:
    case 6:
        crash(SIGBUS, pc, QStringLiteral("misaligned memory access"));
        return;
    case 1:
    case 5:
    case 7:
        crash(SIGSEGV, pc, QStringLiteral("memory access fault"));
        return;
    case 3:
        crash(SIGTRAP, pc, QStringLiteral("breakpoint"));
        return;
    case 2:
        // The emulator has stepped 4 bytes on, whatever the instruction's size.
        crash(SIGILL, pc - 4, QStringLiteral("undefined instruction"));
        return;
    default:
        crash(SIGILL, pc, QStringLiteral("undefined instruction"));
        return;
    }
}

// Linux lets an AArch64 program execute "wfi" and "wfe": they return at
// once. The emulator halts on them instead; the run goes on past them.
bool Emulation::waitedAtUserLevel() const
{
    if (m_image.arch != ProgramImage::Arch::AArch64 || m_image.os == ProgramImage::Os::BareMetal)
        return false;
    const uint64_t pc = reg(m_cpu.pc);
    uint32_t insn = 0;
    if (pc == m_trampoline || uc_mem_read(m_uc, pc - 4, &insn, 4) != UC_ERR_OK)
        return false;
    return insn == 0xd503207f || insn == 0xd503205f; // wfi, wfe
}

bool Emulation::isRiscVBreakpoint(uint64_t pc) const
{
    if (m_image.arch != ProgramImage::Arch::RiscV32 && m_image.arch != ProgramImage::Arch::RiscV64)
        return false;
    uint32_t word = 0;
    if (uc_mem_read(m_uc, pc, &word, 4) != UC_ERR_OK && uc_mem_read(m_uc, pc, &word, 2) != UC_ERR_OK)
        return false;
    return word == 0x00100073 || uint16_t(word) == 0x9002; // ebreak, c.ebreak
}

// The CPU halted by itself: on the real system a user program's "hlt" (x86)
// or "wfi" (RISC-V) faults, and firmware waiting for an interrupt that
// nothing will raise has ended its work.
void Emulation::classifyHalt(Outcome &o)
{
    const bool bare = m_image.os == ProgramImage::Os::BareMetal;
    uint32_t word = 0;
    uint16_t half = 0;
    uint8_t byte = 0;
    switch (m_image.arch) {
    case ProgramImage::Arch::X86_64:
        if (!bare && uc_mem_read(m_uc, o.pc - 1, &byte, 1) == UC_ERR_OK && byte == 0xf4) {
            o.kind = Outcome::Crashed;
            o.signal = SIGSEGV;
            o.pc -= 1;
            o.text = QStringLiteral("privileged instruction");
        }
        break;
    case ProgramImage::Arch::RiscV32:
    case ProgramImage::Arch::RiscV64:
        if (uc_mem_read(m_uc, o.pc - 4, &word, 4) == UC_ERR_OK && word == 0x10500073) {
            o.kind = Outcome::Crashed;
            o.signal = SIGILL;
            o.pc -= 4;
            o.text = QStringLiteral("undefined instruction");
        }
        break;
    case ProgramImage::Arch::Arm:
        if (bare && uc_mem_read(m_uc, o.pc - 2, &half, 2) == UC_ERR_OK && (half == 0xbf30 || half == 0xbf20)) {
            o.kind = Outcome::WaitingForInterrupt;
            o.pc -= 2;
            o.text = half == 0xbf30 ? QStringLiteral("wfi") : QStringLiteral("wfe");
        }
        break;
    case ProgramImage::Arch::AArch64:
        break;
    }
}

bool Emulation::onInvalidMemory(uc_engine *, uc_mem_type type, uint64_t address, int, int64_t, void *self)
{
    auto *e = static_cast<Emulation *>(self);
    QString what;
    switch (type) {
    case UC_MEM_READ_UNMAPPED:
        what = QStringLiteral("read of unmapped address");
        break;
    case UC_MEM_WRITE_UNMAPPED:
        what = QStringLiteral("write to unmapped address");
        break;
    case UC_MEM_FETCH_UNMAPPED:
        what = QStringLiteral("execution of unmapped address");
        break;
    case UC_MEM_WRITE_PROT:
        what = QStringLiteral("write to read-only address");
        break;
    case UC_MEM_READ_PROT:
        what = QStringLiteral("read of protected address");
        break;
    case UC_MEM_FETCH_PROT:
        what = QStringLiteral("execution of non-executable address");
        break;
    default:
        what = QStringLiteral("invalid access to");
        break;
    }
    // The PC is exact only once the fault has unwound the translated block;
    // run() reads it then, except for a fetch, where it is the address.
    const bool fetch = type == UC_MEM_FETCH_UNMAPPED || type == UC_MEM_FETCH_PROT;
    if (e->m_probe.active) {
        if (!e->m_probe.faulted) {
            e->m_probe.faulted = true;
            e->m_probe.faultAddress = address;
        }
        uc_emu_stop(e->m_uc);
        return false;
    }
    const bool first = !e->m_crashed;
    e->crash(SIGSEGV, fetch ? address : 0, QStringLiteral("%1 %2").arg(what, hex(address)));
    if (first) {
        e->m_crashPcPending = !fetch;
        e->m_crashFromMemory = true;
        e->m_crashAddress = address;
        e->m_crashCode = type == UC_MEM_WRITE_PROT || type == UC_MEM_READ_PROT || type == UC_MEM_FETCH_PROT
                             ? 2  // SEGV_ACCERR
                             : 1; // SEGV_MAPERR
    }
    return false;
}

void Emulation::onCodeInRange(uc_engine *, uint64_t, uint32_t, void *) {}

void Emulation::onCount(uc_engine *uc, uint64_t, uint32_t, void *self)
{
    auto *e = static_cast<Emulation *>(self);
    if (e->m_probe.active)
        return;
    if (++e->m_executed > e->m_options.maxInstructions) {
        e->m_budgetSpent = true;
        uc_emu_stop(uc);
    }
}

// Writing the PC from a hook cancels a pending stop request: hooks that
// would do so leave the PC alone and stop instead.
bool Emulation::stopWanted()
{
    if (!m_timedOut && !m_sliceOver)
        return false;
    uc_emu_stop(m_uc);
    return true;
}

void Emulation::onCode(uc_engine *, uint64_t address, uint32_t, void *self)
{
    auto *e = static_cast<Emulation *>(self);
    if (e->m_misaligned || e->m_probe.active)
        return;
    const uint64_t sp = e->reg(e->m_cpu.sp);
    bool bad = false;
    if (e->m_image.arch == ProgramImage::Arch::X86_64) {
        // The convention holds at calls: RSP is a multiple of 16 before "call".
        unsigned char b[3] = {};
        uc_mem_read(e->m_uc, address, b, 3);
        const int i = (b[0] >= 0x40 && b[0] <= 0x4f) ? 1 : 0;
        const bool call = b[i] == 0xe8 || (b[i] == 0xff && ((b[i + 1] >> 3) & 7) == 2);
        bad = call && (sp & 15);
    } else if (e->m_cpu.alignAtAllTimes) {
        bad = sp & uint64_t(e->m_cpu.stackAlign - 1);
    } else {
        // ARM: word aligned always, 8 bytes at calls (BL, BLX) and on return.
        bool call = false;
        unsigned char b[4] = {};
        uc_mem_read(e->m_uc, address, b, 4);
        if (e->m_image.mProfile || (e->reg(UC_ARM_REG_CPSR) & 0x20)) {
            const uint16_t h1 = uint16_t(b[0] | (b[1] << 8)), h2 = uint16_t(b[2] | (b[3] << 8));
            call = ((h1 & 0xf800) == 0xf000 && (h2 & 0xc000) == 0xc000) || (h1 & 0xff87) == 0x4780;
        } else {
            const uint32_t w = uint32_t(b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24));
            call = ((w & 0x0f000000) == 0x0b000000 && (w >> 28) != 0xf) || (w & 0xfe000000) == 0xfa000000 ||
                   (w & 0x0ffffff0) == 0x012fff30;
        }
        bad = (sp & 3) || (call && (sp & 7));
    }
    if (bad) {
        e->m_misaligned = true;
        e->m_misalignedPc = address;
    }
}

void Emulation::writeReport(const Outcome &outcome)
{
    const bool x86 = m_image.arch == ProgramImage::Arch::X86_64;
    for (const CpuProfile::Reg &r : m_cpu.reported)
        m_out.report(QByteArray(ReportProtocol::kRegister) + r.name + ':' + hex16(reg(r.id)));
    const uint64_t sp = reg(m_cpu.sp);
    m_out.report(ReportProtocol::kRegister + QByteArray("SP:") + hex16(sp));
    m_out.report(ReportProtocol::kRegister + QByteArray(x86 ? "RIP:" : "PC:") + hex16(reg(m_cpu.pc)));
    if (m_cpu.flags >= 0)
        m_out.report(ReportProtocol::kRegister + QByteArray(x86 ? "RFLAGS:" : "NZCV:") + hex16(reg(m_cpu.flags)));

    for (size_t i = 0; i < m_cpu.simd.size(); ++i) {
        unsigned char buf[16] = {};
        if (uc_reg_read(m_uc, m_cpu.simd[i], buf) != UC_ERR_OK)
            continue;
        uint64_t lo = 0, hi = 0;
        memcpy(&lo, buf, 8);
        if (m_cpu.simdBytes == 16)
            memcpy(&hi, buf + 8, 8);
        m_out.report(ReportProtocol::kSimd + QByteArray::number(qulonglong(i)) + ':' + hex16(hi) + hex16(lo));
    }
    if (m_cpu.fpStatus >= 0)
        m_out.report(ReportProtocol::kSpecial + QByteArray("0:") + hex16(reg(m_cpu.fpStatus)));
    if (m_cpu.fpControl >= 0)
        m_out.report(ReportProtocol::kSpecial + QByteArray("1:") + hex16(reg(m_cpu.fpControl)));
    for (int k = 0; k < 8; ++k) {
        uint64_t word = 0;
        uc_mem_read(m_uc, sp + 8 * uint64_t(k), &word, 8);
        m_out.report(ReportProtocol::kStack + QByteArray::number(k) + ':' + hex16(word));
    }

    // x31 has no report slot of its own.
    if ((m_image.arch == ProgramImage::Arch::RiscV32 || m_image.arch == ProgramImage::Arch::RiscV64) &&
        reg(UC_RISCV_REG_X31))
        m_out.note(QStringLiteral("t6 (x31) = %1").arg(hex(reg(UC_RISCV_REG_X31))));

    // Verdicts exist only for a function that was called and came back: a
    // program that exited, or was stopped, says nothing about its stack.
    const bool returned = outcome.kind == Outcome::Returned;
    uint64_t mask = ~0ull;
    bool imbalanced = false;
    if (returned) {
        const uint64_t expected = x86 ? m_spAtEntry + 8 : m_spAtEntry;
        imbalanced = sp != expected;
        if (m_options.introspection && m_options.verifyAbi) {
            mask = 0;
            QStringList names;
            for (size_t i = 0; i < m_savedGpr.size(); ++i)
                if (reg(m_cpu.calleeSaved[i].id) != m_savedGpr[i]) {
                    mask |= 1ull << (19 + std::min<size_t>(i, 9));
                    names << QString::fromLatin1(m_cpu.calleeSaved[i].name);
                }
            for (size_t i = 0; i < m_savedFp.size(); ++i) {
                unsigned char buf[16] = {};
                uc_reg_read(m_uc, m_cpu.calleeSavedFp[i].id, buf);
                uint64_t lo = 0;
                memcpy(&lo, buf, 8);
                if (lo != m_savedFp[i]) {
                    mask |= 1ull << (32 + std::min<size_t>(i, 7));
                    names << QString::fromLatin1(m_cpu.calleeSavedFp[i].name);
                }
            }
            if (sp & uint64_t(m_cpu.stackAlign - 1)) {
                m_misaligned = true;
                if (!m_misalignedPc)
                    m_misalignedPc = reg(m_cpu.pc);
            }
            if (m_misaligned)
                mask |= 1ull << 60;
            // The report's names are AArch64's; say which registers they stand for.
            if (m_image.arch != ProgramImage::Arch::AArch64) {
                if (!names.isEmpty())
                    m_out.note(QStringLiteral("ABI: %1 not restored").arg(names.join(QStringLiteral(", "))));
                if (m_misaligned)
                    m_out.note(QStringLiteral("ABI: stack pointer not aligned on %1 bytes (at %2)")
                                   .arg(m_cpu.stackAlign)
                                   .arg(hex(m_misalignedPc)));
            }
        }
    }
    m_out.report(ReportProtocol::kAbi + hex16(mask));
    if (returned)
        m_out.report(QByteArray(ReportProtocol::kStackBalance) + (imbalanced ? "1" : "0"));
}
