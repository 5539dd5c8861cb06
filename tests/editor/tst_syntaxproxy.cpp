#include "proxymodule.h"
#include "syntaxproxy.h"
#include "testenv.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

HighlightRule rule(const QString &pattern, int format)
{
    return {QRegularExpression(pattern), format};
}

QVariantMap replyWith(const QVariant &payload)
{
    return {{"payload", payload}};
}

// One character per column: the token index whose look it has, '-' for the
// document's default look.
QString looks(const QTextBlock &block)
{
    const QList<QPair<QString, bool>> table{{"#6a9955", false}, {"#ce9178", false}, {"#dcdcaa", true},
                                            {"#c586c0", false}, {"#c586c0", true},  {"#569cd6", true},
                                            {"#9cdcfe", false}, {"#b5cea8", false}};
    QString out(block.length() - 1, u'-');
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        QChar mark = u'-';
        if (range.format.hasProperty(QTextFormat::ForegroundBrush)) {
            const QPair<QString, bool> look{range.format.foreground().color().name(), range.format.fontWeight() == 700};
            mark = QChar(char16_t(u'0' + table.indexOf(look)));
        }
        for (int i = range.start; i < range.start + range.length && i < out.size(); ++i)
            out[i] = mark;
    }
    return out;
}

ProjectConfig configFor(const QString &arch)
{
    ProjectConfig config;
    config.arch = arch;
    return config;
}

} // namespace

class TestSyntaxProxy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerHighlightRuleTypes(); }

    void claims_data()
    {
        QTest::addColumn<QList<HighlightRule>>("rules");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first rule wins a word") << QList<HighlightRule>{rule("mov", 2), rule("mov", 5)} << "mov x0"
                                                << "222---";
        QTest::newRow("claimed start is skipped") << QList<HighlightRule>{rule("ab", 1), rule("bc", 2)} << "abc"
                                                  << "11-";
        QTest::newRow("free start runs over claimed") << QList<HighlightRule>{rule("b", 1), rule("abc", 2)} << "abc"
                                                      << "222";
        QTest::newRow("unknown index: default look, still claims")
            << QList<HighlightRule>{rule("x0", 9), rule("x", 2)} << "x0 x"
            << "---2";
        QTest::newRow("empty match changes nothing") << QList<HighlightRule>{rule("^", 1), rule("a", 2)} << "ab"
                                                     << "2-";
        QTest::newRow("every match of a rule") << QList<HighlightRule>{rule("x\\d", 6), rule(";.*", 0)} << "x1,x2 ;x3"
                                               << "66-66-000";
        QTest::newRow("italic comment") << QList<HighlightRule>{rule("//.*", 0)} << "a // c"
                                        << "--0000";
    }
    void claims()
    {
        QFETCH(QList<HighlightRule>, rules);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QTextDocument doc;
        doc.setPlainText(text + "\n\nsecond");
        auto *proxy = new SyntaxProxy(&doc, nullptr);
        proxy->onInstructionsReceived(replyWith(QVariant::fromValue(rules)), {});
        QCOMPARE(looks(doc.firstBlock()), expected);
        QVERIFY(doc.firstBlock().next().layout()->formats().isEmpty());
        if (expected.startsWith("0"))
            QVERIFY(doc.firstBlock().layout()->formats().first().format.fontItalic());
    }

    // Rules are asked for whenever the architecture changes, and again while
    // a reply is missing or was empty.
    void requestsFollowTheArchitecture()
    {
        ProxyHost fixture("highlight");
        QTextDocument doc;
        doc.setPlainText("mov x0");
        auto *proxy = new SyntaxProxy(&doc, &fixture.host);
        ProxyModule *module = fixture.module;

        proxy->setArch(configFor(""));
        QCOMPARE(module->requests.size(), 0);

        module->answer = false;
        proxy->setArch(configFor("ARM64 / ARMv8-A (Standard)"));
        QCOMPARE(module->requests.size(), 1);
        QCOMPARE(module->requests.last(),
                 (QVariantMap{{"arch", "ARM64 / ARMv8-A (Standard)"}, {"request", "getPatterns"}}));
        proxy->setArch(configFor("ARM64 / ARMv8-A (Standard)"));
        QCOMPARE(module->requests.size(), 2);

        module->answer = true;
        module->reply = QVariant::fromValue(QList<HighlightRule>{rule("mov", 2)});
        proxy->setArch(configFor("ARM64 / ARMv8-A (Standard)"));
        QTRY_COMPARE(looks(doc.firstBlock()), QString("222---"));
        proxy->setArch(configFor("ARM64 / ARMv8-A (Standard)"));
        QCOMPARE(module->requests.size(), 3);

        // A reply of another type changes nothing.
        module->reply = QStringLiteral("not rules");
        proxy->setArch(configFor("RISC-V (Open ISA)"));
        QCOMPARE(module->requests.size(), 4);
        QTest::qWait(20);
        QCOMPARE(looks(doc.firstBlock()), QString("222---"));

        // An empty list clears the colours and is asked for again.
        module->reply = QVariant::fromValue(QList<HighlightRule>{});
        proxy->setArch(configFor("RISC-V (Open ISA)"));
        QTRY_COMPARE(looks(doc.firstBlock()), QString("------"));
        proxy->setArch(configFor("RISC-V (Open ISA)"));
        QCOMPARE(module->requests.size(), 6);
    }
};

QUORLIX_TEST_MAIN(TestSyntaxProxy)
#include "tst_syntaxproxy.moc"
