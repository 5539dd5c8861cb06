#pragma once

#include "binaryfiledetails.h"

#include <QByteArray>
#include <QString>

// The ELF, Mach-O and PE/COFF readers and what they share. analyze() picks
// the reader; the readers know nothing of the analyser.
namespace BinaryAnalyzer {

// Bounds against hostile files: a 1 MB file must never ask for gigabytes.
inline constexpr quint64 maxNameLength = 64 * 1024;
// The readers reserve room for the symbol counts their tables state, up to
// this many: a crafted count must not reserve gigabytes.
inline constexpr quint64 maxReservedSymbols = quint64(1) << 22;

bool isLocalLabel(const QByteArray &name);

// Format readers, called by analyze() only. Symbol names they store may be
// views of `data`: analyze() replaces each with its display name.
void parseELF(BinaryFileDetails &details, const uchar *data, quint64 length);
void parseMachO(BinaryFileDetails &details, const uchar *data, quint64 length, const QString &baseNameLower);
void parsePE(BinaryFileDetails &details, const uchar *data, quint64 length);

// File offset of a PE/COFF relative address, 0 for none. `header` is the
// position of the "PE" signature, or of an object's file header.
quint32 rvaToFileOffset(quint32 rva, quint32 header, quint16 sectionCount, quint64 length, const uchar *data);

} // namespace BinaryAnalyzer
