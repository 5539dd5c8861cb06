#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// How long the Itanium demangling of a name can get, known before the
// demangler runs: substitutions and template arguments refer back to what
// came before, so a few hundred bytes can stand for gigabytes of text.
namespace DemangleBound {

// An upper bound of the demangled length of `mangled`, in linear time and
// memory. Values above `cap` come back as a number above `cap`; a name the
// bound cannot be told for counts as above it.
quint64 outputBound(QByteArrayView mangled, quint64 cap);

} // namespace DemangleBound
