/*
 * Checks the assembly formatter on single lines, on lists of lines and through the editor
 * controller. The line tests compare exact output, tabs included, and then format the result
 * again, since formatting must be stable. Block comments need several lines at once because the
 * formatter carries their state from line to line. The last test runs the formatter on a text edit
 * inside a tab and checks selection and undo.
 */
#include "asmformatter.h"
#include "editorcontroller.h"
#include "testenv.h"

#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>

namespace {

// Worked examples are written with ⇥ for a tab.
QString tabs(QString s)
{
    // The string is taken by value because replace() edits it in place; the caller's text keeps
    // its ⇥ signs.
    return s.replace(QStringLiteral("⇥"), QStringLiteral("\t"));
}

} // namespace

class TestAsmFormatter : public QObject
{
    Q_OBJECT

private slots:
    // A line is split into label, code and comment. Code without a label gets one leading tab, and
    // a mnemonic is parted from its operands by a tab, while a directive such as .ascii keeps a
    // space. The tabs before a comment depend on the length of what precedes it: four after "ret",
    // two after the longer .ascii row.
    void lines_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("label, code, // comment") << "loop: add x0, x0, #1 // step"
                                                 << "loop:⇥⇥add⇥x0, x0, #1⇥⇥// step";
        QTest::newRow("label and code") << "_start: mov x0, #0"
                                        << "_start:⇥⇥mov⇥x0, #0";
        // A long label is followed by one tab, where the short ones above get two.
        QTest::newRow("long label") << "very_long_label: ret"
                                    << "very_long_label:⇥ret";
        QTest::newRow("; inside a string") << "msg: .ascii \"a;b\" ; text"
                                           << "msg:⇥⇥.ascii \"a;b\"⇥⇥; text";
        // Repeated semicolons shrink to one, and the blanks after them to a single space.
        QTest::newRow("comment only, ;") << ";;   only a comment"
                                         << "⇥⇥⇥; only a comment";
        QTest::newRow("comment only, //") << "// note"
                                          << "⇥⇥⇥// note";
        QTest::newRow("label only") << "end:"
                                    << "end:";
        QTest::newRow("code and ; comment") << "ret ; back"
                                            << "⇥ret⇥⇥⇥⇥; back";
        QTest::newRow("short label and comment") << "start: // c"
                                                 << "start:⇥⇥⇥⇥// c";
        QTest::newRow("colon inside quotes") << ".ascii \"a:b\""
                                             << "⇥.ascii \"a:b\"";
        // The first colon outside quotes ends the label, even among operands. What stands before
        // it is kept as it is, so no tab follows "ldr".
        QTest::newRow("colon in operands") << "ldr x0, =a:b"
                                           << "ldr x0, =a:⇥b";
        QTest::newRow("text after # stays code") << "mov x0, #1 #2"
                                                 << "⇥mov⇥x0, #1 #2";
        QTest::newRow("surrounding blanks") << "   \tmov   x0, x1   "
                                            << "⇥mov⇥x0, x1";
        QTest::newRow("blank line") << "   "
                                    << "";
        // ';' starts a statement on some assemblers: the text after it must not
        // become a "//" comment because "//" appears elsewhere on the line.
        QTest::newRow("; before a later //") << "add x0, x0, #1 ; sub x1, x1, #1 // note"
                                             << "⇥add⇥x0, x0, #1⇥⇥⇥; sub x1, x1, #1 // note";
        QTest::newRow("// only inside a string") << ".ascii \"http://x\" ; c"
                                                 << "⇥.ascii \"http://x\"⇥⇥; c";
        QTest::newRow("; then //") << "ret ; // c"
                                   << "⇥ret⇥⇥⇥⇥; // c";
        QTest::newRow("; then block comment") << "ret ; /* c */"
                                              << "⇥ret⇥⇥⇥⇥; /* c */";
        // Character literals and escaped quotes are code, not markers.
        QTest::newRow("; as a character") << "cmp al, ';'"
                                          << "⇥cmp⇥al, ';'";
        QTest::newRow(": as a character") << "cmp al, ':' ; colon"
                                          << "⇥cmp⇥al, ':'⇥⇥⇥; colon";
        QTest::newRow("escaped quote in string") << ".ascii \"a\\\";b\" // s"
                                                 << "⇥.ascii \"a\\\";b\"⇥⇥⇥// s";
    }
    void lines()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(AsmFormatter::formatText(input), tabs(expected));
        // Formatting formatted text changes nothing.
        QCOMPARE(AsmFormatter::formatText(tabs(expected)), tabs(expected));
    }

    // The lines are formatted in one call, since whether a line lies inside a comment depends on
    // those before it. Inside, a line gets one tab and is otherwise unchanged, so "; still inside"
    // is not moved to the comment column. The one-line comment closes itself, and "x: ret" after
    // it is formatted as code.
    void blockComments()
    {
        const QStringList input{"/* start of a block", "inner text of the block", "",      "; still inside", "end */",
                                "ret ; back",          "/* one line */",          "x: ret"};
        const QStringList expected{
            "⇥/* start of a block", "⇥inner text of the block", "",       "⇥; still inside", "⇥end */",
            "⇥ret⇥⇥⇥⇥; back",       "⇥/* one line */",          "x:⇥⇥ret"};
        const QStringList out = AsmFormatter::formatLines(input);
        // Each input line gives exactly one output line. The loop below also needs this, as it
        // indexes the expected list by output position.
        QCOMPARE(out.size(), input.size());
        for (int i = 0; i < out.size(); ++i)
            QCOMPARE(out.at(i), tabs(expected.at(i)));
    }

    // Mixes labels, code, comments, a blank line and a string holding both a colon and a
    // semicolon. The line count must also stay the same.
    void wholeFileIsIdempotent()
    {
        const QString source = ".global _start\n"
                               "_start:\n"
                               "    mov x0, #1   // fd\n"
                               "    adr x1, msg\n"
                               "\n"
                               "loop: subs x2, x2, #1 ; count\n"
                               "    b.ne loop\n"
                               "msg: .asciz \"hi: there; you\" // text\n";
        const QString once = AsmFormatter::formatText(source);
        QCOMPARE(once.count(u'\n'), source.count(u'\n'));
        QCOMPARE(AsmFormatter::formatText(once), once);
    }

    // The controller formats the current tab's selection, or everything, and
    // one undo restores the text.
    void controllerFormatsAsOneUndoStep()
    {
        QTabWidget tabs;
        auto *page = new QSplitter(Qt::Horizontal);
        auto *editor = new QPlainTextEdit;
        page->addWidget(editor);
        tabs.addTab(page, "a.s");
        // Formatting needs only the tab widget here; the other three arguments stay null. The page
        // now belongs to the tab widget and the editor to the page, so neither is deleted by hand.
        EditorController controller(&tabs, nullptr, nullptr, nullptr);

        const QString original = "a: mov x0, #0\nret ; back\nb: ret";
        // setPlainText() clears the undo history, so the single undo below can only take back the
        // formatting.
        editor->setPlainText(original);
        controller.formaterCode();
        QCOMPARE(editor->toPlainText(), tabs_("a:⇥⇥mov⇥x0, #0\n⇥ret⇥⇥⇥⇥; back\nb:⇥⇥ret"));
        editor->undo();
        QCOMPARE(editor->toPlainText(), original);

        // Only the selected second line changes.
        QTextCursor cursor(editor->document()->findBlockByNumber(1));
        // Selects from the start of the second line to its end, without the line break, so the
        // third line is not touched.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        controller.formaterCode();
        QCOMPARE(editor->toPlainText(), tabs_("a: mov x0, #0\n⇥ret⇥⇥⇥⇥; back\nb: ret"));
        editor->undo();
        QCOMPARE(editor->toPlainText(), original);
    }

private:
    // The local QTabWidget named tabs hides the free function of that name in the test above,
    // which therefore calls this wrapper.
    static QString tabs_(const QString &s) { return tabs(s); }
};

QUORLIX_TEST_MAIN(TestAsmFormatter)
#include "tst_asmformatter.moc"
