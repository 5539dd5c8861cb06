/*
 * Turns the argument list into a RunnerOptions: the program path, an optional entry symbol, then
 * flags and name=value options in any order. Only a missing path makes parsing fail; an unknown
 * option or an unusable value goes to the ignored list and leaves the earlier setting in place.
 */
#include "runneroptions.h"

bool RunnerOptions::parse(const QStringList &args, RunnerOptions &out, QString &error)
{
    out = RunnerOptions();
    if (args.isEmpty() || args.first().isEmpty()) {
        error = QStringLiteral("usage: runner_v2 <program> [entry symbol] [--introspection] [--verify-abi] [options]");
        return false;
    }
    out.programPath = args.at(0);
    int i = 1;
    // The entry symbol is positional and may be empty; a flag in its place
    // means it was left out.
    if (args.size() > 1 && !args.at(1).startsWith(QLatin1String("--"))) {
        out.entrySymbol = args.at(1);
        i = 2;
    }
    for (; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // All that follows the first '=': "--time-limit=500" gives "500", a plain flag gives an
        // empty string.
        const QString value = a.section(QLatin1Char('='), 1);
        bool ok = false;
        if (a == QLatin1String("--introspection")) {
            out.introspection = true;
        } else if (a == QLatin1String("--verify-abi")) {
            out.verifyAbi = true;
        } else if (a == QLatin1String("--verbose")) {
            out.verbose = true;
        } else if (a.startsWith(QLatin1String("--time-limit="))) {
            const int ms = value.toInt(&ok);
            if (ok && ms > 0)
                out.timeLimitMs = ms;
            else
                out.ignored << a;
        } else if (a.startsWith(QLatin1String("--max-instructions="))) {
            const qulonglong n = value.toULongLong(&ok);
            // Zero is accepted here, unlike for the other two limits, because it means no budget.
            if (ok)
                out.maxInstructions = n;
            else
                out.ignored << a;
        } else if (a.startsWith(QLatin1String("--memory-limit="))) {
            // The largest accepted value is 65536; 65537 goes to the ignored list.
            const qulonglong mib = value.toULongLong(&ok);
            // Up to 64 GiB: a sane bound that keeps the byte count exact.
            if (ok && mib > 0 && mib <= (64u << 10))
                out.memoryLimitMiB = mib;
            else
                out.ignored << a;
        } else {
            out.ignored << a;
        }
    }
    return true;
}
