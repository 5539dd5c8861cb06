#pragma once

// Temporary: the id constants, until the target vocabulary lands.
namespace TargetVocabulary {

// Project types.
inline constexpr char PROJ_EXE[] = "PROJ_EXE";
inline constexpr char PROJ_DLL[] = "PROJ_DLL";
inline constexpr char PROJ_STATIC[] = "PROJ_STATIC";
inline constexpr char PROJ_BARE[] = "PROJ_BARE";
inline constexpr char PROJ_PLUGIN[] = "PROJ_PLUGIN";
inline constexpr char PROJ_ISO[] = "PROJ_ISO";

// Assembler syntaxes.
inline constexpr char SYN_UAL[] = "SYN_UAL";
inline constexpr char SYN_INTEL[] = "SYN_INTEL";
inline constexpr char SYN_ATT[] = "SYN_ATT";

// Object formats.
inline constexpr char ELF[] = "ELF";
inline constexpr char ELF_LINUX[] = "ELF_LINUX";
inline constexpr char PE[] = "PE";
inline constexpr char MACHO[] = "MACHO";
inline constexpr char BIN[] = "BIN";

// ABIs.
inline constexpr char ABI_AAPCS_ARM[] = "ABI_AAPCS_ARM";
inline constexpr char ABI_AAPCS_ARM64[] = "ABI_AAPCS_ARM64";
inline constexpr char ABI_SYSV_X86[] = "ABI_SYSV_X86";
inline constexpr char ABI_X64_MSVC[] = "ABI_X64_MSVC";
inline constexpr char ABI_X64_MINGW[] = "ABI_X64_MINGW";
inline constexpr char ABI_EABI[] = "ABI_EABI";

// Assembler texts.
inline constexpr char ASM_GNU_AS[] = "GNU AS (gas)";
inline constexpr char ASM_CLANG[] = "CLANG";
inline constexpr char ASM_NASM[] = "NASM";
inline constexpr char ASM_FASM[] = "FASM";

// Linker engine texts.
inline constexpr char LINKER_CLANG[] = "CLANG";
inline constexpr char LINKER_GNU_LD[] = "GNU ld";
inline constexpr char LINKER_LLVM_LLD[] = "LLVM lld";

// The last assembler and linker item, and runner mode 1: a program the user
// names. Every catalogue keeps it untranslated because the build compares it.
inline constexpr char CUSTOM[] = "Custom";

} // namespace TargetVocabulary
