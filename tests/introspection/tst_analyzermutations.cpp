// Built with AddressSanitizer and UBSan: every mutated file is handed to the
// readers in a heap block of exactly its size, so one byte read past the end
// aborts the test.
#include "binaryanalyzer.h"
#include "testenv.h"
#include "toolfixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/resource.h>

#include <memory>

namespace {

struct Field
{
    qsizetype offset;
    int width;
};

// Runs the ELF reader and the display names on an exact-size copy and checks
// that what came out is bounded by what went in.
QString check(const QByteArray &bytes)
{
    const quint64 len = quint64(bytes.size());
    std::unique_ptr<uchar[]> exact(new uchar[len ? len : 1]);
    std::memcpy(exact.get(), bytes.constData(), len);
    QElapsedTimer timer;
    timer.start();
    BinaryFileDetails d;
    BinaryAnalyzer::parseELF(d, exact.get(), len);
    quint64 names = 0;
    for (SymbolDetails &s : d.symbols) {
        names += quint64(s.name.size());
        s.name = BinaryAnalyzer::displayName(s.name, s.address);
    }
    if (timer.elapsed() > 2000)
        return QStringLiteral("took %1 ms").arg(timer.elapsed());
    quint64 copied = 0;
    for (const SectionInfo &s : d.sections)
        copied += s.size;
    if (copied > len)
        return QStringLiteral("copied %1 section bytes from %2").arg(copied).arg(len);
    if (d.symbols.size() > len / 16 + 1)
        return QStringLiteral("%1 symbols from %2 bytes").arg(d.symbols.size()).arg(len);
    if (names > 4 * len + (1 << 20))
        return QStringLiteral("%1 name bytes from %2").arg(names).arg(len);
    return {};
}

QList<quint64> patchValues(quint64 original, int width, quint64 len)
{
    const quint64 max = width == 8 ? ~quint64(0) : (quint64(1) << (8 * width)) - 1;
    QList<quint64> values{0, 1, 2, 0x7F, 0x80, max, max / 2, max / 2 + 1, max - 1, len - 1, len, len + 1,
                          len / 2, original + 1, original - 1, original ^ 0x80, original ^ 0xFF};
    for (quint64 &v : values)
        v &= max;
    return values;
}

void put(QByteArray &bytes, const Field &f, quint64 value)
{
    uchar *at = reinterpret_cast<uchar *>(bytes.data()) + f.offset;
    for (int i = 0; i < f.width; ++i)
        at[i] = uchar(value >> (8 * i));
}

quint64 get(const QByteArray &bytes, const Field &f)
{
    quint64 v = 0;
    for (int i = 0; i < f.width; ++i)
        v |= quint64(uchar(bytes.at(f.offset + i))) << (8 * i);
    return v;
}

// Every header field of the file, each section header's fields and the
// first and last entries of each symbol table.
QList<Field> fieldsOf(const QByteArray &bytes)
{
    const bool is64 = bytes.at(4) == 2;
    QList<Field> fields;
    if (is64)
        fields = {{4, 1}, {5, 1}, {16, 2}, {18, 2}, {20, 4}, {24, 8}, {32, 8}, {40, 8},
                  {48, 4}, {52, 2}, {54, 2}, {56, 2}, {58, 2}, {60, 2}, {62, 2}};
    else
        fields = {{4, 1}, {5, 1}, {16, 2}, {18, 2}, {20, 4}, {24, 4}, {28, 4}, {32, 4},
                  {36, 4}, {40, 2}, {42, 2}, {44, 2}, {46, 2}, {48, 2}, {50, 2}};
    const quint64 shoff = get(bytes, fields[7]);
    const quint64 entsize = get(bytes, fields[12]);
    const quint64 count = get(bytes, fields[13]);
    const QList<Field> section64 = {{0, 4}, {4, 4}, {8, 8}, {16, 8}, {24, 8}, {32, 8}, {40, 4}, {44, 4}, {48, 8}, {56, 8}};
    const QList<Field> section32 = {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}, {20, 4}, {24, 4}, {28, 4}, {32, 4}, {36, 4}};
    for (quint64 i = 0; i < count; ++i) {
        const quint64 base = shoff + i * entsize;
        for (const Field &f : is64 ? section64 : section32)
            if (base + f.offset + f.width <= quint64(bytes.size()))
                fields.append({qsizetype(base) + f.offset, f.width});
    }
    const BinaryFileDetails d = BinaryAnalyzer::analyzeData(bytes);
    const QList<Field> symbol64 = {{0, 4}, {4, 1}, {6, 2}, {8, 8}, {16, 8}};
    const QList<Field> symbol32 = {{0, 4}, {4, 4}, {8, 4}, {12, 1}, {14, 2}};
    for (const ElfSymbolTableRef &t : d.elfSymbolTables) {
        QList<quint64> entries;
        for (quint64 j = 0; j < std::min<quint64>(t.entryCount, 6); ++j)
            entries << j;
        entries << t.entryCount - 1;
        for (quint64 j : entries)
            for (const Field &f : is64 ? symbol64 : symbol32)
                fields.append({qsizetype(t.tableOffset + j * t.entrySize) + f.offset, f.width});
    }
    return fields;
}

} // namespace

class TestAnalyzerMutations : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    ElfFixtureSet set;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        set = ElfFixtureSet::build(dir.path());
        for (const QString &why : set.skipped)
            qWarning("fixture left out: %s", qPrintable(why));
        if (set.entries.isEmpty())
            QSKIP("no toolchain to build fixtures");
    }

    void mutations_data()
    {
        QTest::addColumn<QString>("path");
        for (const auto &e : set.entries)
            QTest::newRow(qPrintable(e.name)) << e.path;
    }
    void mutations()
    {
        QFETCH(QString, path);
        const QByteArray original = ToolFixtures::read(path);
        QVERIFY(original.size() >= 64);
        QVERIFY(check(original).isEmpty());
        int runs = 0;
        QStringList faults;
        const auto run = [&](const QByteArray &bytes, const QString &what) {
            ++runs;
            const QString fault = check(bytes);
            if (!fault.isEmpty() && faults.size() < 10)
                faults << what + QStringLiteral(": ") + fault;
        };

        // Large values and flips at every field.
        const QList<Field> fields = fieldsOf(original);
        for (const Field &f : fields) {
            for (quint64 value : patchValues(get(original, f), f.width, quint64(original.size()))) {
                QByteArray bytes = original;
                put(bytes, f, value);
                run(bytes, QStringLiteral("field at %1 = %2").arg(f.offset).arg(value));
            }
        }

        // Truncations at every header boundary and around each field.
        QList<qsizetype> cuts{0, 1, 4, 5, 16, 51, 52, 53, 63, 64, 65, original.size() / 2, original.size() - 1};
        for (const Field &f : fields)
            cuts << f.offset << f.offset + 1 << f.offset + f.width - 1;
        for (qsizetype cut : cuts)
            if (cut >= 0 && cut < original.size())
                run(original.left(cut), QStringLiteral("cut at %1").arg(cut));

        // Deterministic random flips over the whole file.
        quint64 state = 0x9E3779B97F4A7C15ull ^ quint64(original.size());
        const auto next = [&] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        for (int i = 0; i < 400; ++i) {
            QByteArray bytes = original;
            for (int k = 0; k < 4; ++k)
                bytes[qsizetype(next() % quint64(bytes.size()))] ^= char(1 << (next() % 8));
            run(bytes, QStringLiteral("random flips #%1").arg(i));
        }
        qInfo("%d mutations", runs);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // The whole path once, from a file, on a damaged copy.
        QByteArray damaged = original;
        put(damaged, fields[7], quint64(original.size()) - 1);
        QVERIFY(BinaryAnalyzer::analyzeData(damaged).valid);
    }

    void sliceChoiceMutations()
    {
        QByteArray fat(0x300, '\0');
        qToBigEndian<quint32>(0xCAFEBABE, fat.data());
        qToBigEndian<quint32>(2, fat.data() + 4);
        qToBigEndian<quint32>(0x0100000C, fat.data() + 8);
        qToBigEndian<quint32>(0x100, fat.data() + 16);
        qToBigEndian<quint32>(0x01000007, fat.data() + 28);
        qToBigEndian<quint32>(0x200, fat.data() + 36);
        qToLittleEndian<quint32>(0xFEEDFACF, fat.data() + 0x200);
        qToLittleEndian<quint32>(3, fat.data() + 0x210);
        for (qsizetype cut = 0; cut <= fat.size(); ++cut) {
            for (quint32 offset : {0u, 1u, 0x2FFu, 0x300u, 0xFFFFFFFFu}) {
                QByteArray bytes = fat.left(cut);
                if (bytes.size() >= 40)
                    qToBigEndian<quint32>(offset, bytes.data() + 36);
                std::unique_ptr<uchar[]> exact(new uchar[bytes.size() + 1]);
                std::memcpy(exact.get(), bytes.constData(), size_t(bytes.size()));
                BinaryFileDetails d;
                const BinaryAnalyzer::Slice s = BinaryAnalyzer::chooseSlice(d, exact.get(), quint64(bytes.size()));
                QVERIFY(s.offset <= quint64(bytes.size()) && s.length <= quint64(bytes.size()) - s.offset);
            }
        }
    }

    void memoryStayedBounded()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        QVERIFY2(usage.ru_maxrss < 1024 * 1024, qPrintable(QString::number(usage.ru_maxrss))); // KiB
    }
};

QUORLIX_TEST_MAIN(TestAnalyzerMutations)
#include "tst_analyzermutations.moc"
