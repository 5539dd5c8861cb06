#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// How long the Itanium demangling of a name can get, known before the
// demangler runs: substitutions and template arguments refer back to what
// came before, so a few hundred bytes can stand for gigabytes of text.
namespace DemangleBound {

// An upper bound of the demangled length of `mangled`, in linear time and
// memory; values above `cap` come back as a number above `cap`. Nothing for
// a name whose bound cannot be told (one the parser does not read, with
// pack expansions): it is not to be demangled.
std::optional<quint64> outputBound(QByteArrayView mangled, quint64 cap);

} // namespace DemangleBound
