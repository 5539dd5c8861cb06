/*
 * Checks how highlight rules become text formats, how a large document is coloured in slices
 * without blocking, and when rules are asked for. Rules reach the proxy either directly through
 * onInstructionsReceived() or as the reply of a scripted module. The formats of a line are then
 * turned into a string with one character per column, which makes looks easy to compare. For large
 * texts the expected result comes from a second document coloured in one full pass, so the slices
 * and edits are measured against the plain algorithm.
 */
#include "asmcodeeditor.h"
#include "proxymodule.h"
#include "syntaxproxy.h"
#include "testenv.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QScreen>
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
    // The position in this table is the token index. Entries 3 and 4 share a colour and differ
    // only in weight, so both parts are needed to tell them apart.
    const QList<QPair<QString, bool>> table{{"#6a9955", false}, {"#ce9178", false}, {"#dcdcaa", true},
                                            {"#c586c0", false}, {"#c586c0", true},  {"#569cd6", true},
                                            {"#9cdcfe", false}, {"#b5cea8", false}};
    // A block's length counts its closing separator, so an empty line has length 1 and gives an
    // empty string.
    QString out(block.length() - 1, u'-');
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        QChar mark = u'-';
        // A range without a foreground keeps '-', the same as text no range covers.
        if (range.format.hasProperty(QTextFormat::ForegroundBrush)) {
            const QPair<QString, bool> look{range.format.foreground().color().name(), range.format.fontWeight() == 700};
            // A look that is not in the table has index -1 and shows as '/', the character before
            // '0', so it cannot pass for a known one.
            mark = QChar(char16_t(u'0' + table.indexOf(look)));
        }
        for (int i = range.start; i < range.start + range.length && i < out.size(); ++i)
            out[i] = mark;
    }
    return out;
}

// Lines of every kind the rules below colour, so that every line gets formats.
QString largeSource(int lines)
{
    const QStringList body{"loop_%1:", "\tadd\tx0, x0, #%1\t// step", "\tb.ne\tloop_%1", "\t.ascii \"a;b\""};
    QStringList out;
    for (int i = 0; i < lines; ++i) {
        const QString &line = body.at(i % body.size());
        // The .ascii line has no place marker, and arg() would print a warning for it.
        out << (line.contains("%1") ? line.arg(i) : line);
    }
    return out.join('\n');
}

QList<HighlightRule> sourceRules()
{
    // The order matters. Comments and strings claim their text first, so the word rule at the end
    // cannot start inside them. In "b.ne" the fourth rule takes ".ne", then the last one starts at
    // the free "b" and covers the whole word with look 2.
    return {rule("//.*", 0),
            rule("\"[^\"]*\"", 1),
            rule("^\\w+:", 3),
            rule("\\.\\w+", 4),
            rule("\\b[xw]\\d+\\b", 5),
            rule("#\\d+", 7),
            rule("\\b[a-z]+(\\.[a-z]+)?\\b", 2)};
}

// The looks of every line, one entry per line.
QStringList allLooks(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock block = doc.firstBlock(); block.isValid(); block = block.next())
        out << looks(block);
    return out;
}

// What a full recolouring of `text` gives, line by line.
QStringList fullRecolouring(const QString &text)
{
    // Builds a separate document, so the reference is independent of the one under test.
    QTextDocument doc;
    doc.setPlainText(text);
    auto *proxy = new SyntaxProxy(&doc, nullptr);
    proxy->onInstructionsReceived(replyWith(QVariant::fromValue(sourceRules())), {});
    // Colours every line before returning, where a large document would otherwise still be waiting
    // for its slices.
    proxy->rehighlight();
    return allLooks(doc);
}

ProjectConfig configFor(const QString &arch)
{
    ProjectConfig config;
    config.arch = arch;
    return config;
}

} // namespace

// Every case makes its own document and proxy, so no colours or rules carry over from one case to
// the next.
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
        // "ab" holds columns 0 and 1. "bc" would start on the taken b, so the whole match is
        // dropped and c stays plain.
        QTest::newRow("claimed start is skipped") << QList<HighlightRule>{rule("ab", 1), rule("bc", 2)} << "abc"
                                                  << "11-";
        // Only the start of a match has to be free: "abc" starts on a and overwrites the look of
        // b.
        QTest::newRow("free start runs over claimed") << QList<HighlightRule>{rule("b", 1), rule("abc", 2)} << "abc"
                                                      << "222";
        // There are eight looks, so 9 has none. Its match still holds x0, and only the lone x at
        // column 3 gets look 2.
        QTest::newRow("unknown index: default look, still claims")
            << QList<HighlightRule>{rule("x0", 9), rule("x", 2)} << "x0 x"
            << "---2";
        // The empty match at column 0 claims nothing, so the a there is still free.
        QTest::newRow("empty match changes nothing") << QList<HighlightRule>{rule("^", 1), rule("a", 2)} << "ab"
                                                     << "2-";
        // The x3 is first given look 6, then the comment starting at the free semicolon runs over
        // it.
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
        // The empty second line shows that a line without matches gets no formats at all.
        doc.setPlainText(text + "\n\nsecond");
        auto *proxy = new SyntaxProxy(&doc, nullptr);
        proxy->onInstructionsReceived(replyWith(QVariant::fromValue(rules)), {});
        // Read without returning to the event loop: a document this small is coloured while the
        // reply is handled.
        QCOMPARE(looks(doc.firstBlock()), expected);
        QVERIFY(doc.firstBlock().next().layout()->formats().isEmpty());
        if (expected.startsWith("0"))
            QVERIFY(doc.firstBlock().layout()->formats().first().format.fontItalic());
    }

    // A large document is coloured in slices between events: the lines shown
    // first, and in the end exactly as one full recolouring colours it.
    void slicedRecolouringEqualsAFullOne()
    {
        const QString text = largeSource(40000);
        QPlainTextEdit view;
        view.resize(500, 300);
        view.setPlainText(text);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Far from both ends, so colouring simply from the top could not reach the shown lines
        // first.
        QTextCursor middle(view.document()->findBlockByNumber(20001));
        view.setTextCursor(middle);
        view.centerCursor();
        QCoreApplication::processEvents();

        auto *proxy = new SyntaxProxy(view.document(), nullptr);
        proxy->setView(&view);
        QCoreApplication::processEvents(); // the base class's pass on attaching, without rules
        proxy->onInstructionsReceived(replyWith(QVariant::fromValue(sourceRules())), {});
        QVERIFY(proxy->isRecolouring());
        // Runs from the top visible line past the middle one. Each line can be compared with a
        // recolouring of its text alone, because the rules never look beyond one line.
        for (QTextBlock shown = view.cursorForPosition(QPoint(0, 0)).block(); shown.blockNumber() < 20004;
             shown = shown.next())
            QCOMPARE(looks(shown), fullRecolouring(shown.text()).first());
        QVERIFY(looks(middle.block()).contains('5'));
        // The last line is out of view and must still wait, or the work was done in one go.
        QVERIFY(view.document()->lastBlock().layout()->formats().isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(!proxy->isRecolouring(), 60000);
        QCOMPARE(allLooks(*view.document()), fullRecolouring(text));
    }

    // Edits while the slices run are coloured at once and the sweep still
    // reaches every line.
    void editingWhileRecolouring_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");
        // Text before the label also changes its meaning: the line no longer starts with a word
        // and a colon, so the label rule stops matching.
        QTest::newRow("type into a line not reached yet") << 30000 << 0 << "mov x3, #4 ";
        QTest::newRow("new lines before the sweep") << 10 << 0 << "loop_x:\n\tadd x1, x1, #2\n";
        // The count is in characters, not lines; 20000 of them span well over a thousand lines
        // here.
        QTest::newRow("lines removed across the sweep") << 500 << 20000 << "";
        // "loop_25000:" has 11 characters, so the twelfth removed is the line break.
        QTest::newRow("a line joined with the next") << 25000 << 12 << "";
        // A negative count stands for everything up to the end of the document.
        QTest::newRow("everything replaced") << 0 << -1 << "b.ne loop_1 // again\nmov x0, #1";
    }
    void editingWhileRecolouring()
    {
        QFETCH(int, line);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        QTextDocument doc;
        // As in an editor: without a layout the document reports no edits.
        doc.setDocumentLayout(new QPlainTextDocumentLayout(&doc));
        doc.setPlainText(largeSource(40000));
        auto *proxy = new SyntaxProxy(&doc, nullptr);
        // Lets the pass made on attaching finish, so that the recolouring seen below belongs to
        // the rules.
        QCoreApplication::processEvents();
        proxy->onInstructionsReceived(replyWith(QVariant::fromValue(sourceRules())), {});
        QVERIFY(proxy->isRecolouring());
        // One round of events gets the sweep going; the check after it makes sure the edit really
        // falls in the middle.
        QCoreApplication::processEvents();
        QVERIFY(proxy->isRecolouring());

        QTextCursor edit(doc.findBlockByNumber(line));
        if (removed < 0)
            edit.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        else
            edit.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, removed);
        edit.insertText(inserted);
        // After the insertion the cursor stands behind the new text, so this is the last line the
        // edit touched.
        const QTextBlock edited = doc.findBlock(edit.position());
        QCOMPARE(looks(edited), fullRecolouring(edited.text()).first());

        QTRY_VERIFY_WITH_TIMEOUT(!proxy->isRecolouring(), 60000);
        // The reference is made from the edited text, so lines that were moved, joined or skipped
        // by the sweep show up here.
        QCOMPARE(allLooks(doc), fullRecolouring(doc.toPlainText()));
    }

    // What is typed in the code editor is drawn in its colours as soon as
    // it is shown, and the lines around it keep theirs.
    void typedTextIsDrawnInItsColours()
    {
        AsmCodeEditor editor;
        editor.resize(500, 300);
        // Coloured lines above and below the empty one show whether typing disturbs its
        // neighbours.
        editor.setPlainText("x1\n\nx2");
        auto *proxy = new SyntaxProxy(editor.document(), nullptr);
        proxy->setView(&editor);
        proxy->onInstructionsReceived(replyWith(QVariant::fromValue(QList<HighlightRule>{rule("x\\d", 5)})), {});
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.setTextCursor(QTextCursor(editor.document()->findBlockByNumber(1)));
        QTest::keyClicks(&editor, "mov x0");
        QCOMPARE(looks(editor.document()->findBlockByNumber(1)), QString("----55"));

        // Counts pixels on one row whose blue clearly beats red and also beats green. Look 5 is
        // #569cd6, that is 86, 156, 214, so its blue leads red by 128 where more than 40 is asked.
        auto bluish = [&](int line) {
            QCoreApplication::processEvents();
            // Taken from the screen, because correct formats in the layout do not prove that they
            // were painted.
            const QImage screen = editor.screen()->grabWindow(editor.winId()).toImage();
            const QTextBlock block = editor.document()->findBlockByNumber(line);
            const QRect row = editor.cursorRect(QTextCursor(block));
            // cursorRect() counts from the viewport, the picture from the editor's corner, so the
            // row has to be mapped.
            const QPoint origin = editor.viewport()->mapTo(&editor, QPoint(0, row.top()));
            int count = 0;
            for (int y = origin.y(); y < origin.y() + row.height(); ++y)
                for (int x = origin.x() + 4; x < origin.x() + 200; ++x) {
                    const QColor c(screen.pixel(x, y));
                    count += c.blue() > c.red() + 40 && c.blue() > c.green();
                }
            return count;
        };
        // Repainting may lag behind the keys, hence the retry; once this row is drawn the other
        // two are checked directly.
        QTRY_VERIFY(bluish(1) > 0);
        QVERIFY(bluish(0) > 0);
        QVERIFY(bluish(2) > 0);
        // Saving a picture does not create missing folders.
        QDir().mkpath(QStringLiteral(QUORLIX_ARTEFACT_DIR));
        editor.screen()->grabWindow(editor.winId()).save(QStringLiteral(QUORLIX_ARTEFACT_DIR "/typed.png"));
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
        // No reply has come, so naming the same architecture sends a second request.
        proxy->setArch(configFor("ARM64 / ARMv8-A (Standard)"));
        QCOMPARE(module->requests.size(), 2);

        module->answer = true;
        module->reply = QVariant::fromValue(QList<HighlightRule>{rule("mov", 2)});
        proxy->setArch(configFor("ARM64 / ARMv8-A (Standard)"));
        QTRY_COMPARE(looks(doc.firstBlock()), QString("222---"));
        // The rules are there now, so the count stays at 3.
        proxy->setArch(configFor("ARM64 / ARMv8-A (Standard)"));
        QCOMPARE(module->requests.size(), 3);

        // A reply of another type changes nothing.
        module->reply = QStringLiteral("not rules");
        proxy->setArch(configFor("RISC-V (Open ISA)"));
        QCOMPARE(module->requests.size(), 4);
        // Nothing visible should happen, so there is no condition to wait for, only time for the
        // reply to arrive.
        QTest::qWait(20);
        QCOMPARE(looks(doc.firstBlock()), QString("222---"));

        // An empty list clears the colours and is asked for again.
        module->reply = QVariant::fromValue(QList<HighlightRule>{});
        // The reply of the wrong type did not count as an answer, so this is the fifth request.
        proxy->setArch(configFor("RISC-V (Open ISA)"));
        QTRY_COMPARE(looks(doc.firstBlock()), QString("------"));
        proxy->setArch(configFor("RISC-V (Open ISA)"));
        QCOMPARE(module->requests.size(), 6);
    }
};

QUORLIX_TEST_MAIN(TestSyntaxProxy)
#include "tst_syntaxproxy.moc"
