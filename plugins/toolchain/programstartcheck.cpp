/*
 * Works out why a program could not be started and remembers the answer by absolute path. check()
 * reads the first bytes: a script leads through checkScript() to its interpreter, which goes back
 * into check() one level deeper; an ELF file of the host's kind is accepted at once; anything else
 * is started by probe() and killed. At each step an empty string means startable.
 */
#include "programstartcheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Class, byte order and machine: what decides whether the kernel can load an
// ELF file as the host's own.
struct ElfKind
{
    bool valid = false;
    char elfClass = 0;
    char byteOrder = 0;
    quint16 machine = 0;
    bool operator==(const ElfKind &o) const
    {
        // An invalid kind equals nothing, not even another invalid one, so an unrecognised file on
        // a host of unknown kind still goes to probe().
        return valid && o.valid && elfClass == o.elfClass && byteOrder == o.byteOrder && machine == o.machine;
    }
};

ElfKind elfKind(const QByteArray &head)
{
    ElfKind kind;
    if (head.size() < 20 || !head.startsWith("\177ELF"))
        return kind;
    kind.elfClass = head.at(4);
    kind.byteOrder = head.at(5);
    const auto lo = quint8(head.at(18)), hi = quint8(head.at(19));
    // Byte order 2 is big-endian. AArch64 is 183 (0xB7): a little-endian file stores B7 00, giving
    // 0 << 8 | 0xB7, and a big-endian one stores 00 B7, which the other branch turns into 183 too.
    kind.machine = kind.byteOrder == 2 ? quint16(lo << 8 | hi) : quint16(hi << 8 | lo);
    kind.valid = true;
    return kind;
}

QByteArray head(const QString &path, qint64 size)
{
    QFile file(path);
    // An unreadable file gives an empty head, which matches no kind, so probe() supplies the
    // reason.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(size);
}

const ElfKind &hostKind()
{
    static const ElfKind kind = [] {
        ElfKind k = elfKind(head(QStringLiteral("/proc/self/exe"), 64));
        if (!k.valid && QCoreApplication::instance())
            k = elfKind(head(QCoreApplication::applicationFilePath(), 64));
        return k;
    }();
    return kind;
}

QString probe(const QString &path)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(path, QStringList());
    if (!process.waitForStarted(5000)) {
        // Read before kill(), since ending the process can replace the error string.
        const QString reason = process.errorString();
        process.kill();
        process.waitForFinished(1000);
        return reason.isEmpty() ? QStringLiteral("cannot be started") : reason;
    }
    // Started is all we need to know: some tools (GNU as) would wait for input.
    process.kill();
    process.waitForFinished(5000);
    return QString();
}

QString check(const QString &path, int depth);

// "#!interpreter [argument]": the interpreter must exist and be startable;
// with env, the program it names must be on the PATH.
QString checkScript(const QByteArray &firstLine, int depth)
{
    const QList<QByteArray> words = firstLine.mid(2).simplified().split(' ');
    const QString interpreter = QString::fromLocal8Bit(words.value(0));
    if (interpreter.isEmpty())
        return QStringLiteral("script without interpreter");
    if (!QFileInfo(interpreter).isExecutable() || QFileInfo(interpreter).isDir())
        return QStringLiteral("interpreter not found: %1").arg(interpreter);
    if (QFileInfo(interpreter).fileName() == QLatin1String("env")) {
        // Options and assignments are passed over: in "env -S LANG=C python3 -u" the first word
        // left is python3. If none is left, env itself is checked.
        for (int i = 1; i < words.size(); ++i) {
            const QByteArray &word = words.at(i);
            if (word.startsWith('-') || word.contains('='))
                continue;
            const QString program = QString::fromLocal8Bit(word);
            const QString found = QStandardPaths::findExecutable(program);
            if (found.isEmpty())
                return QStringLiteral("interpreter not found: %1").arg(program);
            return check(found, depth + 1);
        }
    }
    // The growing depth ends a script that names itself as its interpreter: levels 0 to 4 are
    // read, level 5 is refused.
    return check(interpreter, depth + 1);
}

QString check(const QString &path, int depth)
{
    // The kernel follows a few levels of interpreters, not more.
    if (depth > 4)
        return QStringLiteral("too many levels of interpreters");
    const QByteArray start = head(path, 256);
    if (start.startsWith("#!")) {
        const int end = start.indexOf('\n');
        // A shorter file without a newline is one whole line; a full 256 bytes without one may be
        // cut off inside the interpreter's name.
        if (end < 0 && start.size() == 256)
            return QStringLiteral("interpreter line too long");
        return checkScript(end < 0 ? start : start.left(end), depth);
    }
    if (elfKind(start) == hostKind())
        return QString();
    return probe(path);
}

} // namespace

QString ProgramStartCheck::whyCannotStart(const QString &path)
{
    static QMutex mutex;
    static QHash<QString, QString> known;
    // Links are not resolved, so two names for one file get an answer each.
    const QString key = QFileInfo(path).absoluteFilePath();
    {
        QMutexLocker lock(&mutex);
        const auto it = known.constFind(key);
        if (it != known.constEnd())
            return *it;
    }
    // The lock is not held here, because a probe can take seconds. Two threads may therefore check
    // one path at once, and the later insert replaces the earlier.
    const QString reason = check(key, 0);
    QMutexLocker lock(&mutex);
    known.insert(key, reason);
    return reason;
}
