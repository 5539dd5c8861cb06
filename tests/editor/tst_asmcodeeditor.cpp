/*
 * Drives a real AsmCodeEditor through its public methods and simulated keys, then checks what a
 * user would see: geometry, painted colours, label texts, selections and the document text. Each
 * test builds its own editor, so no state passes from one to the next. Tests that read pixels,
 * geometry or focus first show the window and wait until it is exposed or active, because those
 * values are not settled earlier. Searching is checked twice, once by calling the find and replace
 * methods directly and once through the panel's line edits.
 */
#include "asmcodeeditor.h"
#include "asmsearchpanel.h"
#include "linenumberarea.h"
#include "testenv.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTextBlock>

namespace {

// Joins "l0", "l1" and so on, so block n holds "l" followed by n: a count of 3 gives "l0\nl1\nl2".
// A count of 0 gives an empty string, which a text document still holds as one empty block.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString("l%1").arg(i);
    return lines.join('\n');
}

// A negative anchor means no selection. Otherwise the anchor is set first and the position is
// moved with KeepAnchor, which selects the text between them.
void placeCursor(AsmCodeEditor &editor, int position, int anchor = -1)
{
    QTextCursor cursor(editor.document());
    cursor.setPosition(anchor < 0 ? position : anchor);
    if (anchor >= 0)
        cursor.setPosition(position, QTextCursor::KeepAnchor);
    // The cursor above is a separate object on the same document, so the editor's own cursor moves
    // only when it is handed over here.
    editor.setTextCursor(cursor);
}

// Uses ranges instead of one exact colour because antialiased glyphs blend with the background.
// For example, (255, 165, 0) passes, while a grey of (150, 150, 150) fails on its blue value.
bool isOrange(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) > 110 && qGreen(p) < 210 && qBlue(p) < 120;
}

// The channels must lie within 7 of red, and red must be above 110. The lower bound keeps out the
// gutter's own background, #232323, whose channels are all 35.
bool isGrey(QRgb p)
{
    return qRed(p) > 110 && qAbs(qRed(p) - qGreen(p)) < 8 && qAbs(qRed(p) - qBlue(p)) < 8;
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data is not run as one: it fills the
// table for the slot of the same name, which then runs once per row.
class TestAsmCodeEditor : public QObject
{
    Q_OBJECT

private slots:
    // The rows sit on both sides of each change in digit count: 9 lines need one digit, 10 need
    // two. The empty text still needs one digit, for its single block.
    void gutterWidth_data()
    {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("digits");
        QTest::newRow("empty") << 0 << 1;
        QTest::newRow("9") << 9 << 1;
        QTest::newRow("10") << 10 << 2;
        QTest::newRow("99") << 99 << 2;
        QTest::newRow("100") << 100 << 3;
    }
    void gutterWidth()
    {
        QFETCH(int, blocks);
        QFETCH(int, digits);
        AsmCodeEditor editor;
        editor.setPlainText(numberedLines(blocks));
        const int advance = QFontMetrics(editor.gutterFont()).horizontalAdvance('9');
        // The width is a fixed 26 pixels plus one advance of '9' per digit, so 100 lines give 26 +
        // 3 * advance.
        QCOMPARE(editor.lineNumberAreaWidth(), 26 + digits * advance);
        QCOMPARE(editor.findChild<LineNumberArea *>()->sizeHint(), QSize(26 + digits * advance, 0));
        QCOMPARE(editor.gutterFont().family(), QString("JetBrains Mono"));
        QCOMPARE(editor.gutterFont().pixelSize(), 12);
        editor.resize(300, 200);
        editor.show();
        // The margins are compared only once the window is exposed, when the resize and layout
        // have taken effect.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const QRect contents = editor.contentsRect();
        const QRect viewport = editor.viewport()->geometry();
        // The space reserved around the viewport is read from the real geometry: the gutter width
        // on the left, 25 pixels above and 22 below.
        QCOMPARE(viewport.left() - contents.left(), 26 + digits * advance);
        QCOMPARE(viewport.top() - contents.top(), 25);
        QCOMPARE(contents.bottom() - viewport.bottom(), 22);
    }

    // The cursor's line number is orange, the others grey, on the gutter's
    // dark background.
    void gutterPainting()
    {
        AsmCodeEditor editor;
        editor.resize(400, 300);
        editor.setPlainText(numberedLines(5));
        placeCursor(editor, editor.document()->findBlockByNumber(2).position());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        auto *gutter = editor.findChild<LineNumberArea *>();
        // The gutter starts 25 pixels down, level with the viewport, and is 50 pixels shorter than
        // the editor.
        QCOMPARE(gutter->geometry(), QRect(0, 25, editor.lineNumberAreaWidth(), editor.height() - 50));
        const QImage image = gutter->grab().toImage();
        // Five short lines do not reach the bottom of the gutter, so a pixel near its lower left
        // corner shows bare background.
        QCOMPARE(QColor(image.pixel(1, image.height() - 2)), QColor("#232323"));

        const int lineHeight = QFontMetrics(editor.gutterFont()).height();
        // Scans every pixel of one line's row in the gutter image and reports whether either
        // colour occurs at all. One matching pixel is enough, since most of the row is background.
        auto rowColours = [&](int block, bool &orange, bool &grey) {
            // The gutter starts level with the viewport.
            const int top = editor.cursorRect(QTextCursor(editor.document()->findBlockByNumber(block))).top();
            orange = grey = false;
            // A row can start above the image, and reading a pixel at a negative y is invalid, so
            // the scan starts at 0 at the earliest.
            for (int y = qMax(0, top); y < top + lineHeight; ++y)
                for (int x = 0; x < image.width(); ++x) {
                    orange = orange || isOrange(image.pixel(x, y));
                    grey = grey || isGrey(image.pixel(x, y));
                }
        };
        bool orange, grey;
        // Both directions are tested: the cursor's row must have orange and no grey, another row
        // grey and no orange. Painting all numbers in one colour would fail.
        rowColours(2, orange, grey);
        QVERIFY(orange);
        QVERIFY(!grey);
        rowColours(0, orange, grey);
        QVERIFY(!orange);
        QVERIFY(grey);
    }

    // Checks the label texts before any edit, then after a cursor move made in code, without a key
    // press.
    void statusFollowsCursor()
    {
        AsmCodeEditor editor;
        const QList<QLabel *> labels = editor.findChildren<QLabel *>();
        // Labels are found by the start of their text, which is read again at each call, so a
        // later call sees the updated text. With no match the result is an empty string and the
        // comparison fails.
        auto labelText = [&](const QString &prefix) {
            for (QLabel *l : labels)
                if (l->text().startsWith(prefix))
                    return l->text();
            return QString();
        };
        QCOMPARE(labelText("Ln"), QString("Ln 1, Col 1"));
        QCOMPARE(labelText("Intellisense"), QString("Intellisense: no"));
        QCOMPARE(labelText("UTF-8"), QString("UTF-8 | "));
        editor.setPlainText("a\nbb\ncccc");
        // Blocks and offsets count from 0 but the label counts from 1: block 2, offset 3 shows as
        // "Ln 3, Col 4".
        placeCursor(editor, editor.document()->findBlockByNumber(2).position() + 3);
        QCOMPARE(labelText("Ln"), QString("Ln 3, Col 4"));
    }

    // The band is drawn over the cursor's line only, also after a move that
    // scrolls; a move within the view repaints the two lines, not the view.
    void currentLineBand_data()
    {
        // The scrolls column marks moves that leave the first view. For those the whole viewport
        // may be repainted, so the check for a small repaint is skipped.
        QTest::addColumn<int>("startLine");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("presses");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("two lines down") << 1 << int(Qt::Key_Down) << int(Qt::NoModifier) << 2 << false;
        QTest::newRow("one line up") << 4 << int(Qt::Key_Up) << int(Qt::NoModifier) << 1 << false;
        QTest::newRow("page down") << 0 << int(Qt::Key_PageDown) << int(Qt::NoModifier) << 1 << true;
        QTest::newRow("document end") << 0 << int(Qt::Key_End) << int(Qt::ControlModifier) << 1 << true;
        QTest::newRow("down past the view") << 0 << int(Qt::Key_Down) << int(Qt::NoModifier) << 30 << true;
    }
    void currentLineBand()
    {
        QFETCH(int, startLine);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, presses);
        QFETCH(bool, scrolls);
        AsmCodeEditor editor;
        editor.resize(400, 300);
        editor.setPlainText(numberedLines(200));
        placeCursor(editor, editor.document()->findBlockByNumber(startLine).position());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Delivers paint events still queued from showing the window, so that the log below starts
        // with those caused by the key presses.
        QCoreApplication::processEvents();

        // Adds up the regions of the paint events that reach the viewport. Returning false from
        // the filter passes each event on; returning true would stop the editor from drawing.
        struct PaintLog : QObject
        {
            QRegion painted;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    painted += static_cast<QPaintEvent *>(e)->region();
                return false;
            }
        } log;
        editor.viewport()->installEventFilter(&log);
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(&editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Painting is asynchronous, so this waits for the first paint. The fixed wait after it
        // gives further paints time to reach the screen before it is captured.
        QTRY_VERIFY(!log.painted.isEmpty());
        QTest::qWait(50);

        const int cursorLine = editor.textCursor().blockNumber();
        // Guards the test itself: if the keys moved nothing, the band would be right without ever
        // having been redrawn.
        QVERIFY(cursorLine != startLine);
        // The area a line's band covers, in viewport coordinates: the full width, from the top of
        // the line's cursor rectangle, one font line high.
        auto bandOf = [&](const QTextBlock &block) {
            return QRect(0, editor.cursorRect(QTextCursor(block)).top(), editor.viewport()->width(),
                         editor.fontMetrics().height());
        };
        if (!scrolls) {
            const QTextBlock far = editor.document()->findBlockByNumber(qMax(startLine, cursorLine) + 4);
            QVERIFY(!log.painted.intersects(bandOf(far)));
        }

        // What is on screen, not a fresh rendering.
        const QImage screen = editor.screen()->grabWindow(editor.winId()).toImage();
        QDir().mkpath(QStringLiteral(QUORLIX_ARTEFACT_DIR));
        screen.save(QStringLiteral(QUORLIX_ARTEFACT_DIR "/band-%1.png").arg(QTest::currentDataTag()).replace(' ', '-'));
        // The capture covers the whole editor while the bands are in viewport coordinates, so each
        // sample point is shifted by the viewport's offset.
        const QPoint origin = editor.viewport()->mapTo(&editor, QPoint(0, 0));
        int bands = 0;
        // Walks the blocks from the first one in view. Lines cut off at the top are skipped, and
        // the walk ends at the first line that does not fit at the bottom.
        for (QTextBlock block = editor.cursorForPosition(QPoint(0, 0)).block(); block.isValid(); block = block.next()) {
            const QRect band = bandOf(block);
            if (band.top() < 0)
                continue;
            if (band.bottom() >= editor.viewport()->height())
                break;
            // Samples the left edge at mid-height, where the band shows without text over it.
            const bool orange = isOrange(screen.pixel(origin + QPoint(1, band.center().y())));
            QCOMPARE(orange, block.blockNumber() == cursorLine);
            bands += orange;
        }
        // The loop alone would also pass if the cursor's line were out of view and no band were
        // seen. Exactly one band proves that the line is fully visible and highlighted.
        QCOMPARE(bands, 1);
    }

    // Only the first part is shown in upper case, and ">" stands between parts as a label of its
    // own, so three parts make five labels.
    void breadcrumbs_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("empty") << QStringList{} << QStringList{};
        QTest::newRow("one") << QStringList{"main.s"} << QStringList{"MAIN.S"};
        QTest::newRow("three") << QStringList{"a", "b", "c"} << QStringList{"A", ">", "b", ">", "c"};
    }
    void breadcrumbs()
    {
        QFETCH(QStringList, parts);
        QFETCH(QStringList, texts);
        AsmCodeEditor editor;
        // Sets other crumbs first, so labels left over from an earlier call would show up in the
        // comparison.
        editor.setBreadcrumbs({"old", "crumbs"});
        editor.setBreadcrumbs(parts);
        auto *layout = editor.findChildren<QHBoxLayout *>().first();
        QStringList shown;
        int bold = 0;
        // Reads the labels through the layout, which gives their order on screen and leaves out
        // the editor's other labels, such as the status texts.
        for (int i = 0; i < layout->count(); ++i) {
            if (auto *label = qobject_cast<QLabel *>(layout->itemAt(i)->widget())) {
                shown << label->text();
                bold += label->styleSheet().contains("font-weight: bold");
            }
        }
        QCOMPARE(shown, texts);
        QCOMPARE(bold, parts.isEmpty() ? 0 : 1);
        // The last layout item must be a spacer, even with no parts. The last label is therefore
        // the item before it, and that one carries the bold style.
        QVERIFY(layout->itemAt(layout->count() - 1)->spacerItem());
        if (!parts.isEmpty())
            QVERIFY(qobject_cast<QLabel *>(layout->itemAt(layout->count() - 2)->widget())
                        ->styleSheet()
                        .contains("font-weight: bold"));
    }

    // In the shared text the lines start at 0, 7 and 14 and the end is 20. A forward search for
    // "mov" from 1 therefore selects 7 to 10, the upper-case one.
    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selEnd");
        const QString doc = "mov x0\nMOV x1\nmov x2";
        QTest::newRow("forward, any case") << doc << 1 << "mov" << true << 7 << 10;
        QTest::newRow("not whole words") << doc << 0 << "ov" << true << 1 << 3;
        QTest::newRow("forward wraps") << doc << 15 << "x0" << true << 4 << 6;
        QTest::newRow("backward") << doc << 10 << "mov" << false << 7 << 10;
        QTest::newRow("backward wraps") << doc << 0 << "x2" << false << 18 << 20;
        // A failed search still moves the cursor, with nothing selected: to the start when
        // searching forward, to the end when searching backward. An empty search text leaves it
        // where it was.
        QTest::newRow("absent forward: start") << doc << 9 << "zz" << true << 0 << 0;
        QTest::newRow("absent backward: end") << doc << 3 << "zz" << false << 20 << 20;
        QTest::newRow("empty text does nothing") << doc << 5 << "" << true << 5 << 5;
    }
    void find()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, search);
        QFETCH(bool, forward);
        QFETCH(int, selStart);
        QFETCH(int, selEnd);
        AsmCodeEditor editor;
        editor.setPlainText(text);
        placeCursor(editor, cursor);
        editor.findText(search, forward);
        QCOMPARE(editor.textCursor().selectionStart(), selStart);
        QCOMPARE(editor.textCursor().selectionEnd(), selEnd);
    }

    // A selection left by a find is passed over by the next find.
    void findNextMovesOn()
    {
        AsmCodeEditor editor;
        editor.setPlainText("ab ab ab");
        editor.findText("ab", true);
        // The matches start at 0, 3 and 6. The second call must step from 0 to 3 instead of
        // finding the selected text again, and the backward call returns from 3 to 0.
        editor.findText("ab", true);
        QCOMPARE(editor.textCursor().selectionStart(), 3);
        editor.findText("ab", false);
        QCOMPARE(editor.textCursor().selectionStart(), 0);
    }

    // Unlike finding, replacing is case-sensitive, takes whole words only and passes over strings
    // and comments. Each row makes one call, so at most one occurrence changes.
    void replace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first only, comment kept") << "mov x0, x1 ; x0" << 0 << "x0"
                                                  << "x9"
                                                  << "mov x9, x1 ; x0";
        QTest::newRow("whole word only") << "mov x01, ax0, x0" << 0 << "x0"
                                         << "x9"
                                         << "mov x01, ax0, x9";
        QTest::newRow("case-sensitive") << "mov X0, x0" << 0 << "x0"
                                        << "x9"
                                        << "mov X0, x9";
        QTest::newRow("in a string") << ".ascii \"x0\"\nmov x0" << 0 << "x0"
                                     << "x9"
                                     << ".ascii \"x0\"\nmov x9";
        QTest::newRow("in an apostrophe") << "'x0' x0" << 0 << "x0"
                                          << "x9"
                                          << "'x0' x9";
        QTest::newRow("after //") << "nop // x0" << 0 << "x0"
                                  << "x9"
                                  << "nop // x0";
        // A "#" before a number is an immediate and the line after it is still code, but in
        // "#define" it starts a comment. Treating each "#" as a comment would leave "lsl"
        // unchanged here.
        QTest::newRow("# immediate") << "movz x1, #1, lsl 16" << 0 << "lsl"
                                     << "asr"
                                     << "movz x1, #1, asr 16";
        QTest::newRow("# hexadecimal") << "mov x1, #0x10, lsl 16" << 0 << "lsl"
                                       << "asr"
                                       << "mov x1, #0x10, asr 16";
        QTest::newRow("# comment") << "#define lsl" << 0 << "lsl"
                                   << "asr"
                                   << "#define lsl";
        QTest::newRow("special characters literal") << "b.eq x\nbxeq x" << 0 << "b.eq"
                                                    << "b.ne"
                                                    << "b.ne x\nbxeq x";
        QTest::newRow("later line") << "nop\nadd x0, x0" << 0 << "x0"
                                    << "x9"
                                    << "nop\nadd x9, x0";
        // Position 9 lies in "nop" on the second line, so the match is reached only by wrapping to
        // the first.
        QTest::newRow("wraps to earlier line") << "add x0\nnop" << 9 << "x0"
                                               << "x9"
                                               << "add x9\nnop";
        // The only match ends right at the cursor, on the cursor's own line. Wrapping does not
        // come back to it, so the text stays as it is.
        QTest::newRow("after only match: nothing") << "add x0\nnop\nnop" << 6 << "x0"
                                                   << "x9"
                                                   << "add x0\nnop\nnop";
        QTest::newRow("empty search") << "x0" << 0 << ""
                                      << "x9"
                                      << "x0";
    }
    void replace()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        AsmCodeEditor editor;
        editor.setPlainText(text);
        placeCursor(editor, cursor);
        editor.replaceNext(search, replacement);
        QCOMPARE(editor.toPlainText(), expected);
        // When nothing was replaced the cursor must not move either; a search that wraps must not
        // leave it elsewhere.
        if (expected == text)
            QCOMPARE(editor.textCursor().position(), cursor);
    }

    // Repeated requests replace every eligible occurrence in turn, each one
    // its own undo step, and then stop changing anything.
    void replaceEveryOccurrenceAndUndo()
    {
        AsmCodeEditor editor;
        editor.setPlainText("x0 x0\n// x0\nx0");
        placeCursor(editor, 0);
        // Three occurrences are eligible and the one in the comment is not, so the last two of the
        // five calls must change nothing.
        for (int i = 0; i < 5; ++i)
            editor.replaceNext("x0", "r");
        QCOMPARE(editor.toPlainText(), QString("r r\n// x0\nr"));
        // After a replacement the cursor stands behind the new text, here the end of the document,
        // with nothing selected. The calls that find nothing keep it there.
        QCOMPARE(editor.textCursor().position(), editor.toPlainText().size());
        QVERIFY(!editor.textCursor().hasSelection());
        // One undo brings back only the last "x0"; the earlier replacements stay.
        editor.undo();
        QCOMPARE(editor.toPlainText(), QString("r r\n// x0\nx0"));
    }

    // Follows one panel through opening, searching, closing and reopening. The steps build on each
    // other: the text "alp" typed early on is expected again at the end.
    void searchPanelKeys()
    {
        AsmCodeEditor editor;
        editor.resize(600, 400);
        editor.setPlainText("alpha\nbeta\nalpha");
        editor.show();
        editor.activateWindow();
        // Focus is given only within an active window, so the focus checks below depend on this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&editor));

        // The panel does not exist until it is first opened.
        QVERIFY(!editor.searchPanel());
        editor.toggleSearchBar(true);
        AsmSearchPanel *panel = editor.searchPanel();
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->parentWidget(), &editor);
        QCOMPARE(panel->pos(), QPoint(600 - 400 - 25, 30));
        auto *findEdit = panel->findChild<QLineEdit *>("findEdit");
        QCOMPARE(QApplication::focusWidget(), findEdit);

        // Typing searches incrementally; Return finds the next hit and
        // inserts nothing.
        QTest::keyClicks(findEdit, "alp");
        // Each typed letter searches again, yet the selection still starts at 0: the search grows
        // the current match and does not jump to the second "alpha" at 11.
        QCOMPARE(editor.textCursor().selectedText(), QString("alp"));
        QCOMPARE(editor.textCursor().selectionStart(), 0);
        QTest::keyClick(findEdit, Qt::Key_Return);
        QCOMPARE(editor.textCursor().selectionStart(), 11);
        QCOMPARE(editor.toPlainText(), QString("alpha\nbeta\nalpha"));
        // Return here must add no line break and replace nothing: "alp" is only part of a word in
        // this text.
        QTest::keyClick(panel->findChild<QLineEdit *>("replaceEdit"), Qt::Key_Return);
        QCOMPARE(editor.toPlainText(), QString("alpha\nbeta\nalpha"));

        // Escape closes the panel and gives the text the focus.
        QTest::keyClick(findEdit, Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        QCOMPARE(QApplication::focusWidget(), &editor);

        // With the panel open but the focus in the text, typing still types.
        editor.toggleSearchBar(false);
        editor.setFocus();
        // Drops the selection left by the search, which the typed "x" would otherwise overwrite.
        placeCursor(editor, 0);
        QTest::keyClicks(&editor, "x");
        QTest::keyClick(&editor, Qt::Key_Return);
        QCOMPARE(editor.toPlainText(), QString("x\nalpha\nbeta\nalpha"));
        QTest::keyClick(&editor, Qt::Key_Escape);
        QVERIFY(!panel->isVisible());

        // A second opening in the other mode keeps the panel and its texts.
        editor.toggleSearchBar(true);
        // The same panel object is shown again. Its old search text is selected, so typing
        // replaces it.
        QCOMPARE(editor.searchPanel(), panel);
        QCOMPARE(findEdit->text(), QString("alp"));
        QCOMPARE(findEdit->selectedText(), QString("alp"));
    }

    // The test attaches its own completer to the editor, so it covers how keys are shared between
    // the two without the code that offers completions.
    void completionKeys()
    {
        AsmCodeEditor editor;
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        auto *completer = new QCompleter(new QStringListModel({"movz"}, &editor), &editor);
        completer->setWidget(&editor);
        QSignalSpy keys(&editor, &AsmCodeEditor::keyPressed);
        QSignalSpy activated(completer, qOverload<const QString &>(&QCompleter::activated));

        QTest::keyClicks(&editor, "mo");
        // The signal is emitted for keys that change the text: two letters, then Backspace. Left
        // and Shift leave the count at 3.
        QCOMPARE(keys.count(), 2);
        QTest::keyClick(&editor, Qt::Key_Backspace);
        QCOMPARE(keys.count(), 3);
        QTest::keyClick(&editor, Qt::Key_Left);
        QTest::keyClick(&editor, Qt::Key_Shift);
        QCOMPARE(keys.count(), 3);

        completer->setCompletionPrefix("m");
        completer->complete();
        QVERIFY(completer->popup()->isVisible());
        QTest::keyClick(&editor, Qt::Key_Return);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.first().first().toString(), QString("movz"));
        QVERIFY(!completer->popup()->isVisible());
        // The text stays "m" because nothing here is connected to insert the suggestion. It also
        // shows that Return was used up by the popup and added no line break.
        QCOMPARE(editor.toPlainText(), QString("m"));

        // A key that types nothing closes the popup.
        completer->complete();
        QVERIFY(completer->popup()->isVisible());
        QTest::keyClick(&editor, Qt::Key_Right);
        QVERIFY(!completer->popup()->isVisible());
    }

    // Tab, Return and Enter accept the suggestion; Shift+Tab only closes.
    void completionAcceptingKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("accepts");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << true;
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        // Qt reports Shift+Tab as the separate key Backtab, so it needs its own case apart from
        // Tab.
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << false;
    }
    void completionAcceptingKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, accepts);
        AsmCodeEditor editor;
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        auto *completer = new QCompleter(new QStringListModel({"movz"}, &editor), &editor);
        completer->setWidget(&editor);
        QSignalSpy activated(completer, qOverload<const QString &>(&QCompleter::activated));
        QTest::keyClicks(&editor, "m");
        completer->setCompletionPrefix("m");
        completer->complete();
        QVERIFY(completer->popup()->isVisible());
        QTest::keyClick(&editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!completer->popup()->isVisible());
        QCOMPARE(activated.count(), accepts ? 1 : 0);
        // Neither a tab nor a line break may reach the text, whether the key accepted the
        // suggestion or only closed the popup.
        QCOMPARE(editor.toPlainText(), QString("m"));
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in a source
// file, not in a header.
QUORLIX_TEST_MAIN(TestAsmCodeEditor)
#include "tst_asmcodeeditor.moc"
