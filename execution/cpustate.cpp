/*
 * Turns the ABI mask and stack flag of a finished run into a status and into console lines. In the
 * mask, bits 19 to 28 stand for X19 to X28, bits 32 to 39 for V8 to V15, and one further bit for
 * stack alignment. A mask of all ones means no verdict and must be ruled out before single bits
 * are tested, or it would read as a violation of every register.
 */
#include "cpustate.h"

#include <QCoreApplication>

namespace {

// Named so lupdate files these texts under the context they are looked up in.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(ExecutionController)
};

bool bit(quint64 mask, int n)
{
    return (mask >> n) & 1u;
}

} // namespace

bool hasGeneralViolation(const CpuState &state)
{
    if (state.abiMask == CpuState::abiUndetermined)
        return false;
    for (int n = 19; n <= 28; ++n)
        if (bit(state.abiMask, n))
            return true;
    return false;
}

bool hasVectorViolation(const CpuState &state)
{
    if (state.abiMask == CpuState::abiUndetermined)
        return false;
    for (int n = 32; n <= 39; ++n)
        if (bit(state.abiMask, n))
            return true;
    return false;
}

AbiStatus abiStatus(const CpuState &state)
{
    if (state.abiMask == CpuState::abiUndetermined)
        return AbiStatus::Undetermined;
    // The alignment bit is not looked at here, though runVerdicts gives it an error line.
    return hasGeneralViolation(state) || hasVectorViolation(state) ? AbiStatus::Violated : AbiStatus::Respected;
}

// Without the trampoline there are no lines at all. The stack line needs a reported verdict, and
// the ABI lines need strictAbi as well as a determined mask.
QList<VerdictLine> runVerdicts(const CpuState &state, bool stackReported, bool trampoline, bool strictAbi)
{
    QList<VerdictLine> lines;
    if (!trampoline)
        return lines;
    if (stackReported) {
        if (state.stackImbalanced)
            lines.append(
                {LogLevel::ERR, Tr::tr("⚠️ CRITIQUE : Déséquilibre de la pile détecté ! Le pointeur SP n'est "
                                       "pas revenu à sa position initiale.")});
        else
            lines.append({LogLevel::OK, Tr::tr("Pile : Équilibrée (SP correctement restauré).")});
    }
    if (!strictAbi || state.abiMask == CpuState::abiUndetermined)
        return lines;
    if (state.abiMask == 0) {
        lines.append({LogLevel::OK, Tr::tr("ABI : Convention d'appel respectée (Registres préservés).")});
        return lines;
    }
    QStringList names;
    for (int n = 19; n <= 28; ++n)
        if (bit(state.abiMask, n))
            names.append(QStringLiteral("X%1").arg(n));
    // Vector bits start at 32 and names at V8: bit 33 gives k = 1 and "V9".
    for (int k = 0; k < 8; ++k)
        if (bit(state.abiMask, 32 + k))
            names.append(QStringLiteral("V%1").arg(8 + k));
    if (!names.isEmpty())
        lines.append(
            {LogLevel::ERR, Tr::tr("⚠️ CRITIQUE : Violation ABI sur %1 (non restaurés).").arg(names.join(", "))});
    if (bit(state.abiMask, CpuState::stackAlignmentBit))
        lines.append({LogLevel::ERR, Tr::tr("⚠️ CRITIQUE : La pile (SP) n'est pas alignée sur 16 octets !")});
    return lines;
}

void registerCpuStateMetaType()
{
    qRegisterMetaType<CpuState>("CpuState");
}
