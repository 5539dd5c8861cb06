#pragma once

#include "programimage.h"

#include <unicorn/unicorn.h>

#include <vector>

// The per-architecture facts the runner needs: how Unicorn names the
// registers, which are reported in which report slot, which the calling
// convention asks a function to preserve, and how system calls pass values.
struct CpuProfile
{
    struct Reg
    {
        const char *name; // report name ("X19", "RAX") or real name ("r4")
        int id;           // Unicorn register id
    };

    uc_arch arch = UC_ARCH_ARM64;
    int mode = UC_MODE_ARM;
    int pointerBytes = 8;

    int pc = 0, sp = 0;
    int lr = -1;    // link register; -1 when the return address is pushed (x86_64)
    int flags = -1; // reported as NZCV or RFLAGS; -1: none

    std::vector<Reg> reported;      // "REG:" lines besides SP, PC and the flags
    std::vector<Reg> calleeSaved;   // general registers a function must restore
    std::vector<Reg> calleeSavedFp; // vector registers whose low 64 bits it must restore
    std::vector<int> simd;          // "SIMD:" lines 0.., in order
    int simdBytes = 16;
    int fpStatus = -1, fpControl = -1; // "SPE:0", "SPE:1"

    int stackAlign = 16;
    bool alignAtAllTimes = true; // false: checked at calls and on return only

    int syscallNumber = 0;
    int syscallArgs[6] = {};
    int syscallResult = 0;
    int macSyscallNumber = -1; // arm64 macOS puts the number in x16

    static CpuProfile forImage(const ProgramImage &image);
};
