#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The closed value sets of a project's target, build and runner settings.
// Project type, syntax, object format and ABI are stored as ids and compared
// whole; architecture, assembler and linker engine are stored as the texts the
// configuration dialog shows and recognised by substrings; CPU texts are never
// translated; the runner mode is stored as an index. Every text below is read
// back from project files, so none may change by a single character.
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

// What the window's status line names when a project has no architecture
// text; not a row of the dialog's list, whose first row is a 32-bit target.
inline constexpr char ARCH_WHEN_UNSET[] = "AArch64";

enum RunnerMode
{
    RunnerAuto = 0,
    RunnerCustom = 1
};

// One row of an id set: the stored id and its label, a source text of the
// "ProjectConfigDialog" translation context.
struct IdRow
{
    const char *id;
    const char *label;
};

QList<IdRow> projectTypes();
QList<IdRow> assemblerSyntaxes();
QList<IdRow> objectFormats();
QList<IdRow> abis();

// Untranslated texts, row 0 first; row 0 is a new project's default.
QStringList architectures();
QStringList assemblers();
QStringList linkerEngines();
QStringList runnerModes();

// The architecture rows as the French catalogue shows them; rows 0 and 1 are
// the only texts any catalogue changes.
QStringList frenchArchitectures();

// The CPU models offered for an architecture text (by its archFamilyOf), first
// item first; "Generic" alone for a text that names no known architecture.
QStringList cpuModelsFor(const QString &architecture);

} // namespace TargetVocabulary
