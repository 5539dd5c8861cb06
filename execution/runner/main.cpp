#include "reportwriter.h"
#include "runnerapp.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const char *digest = getenv(RunnerApp::digestVariable().constData());

    RunnerApp::Result result;
    {
        ReportWriter out(1);
        result = RunnerApp::run(args, digest ? QByteArray(digest) : QByteArray(), out);
    }
    if (result.signal) {
        // End by the crash's own signal, as the run controller expects, but
        // leave no core file in the project folder.
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        signal(result.signal, SIG_DFL);
        raise(result.signal);
    }
    return result.exitCode;
}
