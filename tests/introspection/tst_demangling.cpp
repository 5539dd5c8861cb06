#include "binaryanalyzer.h"
#include "demanglebound.h"
#include "testenv.h"
#include "toolfixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cxxabi.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A substitution reference: S_ for the first candidate, then S0_, S1_, ...
QByteArray substitution(int index)
{
    if (index == 0)
        return "S_";
    return "S" + QByteArray::number(index - 1, 36).toUpper() + "_";
}

// f(A, B<A, A>, ...) whose every level is a B of the level before, twice:
// each level multiplies the demangled length by about four.
QByteArray nestedName(int levels, const QByteArray &function = "f")
{
    QByteArray name = "_Z" + QByteArray::number(function.size()) + function + "1A1BIS_S_E";
    for (int k = 0; k < levels; ++k)
        name += "S0_I" + substitution(k + 2) + substitution(k + 2) + "E";
    return name;
}

// The libraries this test is linked with, by the path the loader found.
QString loadedLibrary(const QByteArray &fileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.mid(line.lastIndexOf('/') + 1).startsWith(fileName))
            return QString::fromLocal8Bit(line.mid(slash));
    }
    return {};
}

// The child's side: analyse the file, print every display name and the
// process's peak resident size.
int analyseInChild(const char *path)
{
    const BinaryFileDetails d = BinaryAnalyzer::analyze(QString::fromLocal8Bit(path));
    for (const SymbolDetails &symbol : d.symbols)
        std::printf("name %s\n", symbol.name.constData());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak %ld\n", usage.ru_maxrss);
    return d.valid ? 0 : 1;
}

} // namespace

class TestDemangling : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Assembles one global label per name with the system assembler.
    QString objectWith(const QString &name, const QList<QByteArray> &symbols)
    {
        QByteArray source = "    .text\n";
        for (const QByteArray &symbol : symbols)
            source += "    .globl " + symbol + "\n" + symbol + ":\n    ret\n";
        ToolFixtures tools(dir.path());
        const QString path = tools.assemble(QStringLiteral("as"), {}, name, QString::fromLatin1(source));
        if (path.isEmpty())
            qWarning().noquote() << tools.why();
        return path;
    }

    struct ChildRun
    {
        QString failure; // empty when the child ended well within its bounds
        long peakKiB = 0;
        QList<QByteArray> names;
    };

    // The analysis in a child process under a 2 GiB address-space limit: a
    // demangler that runs away is stopped there, or after 20 s; a sound one
    // ends in a few milliseconds, so 5 s is the bound.
    ChildRun analyseBounded(const QString &path)
    {
        ChildRun run;
        QProcess child;
        child.setChildProcessModifier([] {
            const rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
            setrlimit(RLIMIT_AS, &limit);
        });
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--analyse"), path});
        if (!child.waitForFinished(20000)) {
            child.kill();
            child.waitForFinished();
            run.failure = QStringLiteral("the analysis did not end within 20 s");
            return run;
        }
        const qint64 milliseconds = timer.elapsed();
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            run.failure =
                QStringLiteral("the analysis failed: %1").arg(QString::fromLocal8Bit(child.readAllStandardError()));
        else if (milliseconds >= 5000)
            run.failure = QStringLiteral("the analysis took %1 ms").arg(milliseconds);
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("name "))
                run.names.append(line.mid(5));
            else if (line.startsWith("peak "))
                run.peakKiB = line.mid(5).toLong();
        }
        return run;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void nestedSubstitutionsStayRaw_data()
    {
        QTest::addColumn<int>("levels");
        // 26 levels once took 11 to 21 s and 3.4 GB, 30 would need about 55 GB.
        QTest::newRow("26 levels") << 26;
        QTest::newRow("30 levels") << 30;
        QTest::newRow("400 levels") << 400;
    }
    void nestedSubstitutionsStayRaw()
    {
        QFETCH(int, levels);
        const QByteArray hostile = nestedName(levels);
        const QString object = objectWith(QStringLiteral("nested%1").arg(levels), {hostile, "_ZN2ns3fooEv"});
        if (object.isEmpty())
            QSKIP("the assembler 'as' cannot build the object");
        const ChildRun run = analyseBounded(object);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        QVERIFY2(run.peakKiB < 256 * 1024, qPrintable(QString::number(run.peakKiB)));
        QVERIFY(run.names.contains(hostile));
        QVERIFY(run.names.contains("ns::foo"));
    }

    // Thousands of distinct names each just inside the per-name limit: the
    // file's budget stops the demangling, the rest is shown as stored.
    void manyCostlyNamesShareOneBudget()
    {
        QList<QByteArray> names;
        for (int i = 0; i < 4000; ++i)
            names.append(nestedName(11, "f" + QByteArray::number(i))); // 53 KB each
        const QString object = objectWith(QStringLiteral("costly"), names);
        if (object.isEmpty())
            QSKIP("the assembler 'as' cannot build the object");
        const ChildRun run = analyseBounded(object);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        QCOMPARE(run.names.size(), names.size());
        int demangled = 0;
        for (const QByteArray &name : run.names)
            demangled += name.startsWith("f") ? 1 : 0;
        QVERIFY2(demangled > 0, "no name was demangled");
        QVERIFY2(demangled < names.size() / 10, qPrintable(QString::number(demangled)));
    }

    // The bound is checked against what the runtime demangler really prints,
    // over every C++ name of real libraries: never below it, and never so
    // far above that a sound name would be left raw.
    void boundHoldsForRealLibraries_data()
    {
        QTest::addColumn<QString>("path");
        for (const QByteArray &library : {QByteArray("libstdc++.so"), QByteArray("libQt6Core.so")}) {
            const QString path = loadedLibrary(library);
            if (!path.isEmpty())
                QTest::newRow(library.constData()) << path;
        }
        const QString llvm = QStringLiteral("/usr/lib/llvm-14/lib/libLLVM-14.so");
        if (QFile::exists(llvm))
            QTest::newRow("libLLVM-14") << llvm;
    }
    void boundHoldsForRealLibraries()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        BinaryFileDetails raw;
        BinaryAnalyzer::parseELF(raw, reinterpret_cast<const uchar *>(bytes.constData()), quint64(bytes.size()));
        int mangled = 0;
        int unbounded = 0;
        for (const SymbolDetails &symbol : raw.symbols) {
            QByteArray name = symbol.name;
            if (const qsizetype at = name.indexOf('@'); at >= 0)
                name.truncate(at);
            if (!name.startsWith("_Z"))
                continue;
            int status = 0;
            char *text = abi::__cxa_demangle(name.constData(), nullptr, nullptr, &status);
            const quint64 length = text ? std::strlen(text) : 0;
            std::free(text);
            if (status != 0)
                continue;
            ++mangled;
            const quint64 cap = 2 * BinaryAnalyzer::maxDemangledLength;
            const std::optional<quint64> bound = DemangleBound::outputBound(name, cap);
            if (!bound) {
                ++unbounded; // a GCC form the parser does not read, with pack expansions
                continue;
            }
            QVERIFY2(*bound >= length, name.constData());
            QVERIFY2(*bound <= cap, name.constData());
            bool ok = false;
            QVERIFY2(!BinaryAnalyzer::demangled(name, &ok).isEmpty() && ok, name.constData());
        }
        QVERIFY(mangled > 1000);
        QVERIFY2(unbounded * 1000 < mangled, qPrintable(QString::number(unbounded)));

        QStringList warnings;
        BinaryAnalyzer::setWarningSink([&](const QString &text) { warnings.append(text); });
        const BinaryFileDetails analysed = BinaryAnalyzer::analyze(path);
        BinaryAnalyzer::setWarningSink({});
        QVERIFY(analysed.valid);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    void budget_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<quint64>("budget");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<quint64>("left");
        QTest::newRow("spends its length") << QByteArray("_ZN2ns3fooEv") << quint64(100) << true << quint64(91);
        QTest::newRow("spent budget") << QByteArray("_ZN2ns3fooEv") << quint64(0) << false << quint64(0);
        QTest::newRow("last bytes") << QByteArray("_ZN2ns3fooEv") << quint64(4) << true << quint64(0);
        QTest::newRow("not mangled costs nothing") << QByteArray("_Zbogus") << quint64(100) << false << quint64(100);
        QTest::newRow("over the limit costs nothing") << nestedName(30) << quint64(100) << false << quint64(100);
        // A GCC mangling of an expression with pack expansions that the bound's
        // parser does not read (a QString::arg of Qt 6): stays as stored.
        QTest::newRow("no bound, not demangled")
            << QByteArray(
                   "_ZNK7QString3argIJRKS_S_EEENSt9enable_ifIXaagesZT_Li2EsrSt7is_sameIN9QtPrivate8BoolListIJXspsr"
                   "NS_33is_convertible_to_view_or_qstringIT_EE5valueELb1EEEENS6_IJLb1EXspsrS9_5valueEEEEE5valueES_"
                   "E4typeEDpOS8_")
            << quint64(100) << false << quint64(100);
    }
    void budget()
    {
        QFETCH(QByteArray, name);
        QFETCH(quint64, budget);
        QFETCH(bool, ok);
        QFETCH(quint64, left);
        bool done = !ok;
        BinaryAnalyzer::demangled(name, &done, &budget);
        QCOMPARE(done, ok);
        QCOMPARE(budget, left);
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--analyse") == 0)
        return analyseInChild(argv[2]);
    testenv::isolate();
    QCoreApplication app(argc, argv);
    TestDemangling tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_demangling.moc"
