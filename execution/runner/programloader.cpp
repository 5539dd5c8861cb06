/*
 * Tries ELF first, then Mach-O, and otherwise fails with a reason, with a separate one for "MZ"
 * files; the deadline is passed to the Mach-O loader.
 */
#include "programloader.h"

#include "elfloader.h"
#include "macholoader.h"

bool ProgramLoader::load(const QByteArray &file, ProgramImage &image, QString &error, const QDeadlineTimer &deadline)
{
    // Drops what the caller's image held, so an unrecognised file leaves it empty.
    image = ProgramImage();
    if (ElfLoader::isElf(file))
        return ElfLoader::load(file, image, error);
    if (MachOLoader::isMachO(file))
        return MachOLoader::load(file, image, deadline, error);
    if (file.startsWith("MZ")) {
        error = QStringLiteral("PE/COFF (Windows) programs cannot run here");
        return false;
    }
    error = file.isEmpty() ? QStringLiteral("the program file is empty")
                           : QStringLiteral("unknown file format (neither ELF nor Mach-O)");
    return false;
}
