/*
 * Carries one run from the command line to the last report line: the options are parsed, the file
 * is read, checked against a digest if one is given, loaded and emulated, and the outcome becomes
 * notes, report lines and a Result. One deadline, started after parsing, spans reading, loading,
 * the emulation and a possible second emulation that looks for the exact crash address. Runs that
 * end before the emulation still send a no-verdict mask and the end line; a crash sends its own
 * line instead and hands the signal to the caller.
 */
#include "runnerapp.h"

#include "emulation.h"
#include "programloader.h"
#include "reportprotocol.h"
#include "reportwriter.h"
#include "runneroptions.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>
#include <csignal>

namespace {

// Exit code both for a run that was refused and for an emulation that failed.
constexpr int kRefused = 2;
constexpr int kStopped = 124; // like timeout(1): the program did not end by itself
constexpr qint64 kMaxProgramBytes = 256 << 20;

// Pads to sixteen upper-case digits: 0x4010a0 becomes 00000000004010A0.
QByteArray hex16(uint64_t v)
{
    return QByteArray::number(qulonglong(v), 16).toUpper().rightJustified(16, '0');
}

// Closes the report of a run that cannot start; callers return its Result as their own.
RunnerApp::Result refuse(ReportWriter &out, const QString &reason)
{
    out.note(QStringLiteral("refused: %1").arg(reason));
    // No verdict was made: without this the reader would take a zero mask
    // for a respected convention.
    out.report(QByteArray(ReportProtocol::kAbi) + ReportProtocol::kNoVerdictMask);
    out.report(ReportProtocol::kEndLine);
    out.flush();
    return {kRefused, 0};
}

// A signal without a case keeps its number, so 6 gives "signal 6".
QString signalName(int sig)
{
    switch (sig) {
    case SIGILL:
        return QStringLiteral("SIGILL");
    case SIGTRAP:
        return QStringLiteral("SIGTRAP");
    case SIGFPE:
        return QStringLiteral("SIGFPE");
    case SIGBUS:
        return QStringLiteral("SIGBUS");
    case SIGSEGV:
        return QStringLiteral("SIGSEGV");
    default:
        return QStringLiteral("signal %1").arg(sig);
    }
}

} // namespace

QByteArray RunnerApp::digestVariable()
{
    return QByteArray("\x60\x61\x68", 3);
}

RunnerApp::Result RunnerApp::run(const QStringList &args, const QByteArray &digest, ReportWriter &out)
{
    RunnerOptions options;
    QString error;
    if (!RunnerOptions::parse(args, options, error))
        return refuse(out, error);
    for (const QString &a : std::as_const(options.ignored))
        out.note(QStringLiteral("unknown option ignored: %1").arg(a));
    // The time limit counts from here: loading a crafted file is part of it.
    const QDeadlineTimer deadline(options.timeLimitMs);

    // The file is read once: the bytes that are hashed are the bytes that run.
    QFile file(options.programPath);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(out, QStringLiteral("cannot open the program %1").arg(options.programPath));
    // Checked before readAll, so that an oversized file is not pulled into memory.
    if (file.size() > kMaxProgramBytes)
        return refuse(out, QStringLiteral("the program file is too large"));
    const QByteArray bytes = file.readAll();
    file.close();

    // Null means that no check was asked for. An empty but non-null digest is still compared, and
    // fails against the 64 hex digits.
    if (!digest.isNull()) {
        const QByteArray actual = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        if (actual != digest.trimmed().toLower())
            return refuse(out, QStringLiteral("the program file does not match its SHA-256 digest"));
    }

    ProgramImage image;
    if (!ProgramLoader::load(bytes, image, error, deadline)) {
        // The clock decides how a failed load is told: once the deadline has passed it counts as a
        // time-out with exit code 124, whatever error the loader gave.
        if (!deadline.hasExpired())
            return refuse(out, error);
        out.note(QStringLiteral("time limit of %1 ms reached while loading the program").arg(options.timeLimitMs));
        out.report(QByteArray(ReportProtocol::kAbi) + ReportProtocol::kNoVerdictMask);
        out.report(ReportProtocol::kEndLine);
        out.flush();
        return {kStopped, 0};
    }
    if (options.verbose && image.mProfile)
        out.note(QStringLiteral("M-profile image: %1").arg(image.profileRule));
    if (options.verbose && image.interpreterIgnored)
        out.note(QStringLiteral("the program names an interpreter but needs no library: it runs as a static PIE"));

    // What is left of the limit after loading is the emulation's.
    RunnerOptions runOptions = options;
    // With a limit of 3000 ms and 400 ms spent on loading, the emulation gets 2600.
    runOptions.timeLimitMs = int(std::max<qint64>(0, deadline.remainingTime()));
    Emulation emulation(image, runOptions, out);
    if (!emulation.prepare(error))
        return refuse(out, error);

    // Sent and flushed before the program starts, so this line comes ahead of the program's
    // output.
    out.report(ReportProtocol::kEntry + hex16(emulation.entryAddress()));
    out.flush();
    Emulation::Outcome outcome = emulation.run();
    // An unfinished last line of the program is closed here, before notes or report lines follow
    // it.
    out.endProgramOutput();

    // Unicorn names only the block of a memory fault. The run is
    // deterministic, so a silent replay with exact PCs in that block finds the
    // instruction, as long as the time limit leaves room for it.
    if (outcome.kind == Emulation::Outcome::Crashed && !outcome.pcExact) {
        RunnerOptions again = options;
        again.timeLimitMs = int(std::max<qint64>(0, deadline.remainingTime()));
        // With 20 ms or less left there is no replay, and the crash is reported with the address
        // already known.
        if (again.timeLimitMs > 20) {
            ReportWriter muted(-1);
            Emulation replay(image, again, muted);
            // The replay gets the input the first run consumed, so that it takes the same path to
            // the fault.
            const QByteArray input = emulation.inputRead();
            replay.setReplayInput(input.isNull() ? QByteArray("") : input);
            // Two pages are covered, so a block that runs over a page end stays in range: pc
            // 0x401ffc gives 0x401000 to 0x403000.
            const uint64_t page = outcome.pc & ~uint64_t(0xfff);
            replay.setPreciseRange(page, page + 0x2000);
            QString ignored;
            if (replay.prepare(ignored)) {
                const Emulation::Outcome exact = replay.run();
                // The new address is taken only if the replay crashed in the same way; otherwise
                // the first one stands.
                if (exact.kind == outcome.kind && exact.signal == outcome.signal && exact.text == outcome.text &&
                    exact.pcExact)
                    outcome.pc = exact.pc;
            }
        }
    }

    // A crash leaves the function here, before writeReport and the end line.
    if (outcome.kind == Emulation::Outcome::Crashed) {
        // A colon would split the line into more fields than the reader takes.
        QString text =
            QStringLiteral("%1 at 0x%2 (%3)").arg(signalName(outcome.signal)).arg(outcome.pc, 0, 16).arg(outcome.text);
        text.replace(QLatin1Char(':'), QLatin1Char(' '));
        out.report(ReportProtocol::kCrash + text.toUtf8());
        out.flush();
        return {0, outcome.signal};
    }

    Result result;
    switch (outcome.kind) {
    case Emulation::Outcome::Exited:
    case Emulation::Outcome::Returned:
        result.exitCode = outcome.exitCode;
        break;
    case Emulation::Outcome::TimedOut:
        if (outcome.polled)
            // A status bit that never comes: say which register was waited on.
            out.note(QStringLiteral("time limit of %1 ms reached: the program was stopped at 0x%2, polling the device "
                                    "register at 0x%3")
                         .arg(options.timeLimitMs)
                         .arg(outcome.pc, 0, 16)
                         .arg(outcome.polled, 0, 16));
        else
            out.note(QStringLiteral("time limit of %1 ms reached: the program was stopped at 0x%2")
                         .arg(options.timeLimitMs)
                         .arg(outcome.pc, 0, 16));
        result.exitCode = kStopped;
        break;
    case Emulation::Outcome::BudgetSpent:
        out.note(QStringLiteral("instruction budget of %1 reached: the program was stopped at 0x%2")
                     .arg(options.maxInstructions)
                     .arg(outcome.pc, 0, 16));
        result.exitCode = kStopped;
        break;
    case Emulation::Outcome::WaitingForInterrupt:
        out.note(QStringLiteral("the program waits for an interrupt (%1 at 0x%2) and nothing will raise one: "
                                "the run ends here")
                     .arg(outcome.text)
                     .arg(outcome.pc, 0, 16));
        // The exit code stays 0: waiting for an interrupt counts as a normal end.
        break;
    case Emulation::Outcome::CodeCacheFull:
        out.note(QStringLiteral("the program rewrote its own code until the emulator's translation cache was full: "
                                "it was stopped at 0x%1")
                     .arg(outcome.pc, 0, 16));
        result.exitCode = kStopped;
        break;
    case Emulation::Outcome::Failed:
        out.note(QStringLiteral("emulation failed: %1").arg(outcome.text));
        result.exitCode = kRefused;
        break;
    // Already returned above; the case only completes the switch.
    case Emulation::Outcome::Crashed:
        break;
    }
    // Stopped and failed runs come through here too; the end line has to follow whatever this
    // writes.
    emulation.writeReport(outcome);
    out.report(ReportProtocol::kEndLine);
    out.flush();
    return result;
}
