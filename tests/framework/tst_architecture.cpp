/*
 * Checks two lookups table by table: free text to ArchFamily through archFamilyOf, and a numeric
 * file code to its display name and tag through FileArch. Each slot ending in _data fills the
 * rows, and Qt Test then runs the slot of the same name once per row. Part of the family table is
 * built at run time from the dialog's rows and the catalogues in the resources, so those must be
 * present.
 */
#include "architecture.h"
#include "targetvocabulary.h"
#include "testenv.h"

#include <QTranslator>

Q_DECLARE_METATYPE(ArchFamily)

class TestArchitecture : public QObject
{
    Q_OBJECT

private slots:
    // Every row of the dialog as each delivered catalogue shows it (a project
    // stores the text it was saved under), then texts outside the rows, as
    // hand-edited project files hold them: the case rules and the order of
    // the tests decide.
    void families_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ArchFamily>("family");
        // Paired by index with TargetVocabulary::architectures(), so a row moved or added there
        // needs the same change here.
        const QList<ArchFamily> rowFamilies{ArchFamily::ArmV7,   ArchFamily::ArmV8M, ArchFamily::Apple,
                                            ArchFamily::AArch64, ArchFamily::X86_64, ArchFamily::RiscV};
        const QStringList rows = TargetVocabulary::architectures();
        // Leaves before at() could run past the shorter list. It catches a different count only;
        // two swapped rows show up later as failed families.
        QCOMPARE(rows.size(), rowFamilies.size());
        for (const char *language : {"fr", "en", "es", "de"}) {
            QTranslator translator;
            QVERIFY2(translator.load(QStringLiteral(":/i18n/i18n/quorlix_") + QLatin1String(language)), language);
            for (int row = 0; row < rows.size(); ++row) {
                // The source text is the catalogue key. A missing entry gives an empty string, and
                // the row is then tested under its source text.
                QString shown = translator.translate("ProjectConfigDialog", rows.at(row).toUtf8());
                if (shown.isEmpty())
                    shown = rows.at(row);
                QTest::addRow("%s row %d: %s", language, row, qPrintable(shown)) << shown << rowFamilies.at(row);
            }
        }
        QTest::newRow("empty") << "" << ArchFamily::Unknown;
        QTest::newRow("other") << "Itanium (IA-64)" << ArchFamily::Unknown;
        // A text may hold the words of two families, so these rows fix which test wins: "ARMv7
        // apple" must give ArmV7, yet "ARMv8-M Apple" must give Apple.
        QTest::newRow("ARMv7 before apple") << "ARMv7 apple" << ArchFamily::ArmV7;
        QTest::newRow("armv7 is case-sensitive") << "armv7" << ArchFamily::Unknown;
        QTest::newRow("apple any case") << "xAPPLEx" << ArchFamily::Apple;
        QTest::newRow("apple before v8-M") << "ARMv8-M Apple" << ArchFamily::Apple;
        QTest::newRow("v8-m any case") << "V8-m" << ArchFamily::ArmV8M;
        QTest::newRow("ARMv8 alone") << "ARMv8" << ArchFamily::AArch64;
        QTest::newRow("arm64 is case-sensitive") << "arm64" << ArchFamily::Unknown;
        QTest::newRow("AArch64 is no row word") << "AArch64" << ArchFamily::Unknown;
        QTest::newRow("X86 is case-sensitive") << "X86" << ArchFamily::Unknown;
        QTest::newRow("risc is case-sensitive") << "risc-v" << ArchFamily::Unknown;
        QTest::newRow("x86 before RISC") << "x86 RISC" << ArchFamily::X86_64;
    }
    void families()
    {
        QFETCH(QString, text);
        QFETCH(ArchFamily, family);
        QCOMPARE(archFamilyOf(text), family);
    }

    void fileCodeNames_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tag");
        QTest::newRow("unknown") << quint32(FileArch::Unknown) << "?"
                                 << "Unknown";
        QTest::newRow("arm64") << quint32(FileArch::ARM64) << "ARM64"
                               << "ARM64";
        QTest::newRow("x86_64") << quint32(FileArch::X86_64) << "x86_64"
                                << "X86_64";
        QTest::newRow("x86") << quint32(FileArch::X86) << "x86"
                             << "X86";
        QTest::newRow("arm32") << quint32(FileArch::ARM32) << "ARM32"
                               << "ARM32";
        QTest::newRow("risc-v") << quint32(FileArch::RISCV) << "RISC-V"
                                << "RISC-V";
        QTest::newRow("first code past the table") << quint32(6) << "?"
                                                   << "Unknown";
        // The cast wraps to 4294967295, which must end in the fallback like 6 does.
        QTest::newRow("negative int sent as arch") << quint32(-1) << "?"
                                                   << "Unknown";
    }
    void fileCodeNames()
    {
        QFETCH(quint32, code);
        QFETCH(QString, name);
        QFETCH(QString, tag);
        // The caller supplies the fallback for name(), while tagName() has its own, "Unknown".
        QCOMPARE(FileArch::name(code, QStringLiteral("?")), name);
        QCOMPARE(FileArch::tagName(code), tag);
    }
};

QUORLIX_TEST_MAIN_APP(TestArchitecture, QCoreApplication)
#include "tst_architecture.moc"
