#pragma once

#include "projectconfig.h"
#include "targetvocabulary.h"

// An AArch64 Linux executable built with clang and lld, with the ABI checks
// on: the project the window tests open, build and run.
inline ProjectConfig aarch64ClangProject(const QString &name, const QString &path)
{
    namespace TV = TargetVocabulary;
    ProjectConfig c;
    c.name = name;
    c.path = path;
    c.arch = QStringLiteral("ARM64 / ARMv8-A (Standard)");
    c.cpu = QStringLiteral("Cortex-A72 (RPi 4)");
    c.format = TV::ELF_LINUX;
    c.abi = TV::ABI_AAPCS_ARM64;
    c.type = TV::PROJ_EXE;
    c.syntax = TV::SYN_UAL;
    c.assembler = QStringLiteral("CLANG");
    c.linkerEngine = QStringLiteral("LLVM lld");
    c.trampoline = true;
    c.strictABI = true;
    c.autoDetect = true;
    return c;
}
