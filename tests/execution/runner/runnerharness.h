/*
 * Builds small programs with whatever assemblers and linkers are installed, runs the runner binary
 * on them and splits its output into report lines and terminal text. A suite derives from the
 * harness, calls build() for its fixtures during set-up and run() in its tests. build() files a
 * name under m_programs or m_missing, and REQUIRE_FIXTURE turns an absent name into a skip. Tools
 * and runner share one temporary folder as working directory, so relative file names in their
 * arguments meet there.
 */
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <functional>

// What the runner suites share: fixtures assembled and linked here with the
// real toolchains, and one run of the real runner_v2 read back as report
// lines, terminal lines and its end.
template <typename T> inline T get(const QByteArray &b, qsizetype at)
{
    // Stays zero when the range is not wholly inside the buffer, so a header walk over a short
    // file reads zeros.
    T v{};
    if (at >= 0 && at + qsizetype(sizeof v) <= b.size())
        memcpy(&v, b.constData() + at, sizeof v);
    return v;
}

// Unlike get() this does not check the range: the caller must have sized the array so that at +
// sizeof v lies inside it.
template <typename T> inline void put(QByteArray &b, qsizetype at, T v)
{
    memcpy(b.data() + at, &v, sizeof v);
}

// Rewrites the one stored pointer of a linked Mach-O the way recent Apple
// linkers store it: as a chained fixup (64-bit, offset format), described by
// an LC_DYLD_CHAINED_FIXUPS command. bind makes it an import instead.
inline QByteArray toChainedFixups(QByteArray b, quint64 target, bool bind)
{
    const quint64 base = 0x100000000ull;
    QByteArray pattern(8, '\0');
    memcpy(pattern.data(), &target, 8);
    const quint32 ncmds = get<quint32>(b, 16), sizeofcmds = get<quint32>(b, 20);
    // The new 16-byte command goes into the padding after the last load command. Bytes in use
    // there, or a file that ends too soon, mean there is no room, and the empty result tells the
    // caller so.
    if (b.mid(32 + sizeofcmds, 16) != QByteArray(16, '\0'))
        return QByteArray();
    // The __DATA segment, and the stored pointer inside it.
    quint64 segVm = 0, segFile = 0, segSize = 0;
    quint32 segIndex = 0, segCount = 0;
    for (qsizetype p = 32, i = 0; i < ncmds; ++i) {
        // Segment commands alone advance the index, because the fixup table has one entry per
        // segment in load order.
        if (get<quint32>(b, p) == 0x19) {
            if (b.mid(p + 8, 16) == QByteArray("__DATA").leftJustified(16, '\0')) {
                segVm = get<quint64>(b, p + 24);
                segFile = get<quint64>(b, p + 40);
                segSize = get<quint64>(b, p + 48);
                segIndex = segCount;
            }
            ++segCount;
        }
        p += get<quint32>(b, p + 4);
    }
    // The first match at or after the start of __DATA is taken as the stored pointer. A match
    // beyond the segment's end is rejected below.
    const qsizetype slot = b.indexOf(pattern, qsizetype(segFile));
    if (!segVm || slot < 0 || quint64(slot) >= segFile + segSize)
        return QByteArray();
    const quint64 inSeg = quint64(slot) - segFile;
    // Pages up to and including the pointer's own: inSeg 0x1010 gives 0x1010 / 0x1000 + 1 = 2
    // pages, with the chain starting at 0x010 of the second.
    const quint16 pages = quint16(inSeg / 0x1000 + 1);

    // The bits that would lead to a next pointer stay zero, so the chain ends here. A target of
    // 0x100004008 is stored as 0x4008; with bind, bit 63 makes the low bits an import number
    // instead.
    quint64 raw = (target - base) | (bind ? (1ull << 63) : 0);
    put(b, slot, raw);

    QByteArray blob(32, '\0');
    put<quint32>(blob, 0, 0);  // version
    put<quint32>(blob, 4, 32); // starts
    // A zero offset means a segment without fixups, so only the __DATA entry is filled. It counts
    // from the start of this table and points just past it, where seg is appended.
    QByteArray starts(4 + 4 * segCount, '\0');
    put<quint32>(starts, 0, segCount);
    put<quint32>(starts, 4 + 4 * segIndex, quint32(starts.size()));
    QByteArray seg(22 + 2 * pages, '\0');
    put<quint32>(seg, 0, quint32(seg.size()));
    put<quint16>(seg, 4, 0x1000);
    put<quint16>(seg, 6, 6); // DYLD_CHAINED_PTR_64_OFFSET
    put<quint64>(seg, 8, segVm - base);
    put<quint16>(seg, 20, pages);
    // 0xffff marks a page without a chain; the last page holds the single start.
    for (quint16 i = 0; i < pages; ++i)
        put<quint16>(seg, 22 + 2 * i, i == pages - 1 ? quint16(inSeg % 0x1000) : 0xffff);
    blob += starts + seg;
    put<quint32>(blob, 8, quint32(blob.size())); // imports: none
    put<quint32>(blob, 12, quint32(blob.size()));
    put<quint32>(blob, 20, 1);

    // The offset must be taken after the padding and before the blob is appended. Since everything
    // goes at the end or into padding, the file offsets already stored remain valid.
    while (b.size() % 8)
        b.append('\0');
    const quint32 dataoff = quint32(b.size());
    b += blob;
    const qsizetype cmd = 32 + sizeofcmds;
    put<quint32>(b, cmd, 0x80000034);
    put<quint32>(b, cmd + 4, 16);
    put<quint32>(b, cmd + 8, dataoff);
    put<quint32>(b, cmd + 12, quint32(blob.size()));
    put<quint32>(b, 16, ncmds + 1);
    put<quint32>(b, 20, sizeofcmds + 16);
    return b;
}

// One finished run. lines leaves out empty lines while raw keeps the exact bytes for size checks;
// after a crash exitCode holds the signal number.
struct RunResult
{
    QStringList lines;
    QByteArray raw;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    qint64 ms = 0;

    QString value(const QString &prefix) const
    {
        for (const QString &l : lines)
            if (l.startsWith(prefix))
                return l.mid(prefix.size());
        return QString();
    }
    // A missing line gives 0 as well, so 0 alone does not prove that the line was printed.
    quint64 hexValue(const QString &prefix) const { return value(prefix).toULongLong(nullptr, 16); }
    QStringList terminal() const
    {
        // Whatever does not look like a report line counts as terminal text, the runner's own
        // notes included.
        static const QRegularExpression report("^(REG|SPE|PRV|SIMD|STK|INF:ENTRY|ERR):|^---");
        QStringList out;
        for (const QString &l : lines)
            if (!report.match(l).hasMatch())
                out << l;
        return out;
    }
    bool crashed(int signal) const { return status == QProcess::CrashExit && exitCode == signal; }
};

class RunnerHarness
{
protected:
    QTemporaryDir m_dir;
    QString m_runner = qEnvironmentVariable("QUORLIX_BUNDLE_DIR") + "/PlugIns/runner_v2";
    QHash<QString, QString> m_programs; // fixture name -> linked program
    QHash<QString, QString> m_missing;  // fixture name -> why it could not be built

    // Why programs cannot be run here; empty when they can.
    QString setupFault() const
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        if (!QFileInfo(m_runner).isExecutable())
            return m_runner + QStringLiteral(" is not an executable program");
        return {};
    }

    // The first candidate found wins, so the list is in order of preference; the result is empty
    // when none is installed.
    static QString tool(const QStringList &candidates)
    {
        for (const QString &c : candidates) {
            const QString p = QStandardPaths::findExecutable(c);
            if (!p.isEmpty())
                return p;
        }
        return QString();
    }

    bool exec(const QString &program, const QStringList &args, QString &error)
    {
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        // A tool that cannot be started fails here too, since waiting for it returns false. Its
        // merged output becomes the reason that build() records.
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            error = QFileInfo(program).fileName() + ": " + QString::fromUtf8(p.readAll()).trimmed();
            return false;
        }
        return true;
    }

    QString writeSource(const QString &name, const QByteArray &text)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        return path;
    }

    // Builds one fixture from its steps; a missing tool or a failing step
    // leaves it missing, and the tests that need it are skipped.
    void build(const QString &name, const QStringList &tools, const std::function<bool(QString &)> &steps)
    {
        for (const QString &t : tools)
            if (tool({t}).isEmpty()) {
                m_missing.insert(name, t + " is not installed");
                return;
            }
        QString error;
        if (!steps(error)) {
            m_missing.insert(name, error);
            return;
        }
        // The steps must name their result after the fixture, because this path is recorded
        // without looking for the file.
        m_programs.insert(name, m_dir.filePath(name));
    }

    QString program(const QString &name) { return m_programs.value(name); }

    // Standard input is input, then its end (as the run controller gives it).
    RunResult run(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                  int waitMs = 10000, const QByteArray &input = QByteArray())
    {
        RunResult r;
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
        QElapsedTimer t;
        t.start();
        p.start(m_runner, args);
        p.write(input);
        p.closeWriteChannel();
        // A runner that overruns its wait is killed and reaped before its output is read; the test
        // then sees CrashExit.
        if (!p.waitForFinished(waitMs)) {
            p.kill();
            p.waitForFinished();
        }
        r.ms = t.elapsed();
        r.raw = p.readAllStandardOutput();
        r.lines = QString::fromUtf8(r.raw).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        r.status = p.exitStatus();
        r.exitCode = p.exitCode();
        return r;
    }

    QString ld64() const { return tool({"ld64.lld", "ld64.lld-14", "ld64.lld-15", "ld64.lld-16"}); }

public:
// A macro, since QSKIP returns from the function it stands in and that has to be the test itself.
#define REQUIRE_FIXTURE(name)                                                                                          \
    do {                                                                                                               \
        if (!m_programs.contains(name))                                                                                \
            QSKIP(qPrintable(QStringLiteral("fixture %1 unavailable: %2").arg(name, m_missing.value(name))));          \
    } while (0)
};
