#pragma once

#include <QByteArray>
#include <QStringList>

class ReportWriter;

// The whole run, from the command line to the last report line. main() only
// turns the result into the process's end: an exit code or a signal.
class RunnerApp
{
public:
    struct Result
    {
        int exitCode = 0;
        int signal = 0; // the program crashed: end by this signal
    };

    // Name of the environment variable that carries the program's SHA-256.
    static QByteArray digestVariable();

    // args: the arguments after the runner's own name; digest: the variable's
    // value, or a null array when it is not set.
    static Result run(const QStringList &args, const QByteArray &digest, ReportWriter &out);
};
