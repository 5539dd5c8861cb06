/*
 * Plays the kernel's part in signal handling for a program running in Unicorn. sigaction and
 * sigprocmask maintain the handler table and the blocked mask; deliver consults both, has the
 * architecture's builder write a frame on the guest stack and point the registers at the handler,
 * then widens the mask. When the handler returns, it reaches an rt_sigreturn call, and sigreturn
 * reads the frame back from the stack pointer. Each builder and its return method must therefore
 * agree on every offset. The old mask travels in the frame, so nested handlers unwind in order.
 */
#include "signaldelivery.h"

#include <cstring>
#include <iterator>

namespace {

// The guest's Linux ABI values are spelled out, so they hold whatever system the runner is built
// on.
constexpr uint64_t kSaSiginfo = 0x4, kSaRestorer = 0x04000000, kSaNodefer = 0x40000000, kSaResethand = 0x80000000;
constexpr uint64_t kSigIgn = 1;
constexpr int64_t kEFAULT = 14, kEINVAL = 22;
constexpr int kSigKill = 9, kSigStop = 19;
constexpr int kSsDisable = 2;
constexpr qsizetype kSiginfoSize = 128;
// SIGKILL and SIGSTOP are never blocked.
constexpr uint64_t kUnblockable = (1ull << (kSigKill - 1)) | (1ull << (kSigStop - 1));

// Signal n is bit n - 1, so 11 gives 0x400. The signal must be 1 to 64: zero would make the shift
// count negative.
uint64_t bit(int signal)
{
    return 1ull << (signal - 1);
}

// memcpy, because a field's offset need not be aligned for its type. The array must already reach
// at + sizeof v; it is not grown here.
template <typename T> void put(QByteArray &b, qsizetype at, T v)
{
    memcpy(b.data() + at, &v, sizeof v);
}

template <typename T> T get(const QByteArray &b, qsizetype at)
{
    T v{};
    memcpy(&v, b.constData() + at, sizeof v);
    return v;
}

// x86_64: the registers of struct sigcontext, in its order.
const int kX86Context[] = {UC_X86_REG_R8,  UC_X86_REG_R9,  UC_X86_REG_R10, UC_X86_REG_R11, UC_X86_REG_R12,
                           UC_X86_REG_R13, UC_X86_REG_R14, UC_X86_REG_R15, UC_X86_REG_RDI, UC_X86_REG_RSI,
                           UC_X86_REG_RBP, UC_X86_REG_RBX, UC_X86_REG_RDX, UC_X86_REG_RAX, UC_X86_REG_RCX,
                           UC_X86_REG_RSP, UC_X86_REG_RIP};
// The flags a handler may change through the frame (the kernel's FIX_EFLAGS).
constexpr uint64_t kX86FixFlags = 0x40000 | 0x800 | 0x400 | 0x100 | 0x80 | 0x40 | 0x10 | 0x4 | 0x1 | 0x10000;

// Frame layouts, as the kernel writes them (byte offsets).
namespace x86 {
// The return address takes the first 8 bytes. In the ucontext, 40 bytes of flags, link and stack
// come before the 256-byte sigcontext, which puts the mask at 296 and the end at 304.
constexpr qsizetype kUcontext = 8, kMcontext = 40, kSigmask = 296, kUcontextSize = 304;
// 8 + 304 + 128 = 440 bytes.
constexpr qsizetype kFrameSize = 8 + kUcontextSize + kSiginfoSize;
} // namespace x86
namespace a64 {
// The siginfo takes the first 128 bytes. The mask at 40 has 128 bytes of room, up to 168, which
// rounds up to 176 for the mcontext. In there the fault address comes first, then 31 registers
// from 8 to 256, SP, PC and PSTATE; the reserved area starts at 288, a multiple of 16.
constexpr qsizetype kUcontext = 128, kSigmask = 40, kMcontext = 176, kRegs = 8, kSp = 256, kPc = 264, kPstate = 272,
                    kReserved = 288, kUcontextSize = kMcontext + 288 + 4096;
// 528 = 8 bytes of header, 8 for FPSR and FPCR, and 32 vector registers of 16 bytes.
constexpr uint32_t kFpsimdMagic = 0x46508001, kFpsimdSize = 528;
} // namespace a64
namespace arm {
// Flags, link and stack take 20 bytes and the sigcontext 21 words, so the mask is at 20 + 84 =
// 104.
constexpr qsizetype kUcontext = 128, kMcontext = 20, kSigmask = 104, kUcontextSize = 744;
constexpr qsizetype kFrameSize = kSiginfoSize + kUcontextSize + 16;
} // namespace arm

} // namespace

// sigreturnCode must already be mapped in the engine, as uc_mem_write does not map memory itself.
SignalDelivery::SignalDelivery(uc_engine *uc, const ProgramImage &image, uint64_t sigreturnCode)
    : m_uc(uc), m_image(image), m_sigreturnCode(sigreturnCode)
{
    // What a handler returns to when the program names no restorer: the
    // vDSO's (AArch64, RISC-V) or the kernel's (ARM) rt_sigreturn call.
    uint32_t code[2] = {0, 0};
    switch (m_image.arch) {
    case ProgramImage::Arch::AArch64:
        code[0] = 0xd2801168; // mov x8, #139
        code[1] = 0xd4000001; // svc #0
        break;
    case ProgramImage::Arch::RiscV32:
    case ProgramImage::Arch::RiscV64:
        code[0] = 0x08b00893; // li a7, 139
        code[1] = 0x00000073; // ecall
        break;
    case ProgramImage::Arch::Arm:
        code[0] = 0xe3a070ad; // mov r7, #173
        code[1] = 0xef000000; // svc #0
        break;
    case ProgramImage::Arch::X86_64:
        break; // the restorer is the program's own (SA_RESTORER)
    }
    // Still zero on x86_64, where no return code is written.
    if (code[0])
        uc_mem_write(m_uc, m_sigreturnCode, code, sizeof code);
}

// For AArch64, RISC-V and ARM these must stay the numbers that the constructor's return code
// loads.
bool SignalDelivery::isSigreturn(uint64_t number) const
{
    switch (m_image.arch) {
    case ProgramImage::Arch::X86_64:
        return number == 15;
    case ProgramImage::Arch::Arm:
        return number == 173;
    default:
        return number == 139;
    }
}

// Starts from zero because Unicorn may fill fewer than 8 bytes; for 32-bit programs the result is
// cut to 32 bits.
uint64_t SignalDelivery::reg(int id) const
{
    uint64_t v = 0;
    uc_reg_read(m_uc, id, &v);
    return m_image.is64Bit() ? v : uint32_t(v);
}

// Unicorn takes as many bytes as the register is wide, so on a little-endian host a 32-bit
// register gets the low half.
void SignalDelivery::setReg(int id, uint64_t value)
{
    uc_reg_write(m_uc, id, &value);
}

// False when the range is not wholly writable through Unicorn, such as an unmapped stack; callers
// turn that into -EFAULT or a frame that could not be built.
bool SignalDelivery::write(uint64_t at, const QByteArray &bytes)
{
    return uc_mem_write(m_uc, at, bytes.constData(), size_t(bytes.size())) == UC_ERR_OK;
}

// Sizes the array itself, so callers pass an empty one; after a failure its content must not be
// used.
bool SignalDelivery::read(uint64_t at, QByteArray &bytes, qsizetype size) const
{
    bytes = QByteArray(size, '\0');
    return uc_mem_read(m_uc, at, bytes.data(), size_t(size)) == UC_ERR_OK;
}

// Returns 0 or a negated errno. The new action is read first, the old one written next and the
// table changed last, so a bad address leaves the table as it was, and both pointers may name the
// same memory.
int64_t SignalDelivery::sigaction(uint64_t signal, uint64_t action, uint64_t oldAction, uint64_t maskSize)
{
    // SIGKILL and SIGSTOP may still be queried: they are refused only when a new action is given.
    if (signal < 1 || signal > 64 || (action && (signal == kSigKill || signal == kSigStop)))
        return -kEINVAL;
    if (maskSize != 8)
        return -kEINVAL;
    // struct sigaction as the kernel takes it: handler, flags, then the
    // restorer where the architecture has one, then the mask.
    const bool wide = m_image.is64Bit();
    // Word size of the handler, flags and restorer fields; the mask is 8 bytes everywhere. AArch64
    // and x86_64 have the mask at 24 and 32 bytes in all, 64-bit RISC-V 16 and 24, ARM 12 and 20.
    const qsizetype w = wide ? 8 : 4;
    const bool restorer = m_image.arch != ProgramImage::Arch::RiscV32 && m_image.arch != ProgramImage::Arch::RiscV64;
    const qsizetype maskAt = restorer ? 3 * w : 2 * w;
    const qsizetype size = maskAt + 8;
    auto field = [&](const QByteArray &b, qsizetype at) { return wide ? get<uint64_t>(b, at) : get<uint32_t>(b, at); };
    // A copy of the present entry, so that a call without a new action stores back what was there.
    Action next = m_actions[signal];
    if (action) {
        QByteArray b;
        if (!read(action, b, size))
            return -kEFAULT;
        next.handler = field(b, 0);
        next.flags = field(b, w);
        next.restorer = restorer ? field(b, 2 * w) : 0;
        next.mask = get<uint64_t>(b, maskAt) & ~kUnblockable;
    }
    if (oldAction) {
        const Action &old = m_actions[signal];
        QByteArray b(size, '\0');
        auto setField = [&](qsizetype at, uint64_t v) {
            if (wide)
                put<uint64_t>(b, at, v);
            else
                put<uint32_t>(b, at, uint32_t(v));
        };
        setField(0, old.handler);
        setField(w, old.flags);
        if (restorer)
            setField(2 * w, old.restorer);
        put<uint64_t>(b, maskAt, old.mask);
        if (!write(oldAction, b))
            return -kEFAULT;
    }
    m_actions[signal] = next;
    return 0;
}

// Like sigaction, it changes its state last: if the old mask cannot be written, the new one does
// not take effect. "how" matters only when a set is given.
int64_t SignalDelivery::sigprocmask(uint64_t how, uint64_t set, uint64_t oldSet, uint64_t maskSize)
{
    if (maskSize != 8)
        return -kEINVAL;
    uint64_t next = m_blocked;
    if (set) {
        QByteArray b;
        if (!read(set, b, 8))
            return -kEFAULT;
        const uint64_t mask = get<uint64_t>(b, 0) & ~kUnblockable;
        switch (how) {
        case 0: // SIG_BLOCK
            next |= mask;
            break;
        case 1: // SIG_UNBLOCK
            next &= ~mask;
            break;
        case 2: // SIG_SETMASK
            next = mask;
            break;
        default:
            return -kEINVAL;
        }
    }
    if (oldSet) {
        QByteArray b(8, '\0');
        // m_blocked still holds the mask from before the call.
        put<uint64_t>(b, 0, m_blocked);
        if (!write(oldSet, b))
            return -kEFAULT;
    }
    m_blocked = next;
    return 0;
}

// The address follows three 32-bit fields, at 12; with 64-bit pointers it is aligned up to 16. The
// second field, at 4, stays zero.
QByteArray SignalDelivery::siginfo(const Fault &fault) const
{
    QByteArray b(kSiginfoSize, '\0');
    put<int32_t>(b, 0, fault.signal);
    put<int32_t>(b, 8, fault.code);
    if (m_image.is64Bit())
        put<uint64_t>(b, 16, fault.address);
    else
        put<uint32_t>(b, 12, uint32_t(fault.address));
    return b;
}

// Handler values 0 (default) and 1 (ignore) are not addresses to call. The range test has to come
// first, as it guards both the table index and the shift in bit().
bool SignalDelivery::hasHandler(int signal) const
{
    return signal >= 1 && signal <= 64 && m_actions[signal].handler > kSigIgn && !(m_blocked & bit(signal));
}

// Default, Forced and NoFrame leave the guest's registers and the blocked mask alone. pc is saved
// in the frame, and is where the program resumes unless the handler changes it there.
SignalDelivery::Result SignalDelivery::deliver(const Fault &fault, uint64_t pc)
{
    if (fault.signal < 1 || fault.signal > 64)
        return Result::Default;
    const Action a = m_actions[fault.signal];
    // The kernel forces a synchronous signal that is ignored or blocked:
    // back to its default action, which ends the program.
    if (a.handler == kSigIgn || (m_blocked & bit(fault.signal)))
        return Result::Forced;
    if (a.handler == 0)
        return Result::Default;
    bool ok = false;
    switch (m_image.arch) {
    case ProgramImage::Arch::X86_64:
        ok = deliverX86(a, fault, pc);
        break;
    case ProgramImage::Arch::AArch64:
        ok = deliverAArch64(a, fault, pc);
        break;
    case ProgramImage::Arch::RiscV32:
    case ProgramImage::Arch::RiscV64:
        ok = deliverRiscV(a, fault, pc);
        break;
    case ProgramImage::Arch::Arm:
        ok = deliverArm(a, fault, pc);
        break;
    }
    if (!ok)
        return Result::NoFrame;
    // Must follow the frame builder, which saves m_blocked as it was before the signal; otherwise
    // sigreturn would bring back a mask with the signal still blocked. For SIGSEGV without
    // SA_NODEFER this adds 0x400 to the handler's own mask.
    m_blocked |= a.mask | ((a.flags & kSaNodefer) ? 0 : bit(fault.signal));
    m_blocked &= ~kUnblockable;
    // A one-shot handler: the next such fault finds the default action.
    if (a.flags & kSaResethand)
        m_actions[fault.signal] = Action();
    return Result::Delivered;
}

// False when the frame cannot be read back, or on AArch64 and ARM when the stack pointer is
// misaligned; the registers are then untouched.
bool SignalDelivery::sigreturn()
{
    switch (m_image.arch) {
    case ProgramImage::Arch::X86_64:
        return returnX86();
    case ProgramImage::Arch::AArch64:
        return returnAArch64();
    case ProgramImage::Arch::RiscV32:
    case ProgramImage::Arch::RiscV64:
        return returnRiscV();
    case ProgramImage::Arch::Arm:
        return returnArm();
    }
    return false;
}

// x86_64: the return address (the restorer), the ucontext, the siginfo;
// below the red zone, RSP as after a call.
bool SignalDelivery::deliverX86(const Action &a, const Fault &f, uint64_t pc)
{
    // Without a restorer the kernel cannot build the frame.
    if (!(a.flags & kSaRestorer))
        return false;
    // Skips the 128-byte red zone, aligns to 16 and takes 8 more, so that RSP is 8 past a multiple
    // of 16, as after a call. RSP 0x7fffffffe000 less 568 is 0x7fffffffddc8, aligned
    // 0x7fffffffddc0, and the frame starts at 0x7fffffffddb8.
    const uint64_t frame = ((reg(UC_X86_REG_RSP) - 128 - x86::kFrameSize) & ~15ull) - 8;
    QByteArray b(x86::kFrameSize, '\0');
    put<uint64_t>(b, 0, a.restorer);
    const qsizetype uc = x86::kUcontext, mc = uc + x86::kMcontext;
    // Offset 24 is the flags field of the saved stack description: no alternate signal stack is in
    // use.
    put<int32_t>(b, uc + 24, kSsDisable);
    for (size_t i = 0; i < std::size(kX86Context); ++i)
        put<uint64_t>(b, mc + qsizetype(8 * i), reg(kX86Context[i]));
    // Slot 16 was filled from RIP by the loop; the pc handed in by the caller replaces it.
    put<uint64_t>(b, mc + 16 * 8, pc);
    put<uint64_t>(b, mc + 17 * 8, reg(UC_X86_REG_RFLAGS));
    put<uint64_t>(b, mc + 18 * 8, 0x33ull | (0x2bull << 48)); // cs, gs, fs, ss
    // The processor's exception number: 0 divide error, 3 breakpoint, 6 invalid opcode, 13 general
    // protection, 14 page fault. Code 0x80 marks a fault without a usable address, hence 13.
    const int trapno = f.signal == 8 ? 0 : f.signal == 5 ? 3 : f.signal == 4 ? 6 : f.code == 0x80 ? 13 : 14;
    put<uint64_t>(b, mc + 20 * 8, uint64_t(trapno));
    put<uint64_t>(b, mc + 21 * 8, m_blocked & 0xffffffff);
    put<uint64_t>(b, mc + 22 * 8, f.signal == 11 ? f.address : 0); // cr2
    put<uint64_t>(b, uc + x86::kSigmask, m_blocked);
    const qsizetype info = uc + x86::kUcontextSize;
    // Without SA_SIGINFO the area stays zero, though RSI points to it all the same.
    if (a.flags & kSaSiginfo)
        b.replace(info, kSiginfoSize, siginfo(f));
    // No register is changed until the frame is written, so a failure leaves the CPU state as it
    // was.
    if (!write(frame, b))
        return false;
    setReg(UC_X86_REG_RDI, uint64_t(f.signal));
    setReg(UC_X86_REG_RSI, frame + uint64_t(info));
    setReg(UC_X86_REG_RDX, frame + uint64_t(uc));
    // In the calling convention AL counts the vector registers passed to a variadic function;
    // there are none.
    setReg(UC_X86_REG_RAX, 0);
    setReg(UC_X86_REG_RSP, frame);
    setReg(UC_X86_REG_RFLAGS, reg(UC_X86_REG_RFLAGS) & ~uint64_t(0x400 | 0x10000 | 0x100)); // DF, RF, TF
    setReg(UC_X86_REG_RIP, a.handler);
    return true;
}

// At rt_sigreturn the restorer's "ret" has taken the return address: the
// ucontext is at RSP.
bool SignalDelivery::returnX86()
{
    // The frame started with the 8-byte return address, so after "ret" RSP equals frame +
    // kUcontext.
    const uint64_t uc = reg(UC_X86_REG_RSP);
    QByteArray b;
    if (!read(uc, b, x86::kUcontextSize))
        return false;
    const qsizetype mc = x86::kMcontext;
    // This brings back RAX, RSP and RIP as well; a system call result stored in RAX afterwards
    // would overwrite the interrupted program's value.
    for (size_t i = 0; i < std::size(kX86Context); ++i)
        setReg(kX86Context[i], get<uint64_t>(b, mc + qsizetype(8 * i)));
    const uint64_t flags = get<uint64_t>(b, mc + 17 * 8);
    // Bits outside the fixed set keep their present value, whatever the handler wrote into the
    // frame.
    setReg(UC_X86_REG_RFLAGS, (reg(UC_X86_REG_RFLAGS) & ~kX86FixFlags) | (flags & kX86FixFlags));
    m_blocked = get<uint64_t>(b, x86::kSigmask) & ~kUnblockable;
    return true;
}

// AArch64: a frame record (x29, x30) at the top, below it the siginfo and
// the ucontext, whose reserved area holds the FP/SIMD registers.
bool SignalDelivery::deliverAArch64(const Action &a, const Fault &f, uint64_t pc)
{
    // The record takes the 16 bytes below SP and the rest goes under it. With SP 0x8000 the record
    // is at 0x7ff0 and the frame, 4688 bytes lower, at 0x6da0.
    const uint64_t record = (reg(UC_ARM64_REG_SP) - 16) & ~15ull;
    const qsizetype size = kSiginfoSize + a64::kUcontextSize;
    const uint64_t frame = (record - uint64_t(size)) & ~15ull;
    QByteArray b(size, '\0');
    const qsizetype uc = a64::kUcontext, mc = uc + a64::kMcontext;
    put<int32_t>(b, uc + 24, kSsDisable);
    put<uint64_t>(b, uc + a64::kSigmask, m_blocked);
    // Only SIGSEGV (11) and SIGBUS (7) carry a fault address here.
    put<uint64_t>(b, mc, (f.signal == 11 || f.signal == 7) ? f.address : 0);
    for (int i = 0; i < 29; ++i)
        put<uint64_t>(b, mc + a64::kRegs + 8 * i, reg(UC_ARM64_REG_X0 + i));
    // Unicorn's ids for X29 and X30 do not follow X28, so the loop cannot reach them.
    put<uint64_t>(b, mc + a64::kRegs + 8 * 29, reg(UC_ARM64_REG_X29));
    put<uint64_t>(b, mc + a64::kRegs + 8 * 30, reg(UC_ARM64_REG_X30));
    put<uint64_t>(b, mc + a64::kSp, reg(UC_ARM64_REG_SP));
    put<uint64_t>(b, mc + a64::kPc, pc);
    // Of PSTATE, only the four condition flags in the top bits are saved, and returnAArch64 takes
    // back the same four.
    put<uint64_t>(b, mc + a64::kPstate, reg(UC_ARM64_REG_NZCV) & 0xf0000000ull);
    const qsizetype fp = mc + a64::kReserved;
    put<uint32_t>(b, fp, a64::kFpsimdMagic);
    put<uint32_t>(b, fp + 4, a64::kFpsimdSize);
    put<uint32_t>(b, fp + 8, uint32_t(reg(UC_ARM64_REG_FPSR)));
    put<uint32_t>(b, fp + 12, uint32_t(reg(UC_ARM64_REG_FPCR)));
    for (int i = 0; i < 32; ++i) {
        unsigned char v[16] = {};
        // Read directly, since reg() holds no more than 64 bits.
        uc_reg_read(m_uc, UC_ARM64_REG_Q0 + i, v);
        memcpy(b.data() + fp + 16 + 16 * i, v, 16);
    } // a zero header after it ends the list
    if (a.flags & kSaSiginfo)
        b.replace(0, kSiginfoSize, siginfo(f));
    QByteArray frameRecord(16, '\0');
    put<uint64_t>(frameRecord, 0, reg(UC_ARM64_REG_X29));
    put<uint64_t>(frameRecord, 8, reg(UC_ARM64_REG_X30));
    // Both pieces must be in memory before the registers change.
    if (!write(frame, b) || !write(record, frameRecord))
        return false;
    setReg(UC_ARM64_REG_X0, uint64_t(f.signal));
    if (a.flags & kSaSiginfo) {
        setReg(UC_ARM64_REG_X1, frame);
        setReg(UC_ARM64_REG_X2, frame + uint64_t(uc));
    }
    setReg(UC_ARM64_REG_SP, frame);
    // x29 points to the record of the old x29 and x30, so a walk up the frame chain leads from the
    // handler into the interrupted code.
    setReg(UC_ARM64_REG_X29, record);
    setReg(UC_ARM64_REG_X30, (a.flags & kSaRestorer) ? a.restorer : m_sigreturnCode);
    setReg(UC_ARM64_REG_PC, a.handler);
    return true;
}

bool SignalDelivery::returnAArch64()
{
    // The handler must have brought SP back to where deliverAArch64 left it, since nothing else
    // tells where the frame is.
    const uint64_t frame = reg(UC_ARM64_REG_SP);
    QByteArray b;
    if ((frame & 15) || !read(frame, b, kSiginfoSize + a64::kUcontextSize))
        return false;
    const qsizetype uc = a64::kUcontext, mc = uc + a64::kMcontext;
    for (int i = 0; i < 29; ++i)
        setReg(UC_ARM64_REG_X0 + i, get<uint64_t>(b, mc + a64::kRegs + 8 * i));
    setReg(UC_ARM64_REG_X29, get<uint64_t>(b, mc + a64::kRegs + 8 * 29));
    setReg(UC_ARM64_REG_X30, get<uint64_t>(b, mc + a64::kRegs + 8 * 30));
    setReg(UC_ARM64_REG_SP, get<uint64_t>(b, mc + a64::kSp));
    setReg(UC_ARM64_REG_NZCV, get<uint64_t>(b, mc + a64::kPstate) & 0xf0000000ull);
    const qsizetype fp = mc + a64::kReserved;
    // If the handler altered the header, the vector registers and FPSR and FPCR keep their current
    // values, and the rest is still restored.
    if (get<uint32_t>(b, fp) == a64::kFpsimdMagic && get<uint32_t>(b, fp + 4) == a64::kFpsimdSize) {
        setReg(UC_ARM64_REG_FPSR, get<uint32_t>(b, fp + 8));
        setReg(UC_ARM64_REG_FPCR, get<uint32_t>(b, fp + 12));
        for (int i = 0; i < 32; ++i)
            uc_reg_write(m_uc, UC_ARM64_REG_Q0 + i, b.constData() + fp + 16 + 16 * i);
    }
    m_blocked = get<uint64_t>(b, uc + a64::kSigmask) & ~kUnblockable;
    setReg(UC_ARM64_REG_PC, get<uint64_t>(b, mc + a64::kPc));
    return true;
}

namespace {

// RISC-V ucontext offsets: they follow the width of a long.
struct RiscVLayout
{
    // The order of these members matters: each initialiser uses the ones before it. With 8-byte
    // words the mask is at 40, the mcontext at 176 and the size 960; with 4-byte words 20, 160 and
    // 816.
    qsizetype w, sigmask, mcontext, size;
    explicit RiscVLayout(bool wide)
        : w(wide ? 8 : 4), sigmask(2 * w + 3 * w), mcontext(((sigmask + 128) + 15) & ~qsizetype(15)),
          size(mcontext + 32 * w + 528)
    {
    }
};

} // namespace

// RISC-V: siginfo and ucontext (pc, then x1 to x31); the handler returns
// to the vDSO's rt_sigreturn call.
bool SignalDelivery::deliverRiscV(const Action &a, const Fault &f, uint64_t pc)
{
    const bool wide = m_image.is64Bit();
    const RiscVLayout l(wide);
    const qsizetype size = kSiginfoSize + l.size;
    // The frame takes 1088 bytes for 64-bit programs and 944 for 32-bit ones, then is aligned down
    // to 16.
    const uint64_t frame = (reg(UC_RISCV_REG_X2) - uint64_t(size)) & ~15ull;
    QByteArray b(size, '\0');
    const qsizetype uc = kSiginfoSize, mc = uc + l.mcontext;
    auto setWord = [&](qsizetype at, uint64_t v) {
        if (wide)
            put<uint64_t>(b, at, v);
        else
            put<uint32_t>(b, at, uint32_t(v));
    };
    // The flags field comes after three words: flags, link and the stack's base.
    put<int32_t>(b, uc + 3 * l.w, kSsDisable);
    put<uint64_t>(b, uc + l.sigmask, m_blocked);
    // Slot 0 holds the pc, because x0 is constantly zero and needs no saving; register i is in
    // slot i.
    setWord(mc, pc);
    for (int i = 1; i < 32; ++i)
        setWord(mc + l.w * i, reg(UC_RISCV_REG_X0 + i));
    b.replace(0, kSiginfoSize, siginfo(f));
    if (!write(frame, b))
        return false;
    setReg(UC_RISCV_REG_X10, uint64_t(f.signal));
    setReg(UC_RISCV_REG_X11, frame);
    setReg(UC_RISCV_REG_X12, frame + uint64_t(uc));
    setReg(UC_RISCV_REG_X2, frame);
    // sigaction reads no restorer on RISC-V, so the return address is the stub's.
    setReg(UC_RISCV_REG_X1, m_sigreturnCode);
    setReg(UC_RISCV_REG_PC, a.handler);
    return true;
}

bool SignalDelivery::returnRiscV()
{
    const bool wide = m_image.is64Bit();
    const RiscVLayout l(wide);
    const uint64_t frame = reg(UC_RISCV_REG_X2);
    QByteArray b;
    if (!read(frame, b, kSiginfoSize + l.size))
        return false;
    const qsizetype uc = kSiginfoSize, mc = uc + l.mcontext;
    auto word = [&](qsizetype at) { return wide ? get<uint64_t>(b, at) : get<uint32_t>(b, at); };
    // x2 is overwritten in this loop; that is harmless because the whole frame has been copied to
    // b.
    for (int i = 1; i < 32; ++i)
        setReg(UC_RISCV_REG_X0 + i, word(mc + l.w * i));
    m_blocked = get<uint64_t>(b, uc + l.sigmask) & ~kUnblockable;
    // pc is slot 0, which the loop from 1 leaves out.
    setReg(UC_RISCV_REG_PC, word(mc));
    return true;
}

// ARM (EABI): siginfo, then the ucontext (sigcontext: trap number, error
// code, old mask, r0 to r15, CPSR, fault address), then return code room.
bool SignalDelivery::deliverArm(const Action &a, const Fault &f, uint64_t pc)
{
    // The frame is 128 + 744 + 16 = 888 bytes, aligned to 8 as the ARM calling convention asks: SP
    // 0x8000 gives 0x7c88.
    const uint64_t frame = (reg(UC_ARM_REG_SP) - uint64_t(arm::kFrameSize)) & ~7ull;
    QByteArray b(arm::kFrameSize, '\0');
    const qsizetype uc = arm::kUcontext, mc = uc + arm::kMcontext;
    put<int32_t>(b, uc + 12, kSsDisable);
    // This field has room for signals 1 to 32 only; the full 64-bit mask goes to kSigmask below,
    // and that is the one returnArm reads.
    put<uint32_t>(b, mc + 8, uint32_t(m_blocked));
    for (int i = 0; i <= 12; ++i)
        put<uint32_t>(b, mc + 12 + 4 * i, uint32_t(reg(UC_ARM_REG_R0 + i)));
    // r0 to r12 fill the words from 12 to 60, so SP, LR, PC, CPSR and the fault address follow at
    // 64, 68, 72, 76 and 80.
    put<uint32_t>(b, mc + 64, uint32_t(reg(UC_ARM_REG_SP)));
    put<uint32_t>(b, mc + 68, uint32_t(reg(UC_ARM_REG_LR)));
    put<uint32_t>(b, mc + 72, uint32_t(pc));
    const uint32_t cpsr = uint32_t(reg(UC_ARM_REG_CPSR));
    put<uint32_t>(b, mc + 76, cpsr);
    put<uint32_t>(b, mc + 80, uint32_t((f.signal == 11 || f.signal == 7) ? f.address : 0));
    put<uint64_t>(b, uc + arm::kSigmask, m_blocked);
    b.replace(0, kSiginfoSize, siginfo(f));
    if (!write(frame, b))
        return false;
    setReg(UC_ARM_REG_R0, uint64_t(f.signal));
    setReg(UC_ARM_REG_R1, frame);
    setReg(UC_ARM_REG_R2, frame + uint64_t(uc));
    setReg(UC_ARM_REG_SP, frame);
    setReg(UC_ARM_REG_LR, (a.flags & kSaRestorer) ? a.restorer : m_sigreturnCode);
    // The handler's state comes from its address; IT bits clear, user mode kept.
    const bool thumb = a.handler & 1;
    // 0x0600fc20 covers the IT bits and the Thumb bit. A handler at 0x10401 gets 0x20 set again
    // and starts in Thumb state; one at 0x10400 starts in ARM state.
    setReg(UC_ARM_REG_CPSR, (cpsr & ~uint32_t(0x0600fc20)) | (thumb ? 0x20u : 0));
    // Bit 0 is left in: Unicorn takes the Thumb state from it when PC is written.
    setReg(UC_ARM_REG_PC, a.handler);
    return true;
}

bool SignalDelivery::returnArm()
{
    const uint64_t frame = reg(UC_ARM_REG_SP);
    QByteArray b;
    // Rejects a stack pointer that deliverArm could not have produced, as its frames are aligned
    // to 8.
    if ((frame & 7) || !read(frame, b, arm::kFrameSize))
        return false;
    const qsizetype uc = arm::kUcontext, mc = uc + arm::kMcontext;
    for (int i = 0; i <= 12; ++i)
        setReg(UC_ARM_REG_R0 + i, get<uint32_t>(b, mc + 12 + 4 * i));
    setReg(UC_ARM_REG_SP, get<uint32_t>(b, mc + 64));
    setReg(UC_ARM_REG_LR, get<uint32_t>(b, mc + 68));
    // Flags, GE, endianness and Thumb from the frame; the mode stays user.
    const uint32_t saved = get<uint32_t>(b, mc + 76);
    // The low five bits of the live CPSR are the processor mode; a handler cannot change it
    // through the frame.
    const uint32_t cpsr = uint32_t(reg(UC_ARM_REG_CPSR));
    setReg(UC_ARM_REG_CPSR, (cpsr & 0x1f) | (saved & 0xf80f0220u));
    m_blocked = get<uint64_t>(b, uc + arm::kSigmask) & ~kUnblockable;
    const uint32_t pc = get<uint32_t>(b, mc + 72);
    // The saved pc has no Thumb marker of its own, so bit 0 is rebuilt from the saved CPSR:
    // 0x10400 with the Thumb bit set is written as 0x10401.
    setReg(UC_ARM_REG_PC, (saved & 0x20) ? (pc | 1) : (pc & ~1u));
    return true;
}
