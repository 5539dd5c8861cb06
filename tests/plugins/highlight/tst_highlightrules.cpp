/*
 * Checks how architecture labels map to instruction set families and how assembly lines are
 * coloured for each family. The colouring test hands a family's rules to a SyntaxProxy on a
 * one-line document, then reads colour and weight back from the text layout. tokenAt turns that
 * look into a token number, which the data rows list word by word. A changed colour or weight in
 * the highlighter therefore needs the same change in its table.
 */
#include "asmvocabulary.h"
#include "highlightrules.h"
#include "syntaxproxy.h"
#include "testenv.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using AsmVocabulary::Family;

namespace {

// Token index of the character at column, -1 for the default look.
int tokenAt(const QTextBlock &block, int column)
{
    // The position in this list is the token number used in the expected columns. Colour alone is
    // not enough: #c586c0 is token 3 in normal weight and token 4 in bold.
    static const QList<QPair<QString, bool>> table{{"#6a9955", false}, {"#ce9178", false}, {"#dcdcaa", true},
                                                   {"#c586c0", false}, {"#c586c0", true},  {"#569cd6", true},
                                                   {"#9cdcfe", false}, {"#b5cea8", false}};
    int token = -1;
    // There is no early exit, so where ranges overlap the last one covering the column decides.
    // Ranges without a foreground colour are ignored, and a look absent from the table also gives
    // -1.
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (column >= range.start && column < range.start + range.length &&
            range.format.hasProperty(QTextFormat::ForegroundBrush))
            token = int(table.indexOf({range.format.foreground().color().name(), range.format.fontWeight() == 700}));
    }
    return token;
}

} // namespace

class TestHighlightRules : public QObject
{
    Q_OBJECT

private slots:
    // Done once up front, because the rules travel inside a QVariant in the tokens test.
    void initTestCase() { registerHighlightRuleTypes(); }

    // The version number alone does not settle the family: ARMv8-M is 32-bit Arm, while ARMv8 /
    // ARM64 is AArch64. An unknown label such as Z80 falls back to Generic.
    void families_data()
    {
        QTest::addColumn<QString>("arch");
        QTest::addColumn<int>("family");
        QTest::newRow("ARMv7-M") << "ARMv7-M (32-bit)" << int(Family::Arm32);
        QTest::newRow("ARMv7-M fr") << "ARMv7-M (32 bits)" << int(Family::Arm32);
        QTest::newRow("ARMv8-M") << "ARMv8-M (32-bit Secure Embedded)" << int(Family::Arm32);
        QTest::newRow("Apple") << "ARMv8 / ARM64 / Apple Silicon" << int(Family::AArch64);
        QTest::newRow("ARM64") << "ARM64 / ARMv8-A (Standard)" << int(Family::AArch64);
        QTest::newRow("x86_64") << "x86_64 (PC / Desktop)" << int(Family::X86_64);
        QTest::newRow("RISC-V") << "RISC-V (Open ISA)" << int(Family::RiscV);
        QTest::newRow("other") << "Z80" << int(Family::Generic);
    }
    void families()
    {
        QFETCH(QString, arch);
        QFETCH(int, family);
        QCOMPARE(int(AsmVocabulary::familyOf(arch)), family);
        // Generic is exempt from the minimum size of the completion list.
        if (family != int(Family::Generic))
            QVERIFY(AsmVocabulary::completionWords(Family(family)).size() > 100);
    }

    // Each word of the line is checked for the token it is shown as.
    void tokens_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QList<int>>("expected");
        const int a64 = int(Family::AArch64), a32 = int(Family::Arm32), x86 = int(Family::X86_64),
                  rv = int(Family::RiscV);
        // Read in pairs: loop: is 4 (label), add 2 (mnemonic), x0 5 (register), #16 7 (number) and
        // the comment 0.
        QTest::newRow("aarch64 line") << a64 << "loop:  add x0, x0, #16   // step"
                                      << QStringList{"loop:", "add", "x0", "#16", "// step"}
                                      << QList<int>{4, 2, 5, 7, 0};
        // A label used as a branch target keeps the default look, hence -1; only its definition
        // with the colon is coloured.
        QTest::newRow("aarch64 branch and sp")
            << a64 << "    b.ne loop ; again" << QStringList{"b.ne", "loop", "; again"} << QList<int>{2, -1, 0};
        // The ; and // inside the quotes must not start a comment; only the ; after the closing
        // quote does.
        QTest::newRow("aarch64 string keeps its ;")
            << a64 << "msg: .ascii \"a;b // c\" ; text" << QStringList{"msg:", ".ascii", "\"a;b // c\"", "; text"}
            << QList<int>{4, 3, 1, 0};
        QTest::newRow("aarch64 ldr") << a64 << "\tldr w1, [sp, #0x10]" << QStringList{"ldr", "w1", "sp", "#0x10"}
                                     << QList<int>{2, 5, 5, 7};
        QTest::newRow("arm32 @ comment") << a32 << "\tpush {r4, lr} @ save" << QStringList{"push", "r4", "lr", "@ save"}
                                         << QList<int>{2, 5, 5, 0};
        QTest::newRow("arm32 directive") << a32 << ".thumb_func" << QStringList{".thumb_func"} << QList<int>{3};
        QTest::newRow("x86 intel") << x86 << "_start: mov rax, 60 ; exit"
                                   << QStringList{"_start:", "mov", "rax", "60", "; exit"} << QList<int>{4, 2, 5, 7, 0};
        // The $ and % prefixes take the colour of the operand they belong to.
        QTest::newRow("x86 att") << x86 << "\tmovq $1, %rdi # fd" << QStringList{"movq", "$1", "%rdi", "# fd"}
                                 << QList<int>{2, 7, 5, 0};
        QTest::newRow("x86 nasm section")
            << x86 << "section .text" << QStringList{"section", ".text"} << QList<int>{3, 3};
        // Covers upper-case mnemonics and registers, and a hexadecimal number written with an h
        // suffix.
        QTest::newRow("x86 upper case") << x86 << "\tMOV EAX, 0FFh" << QStringList{"MOV", "EAX", "0FFh"}
                                        << QList<int>{2, 5, 7};
        QTest::newRow("riscv") << rv << "main: addi a0, zero, 42 # answer"
                               << QStringList{"main:", "addi", "a0", "zero", "42", "# answer"}
                               << QList<int>{4, 2, 5, 5, 7, 0};
        QTest::newRow("block comment") << rv << "/* li a0, 1 */ nop" << QStringList{"/* li a0, 1 */", "nop"}
                                       << QList<int>{0, -1};
    }
    void tokens()
    {
        QFETCH(int, family);
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        QFETCH(QList<int>, expected);
        QTextDocument doc;
        doc.setPlainText(line);
        auto *proxy = new SyntaxProxy(&doc, nullptr);
        // Wrapped in a "payload" map, the form the slot receives. The formats are read straight
        // afterwards without running the event loop, so the rules must have taken effect when this
        // call returns.
        proxy->onInstructionsReceived(QVariantMap{{"payload", QVariant::fromValue(highlightRulesFor(Family(family)))}},
                                      {});
        int from = 0;
        for (int i = 0; i < words.size(); ++i) {
            // The search resumes after the previous word, so words must be listed in line order.
            // In the first row "loop:" ends at 5, "add" is found at 7 and the next search starts
            // at 10.
            const int start = int(line.indexOf(words.at(i), from));
            QVERIFY2(start >= 0, qPrintable(words.at(i)));
            // Every character is checked, so a word that is only partly coloured fails.
            for (int c = start; c < start + words.at(i).size(); ++c)
                QVERIFY2(tokenAt(doc.firstBlock(), c) == expected.at(i),
                         qPrintable(QString("%1 at %2: %3").arg(words.at(i)).arg(c).arg(tokenAt(doc.firstBlock(), c))));
            from = start + int(words.at(i).size());
        }
    }
};

QUORLIX_TEST_MAIN(TestHighlightRules)
#include "tst_highlightrules.moc"
