/*
 * Fills in the register ids and calling-convention facts of one processor for a program image.
 * forImage starts from the header's defaults and lets one filler overwrite them; what a filler
 * leaves alone keeps its default, so -1 or an empty list marks something the profile does not
 * offer. The fillers build register ranges as the first Unicorn id plus an index, which works only
 * where Unicorn numbers those registers without a gap.
 */
#include "cpuprofile.h"

namespace {

void aarch64(CpuProfile &p)
{
    static const char *const names[] = {"X0",  "X1",  "X2",  "X3",  "X4",  "X5",  "X6",  "X7",  "X8",  "X9",  "X10",
                                        "X11", "X12", "X13", "X14", "X15", "X16", "X17", "X18", "X19", "X20", "X21",
                                        "X22", "X23", "X24", "X25", "X26", "X27", "X28", "X29", "X30"};
    static const char *const fp[] = {"v8", "v9", "v10", "v11", "v12", "v13", "v14", "v15"};
    p.arch = UC_ARCH_ARM64;
    p.mode = UC_MODE_ARM;
    p.pointerBytes = 8;
    p.pc = UC_ARM64_REG_PC;
    p.sp = UC_ARM64_REG_SP;
    p.lr = UC_ARM64_REG_X30;
    p.flags = UC_ARM64_REG_NZCV;
    for (int i = 0; i <= 28; ++i)
        p.reported.push_back({names[i], UC_ARM64_REG_X0 + i});
    // Unicorn does not number X29 and X30 after X28, so they cannot come from the loop above and
    // are added by their own ids. The slot order still follows the register number.
    p.reported.push_back({names[29], UC_ARM64_REG_X29});
    p.reported.push_back({names[30], UC_ARM64_REG_X30});
    for (int i = 19; i <= 28; ++i)
        p.calleeSaved.push_back({names[i], UC_ARM64_REG_X0 + i});
    // The ids name whole Q registers, although a function must keep just their low 64 bits; a
    // comparison has to ignore the upper half.
    for (int i = 0; i < 8; ++i)
        p.calleeSavedFp.push_back({fp[i], UC_ARM64_REG_Q8 + i});
    for (int i = 0; i < 32; ++i)
        p.simd.push_back(UC_ARM64_REG_Q0 + i);
    p.simdBytes = 16;
    p.fpStatus = UC_ARM64_REG_FPSR;
    p.fpControl = UC_ARM64_REG_FPCR;
    p.stackAlign = 16;
    p.syscallNumber = UC_ARM64_REG_X8;
    for (int i = 0; i < 6; ++i)
        p.syscallArgs[i] = UC_ARM64_REG_X0 + i;
    p.syscallResult = UC_ARM64_REG_X0;
    p.macSyscallNumber = UC_ARM64_REG_X16;
}

// Serves A-profile and M-profile cores; img.mProfile picks the mode, the flags register and the
// number of vector registers. The report slots keep the X names here too, while calleeSaved
// carries the real ones.
void arm(CpuProfile &p, const ProgramImage &img)
{
    static const char *const names[] = {"X0", "X1", "X2",  "X3",  "X4",  "X5",  "X6", "X7",
                                        "X8", "X9", "X10", "X11", "X12", "X13", "X14"};
    static const char *const saved[] = {"r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11"};
    static const char *const fp[] = {"d8", "d9", "d10", "d11", "d12", "d13", "d14", "d15"};
    p.arch = UC_ARCH_ARM;
    // M-profile cores execute Thumb code only, so Thumb belongs to their mode from the start.
    p.mode = img.mProfile ? (UC_MODE_THUMB | UC_MODE_MCLASS) : UC_MODE_ARM;
    p.pointerBytes = 4;
    p.pc = UC_ARM_REG_PC;
    p.sp = UC_ARM_REG_SP;
    p.lr = UC_ARM_REG_LR;
    p.flags = img.mProfile ? UC_ARM_REG_XPSR : UC_ARM_REG_CPSR;
    for (int i = 0; i <= 12; ++i)
        p.reported.push_back({names[i], UC_ARM_REG_R0 + i});
    // Slots 13 and 14 are the stack pointer and the link register, which Unicorn numbers apart
    // from R0 to R12.
    p.reported.push_back({names[13], UC_ARM_REG_SP});
    p.reported.push_back({names[14], UC_ARM_REG_LR});
    for (int i = 0; i < 8; ++i)
        p.calleeSaved.push_back({saved[i], UC_ARM_REG_R4 + i});
    // Cortex-M0 and M3 have no floating-point unit.
    const bool fpu = !img.mProfile || img.cpuModel == UC_CPU_ARM_CORTEX_M4 || img.cpuModel == UC_CPU_ARM_CORTEX_M7 ||
                     img.cpuModel == UC_CPU_ARM_CORTEX_M33;
    // Without the unit the vector lists stay empty and fpStatus and fpControl stay -1.
    if (fpu) {
        for (int i = 0; i < 8; ++i)
            p.calleeSavedFp.push_back({fp[i], UC_ARM_REG_D8 + i});
        // The M-profile unit has registers D0 to D15 only; the other cores are given all 32.
        const int count = img.mProfile ? 16 : 32;
        for (int i = 0; i < count; ++i)
            p.simd.push_back(UC_ARM_REG_D0 + i);
        // 32-bit ARM keeps status flags and rounding control in one register, so both fields name
        // it.
        p.fpStatus = UC_ARM_REG_FPSCR;
        p.fpControl = UC_ARM_REG_FPSCR;
    }
    p.simdBytes = 8;
    p.stackAlign = 8;
    // Between calls a function may push a single 4-byte register, which leaves SP off the 8-byte
    // boundary.
    p.alignAtAllTimes = false;
    p.syscallNumber = UC_ARM_REG_R7;
    for (int i = 0; i < 6; ++i)
        p.syscallArgs[i] = UC_ARM_REG_R0 + i;
    p.syscallResult = UC_ARM_REG_R0;
}

// lr stays -1 because CALL pushes the return address, and calleeSavedFp stays empty because the
// System V convention lets a function change the XMM registers.
void x86_64(CpuProfile &p)
{
    p.arch = UC_ARCH_X86;
    p.mode = UC_MODE_64;
    p.pointerBytes = 8;
    p.pc = UC_X86_REG_RIP;
    p.sp = UC_X86_REG_RSP;
    p.flags = UC_X86_REG_RFLAGS;
    p.reported = {{"RAX", UC_X86_REG_RAX}, {"RBX", UC_X86_REG_RBX}, {"RCX", UC_X86_REG_RCX}, {"RDX", UC_X86_REG_RDX},
                  {"RSI", UC_X86_REG_RSI}, {"RDI", UC_X86_REG_RDI}, {"RBP", UC_X86_REG_RBP}, {"R8", UC_X86_REG_R8},
                  {"R9", UC_X86_REG_R9},   {"R10", UC_X86_REG_R10}, {"R11", UC_X86_REG_R11}, {"R12", UC_X86_REG_R12},
                  {"R13", UC_X86_REG_R13}, {"R14", UC_X86_REG_R14}, {"R15", UC_X86_REG_R15}};
    p.calleeSaved = {{"rbx", UC_X86_REG_RBX}, {"rbp", UC_X86_REG_RBP}, {"r12", UC_X86_REG_R12},
                     {"r13", UC_X86_REG_R13}, {"r14", UC_X86_REG_R14}, {"r15", UC_X86_REG_R15}};
    for (int i = 0; i < 16; ++i)
        p.simd.push_back(UC_X86_REG_XMM0 + i);
    p.simdBytes = 16;
    p.stackAlign = 16;
    p.alignAtAllTimes = false;
    p.syscallNumber = UC_X86_REG_RAX;
    // The fourth argument is in R10, not in RCX as for function calls, because SYSCALL overwrites
    // RCX with the return address. The ids are not consecutive, hence the table.
    const int args[6] = {UC_X86_REG_RDI, UC_X86_REG_RSI, UC_X86_REG_RDX, UC_X86_REG_R10, UC_X86_REG_R8, UC_X86_REG_R9};
    for (int i = 0; i < 6; ++i)
        p.syscallArgs[i] = args[i];
    p.syscallResult = UC_X86_REG_RAX;
}

// flags stays -1, since RISC-V has no condition flags. The report ends at X30, as for AArch64, so
// X31 is not in it.
void riscv(CpuProfile &p, bool wide)
{
    static const char *const names[] = {"X0",  "X1",  "X2",  "X3",  "X4",  "X5",  "X6",  "X7",  "X8",  "X9",  "X10",
                                        "X11", "X12", "X13", "X14", "X15", "X16", "X17", "X18", "X19", "X20", "X21",
                                        "X22", "X23", "X24", "X25", "X26", "X27", "X28", "X29", "X30"};
    static const char *const saved[] = {"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", "s11"};
    static const char *const fp[] = {"fs0", "fs1", "fs2", "fs3", "fs4",  "fs5",
                                     "fs6", "fs7", "fs8", "fs9", "fs10", "fs11"};
    p.arch = UC_ARCH_RISCV;
    p.mode = wide ? UC_MODE_RISCV64 : UC_MODE_RISCV32;
    p.pointerBytes = wide ? 8 : 4;
    p.pc = UC_RISCV_REG_PC;
    p.sp = UC_RISCV_REG_X2;
    p.lr = UC_RISCV_REG_X1;
    for (int i = 0; i <= 30; ++i)
        p.reported.push_back({names[i], UC_RISCV_REG_X0 + i});
    // The saved registers lie in two ranges, with the same numbers in the integer and
    // floating-point files: i = 1 gives s1 = x9 and fs1 = f9, i = 2 jumps to s2 = x18 and fs2 =
    // f18.
    const int savedRegs[12] = {8, 9, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
    for (int i = 0; i < 12; ++i) {
        p.calleeSaved.push_back({saved[i], UC_RISCV_REG_X0 + savedRegs[i]});
        p.calleeSavedFp.push_back({fp[i], UC_RISCV_REG_F0 + savedRegs[i]});
    }
    for (int i = 0; i < 32; ++i)
        p.simd.push_back(UC_RISCV_REG_F0 + i);
    p.simdBytes = 8;
    p.stackAlign = 16;
    p.syscallNumber = UC_RISCV_REG_X17;
    for (int i = 0; i < 6; ++i)
        p.syscallArgs[i] = UC_RISCV_REG_X10 + i;
    p.syscallResult = UC_RISCV_REG_X10;
}

} // namespace

CpuProfile CpuProfile::forImage(const ProgramImage &image)
{
    // The switch has no default: a new Arch value needs its own case, or the profile keeps the
    // header's defaults with empty register lists.
    CpuProfile p;
    switch (image.arch) {
    case ProgramImage::Arch::AArch64:
        aarch64(p);
        break;
    case ProgramImage::Arch::Arm:
        arm(p, image);
        break;
    case ProgramImage::Arch::X86_64:
        x86_64(p);
        break;
    case ProgramImage::Arch::RiscV32:
        riscv(p, false);
        break;
    case ProgramImage::Arch::RiscV64:
        riscv(p, true);
        break;
    }
    return p;
}
