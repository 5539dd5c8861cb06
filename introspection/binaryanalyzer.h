#pragma once

#include "binaryfiledetails.h"
#include "formatreaders.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The system's own reader of object and executable files: free functions
// without state. analyze() recognises the format by the first four bytes,
// hands the bytes to that format's reader and gives every symbol its
// display name. It never throws; what it cannot read yields valid == false.
namespace BinaryAnalyzer {

// Bounds against hostile files: a 1 MB file must never ask for gigabytes.
inline constexpr qint64 maxFileSize = qint64(1) << 30;
// Longer mangled names are shown as stored: the runtime demangler keeps
// per-character work arrays on the stack.
inline constexpr qsizetype maxDemangleLength = 8 * 1024;
// So are names whose demangling would be longer than a stored name may be:
// substitutions let a few hundred bytes stand for gigabytes of text.
inline constexpr quint64 maxDemangledLength = maxNameLength;

// Receives the analyser's warnings (unknown format, file too large, ...).
// The application sends them to its general console; without a sink they
// go to the debug stream. Callable from any thread.
using WarningSink = std::function<void(const QString &text)>;
void setWarningSink(WarningSink sink);

// The file is mapped read-only, not read: rawData and the sections' bytes
// are views of the mapping, which the record keeps (`backing`).
BinaryFileDetails analyze(const QString &path);
// The same analysis on bytes already in memory; baseName is the file's
// complete base name in lower case (the Mach-O reader uses it). The record
// shares `data`.
BinaryFileDetails analyzeData(const QByteArray &data, const QString &baseName = QString());

bool isTextFile(const QString &path);
QString platformTag(const BinaryFileDetails &details);
QString summary(const BinaryFileDetails &details);

// Display name of a stored raw symbol name (version suffix cut, C++
// names demangled without parameters and template arguments).
QByteArray displayName(const QByteArray &rawName, quint64 address);

// The Itanium demangling of a mangled name, whole; ok false (and an empty
// result) when it is not one, is longer than maxDemangleLength or demangles
// to more than maxDemangledLength. With a budget (from demangleBudget), each
// demangling spends its length and none is tried once the budget is spent,
// so that the names of one file cost time in proportion to the file.
QByteArray demangled(const QByteArray &mangled, bool *ok, quint64 *budget = nullptr);
// The demangled length allowed in all for names of `mangledBytes` bytes.
quint64 demangleBudget(quint64 mangledBytes);
// Removes template argument lists, innermost and last first; a '<' left
// without a '>' after it stops the removal, and cuts the text there when
// cutUnclosed.
void stripTemplates(QByteArray &text, bool cutUnclosed = false);

// Where the analysed slice of a multi-architecture Mach-O file starts and
// how long it is; sets `arch` for an x86_64 or arm64 slice.
struct Slice
{
    quint64 offset = 0;
    quint64 length = 0;
};
Slice chooseSlice(BinaryFileDetails &details, const uchar *data, quint64 length);

// Registers the records under their meta-type names; done once at start-up,
// harmless to repeat.
void registerMetaTypes();

} // namespace BinaryAnalyzer
