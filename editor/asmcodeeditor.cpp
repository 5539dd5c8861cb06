/*
 * Builds the visible frame of an assembly editor on top of QPlainTextEdit and decides who gets
 * each key. Viewport margins reserve room for the gutter, the header and the footer, and
 * resizeEvent then lays those child widgets into that room. Scrolling and cursor moves arrive as
 * base-class signals and end in partial repaints; paintEvent draws the current-line band and
 * records where it went, so that the next move can erase it. A key is offered to the search panel
 * first, then to the completion popup, and only then to the text.
 */
#include "asmcodeeditor.h"

#include "asmsearchpanel.h"
#include "linenumberarea.h"
#include "plaintextlayout.h"
#include "stylemanager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>

namespace {

// Used for the fixed height of both bars and for the top viewport margin, so the first text row
// starts right below the header.
constexpr int barHeight = 25;
// The text area stops 22 px above the bottom although the footer is 25 high.
constexpr int bottomMargin = 22;
constexpr int panelTop = 30;
constexpr int panelRightGap = 25;

const char *const crumbStyle =
    "color: #A0A0A0; font-size: 12px; background: transparent; margin: 0px; padding: 0px; border:none;";
const char *const lastCrumbStyle = "color: #A0A0A0; font-size: 12px; font-weight: bold; background: transparent; "
                                   "margin: 0px; padding: 0px; border:none;";
const char *const separatorStyle = "color: #666666; font-size: 12px; margin: 0px; padding: 0px; border:none;";

// An occurrence lies in a comment or a string literal, as far as a line can tell.
bool skipOccurrence(const QString &line, int s)
{
    // The first semicolon is enough: if it is not before s, no other one is. In "mov eax, 1 ; eax"
    // it sits at 11, so the match at 4 counts and the one at 13 is skipped.
    const int semicolon = line.indexOf(u';');
    if (semicolon != -1 && semicolon < s)
        return true;
    const int slashes = line.indexOf(QLatin1String("//"));
    if (slashes != -1 && slashes < s)
        return true;
    const int hash = line.indexOf(u'#');
    if (hash != -1 && hash < s) {
        // '#' before a number or a hexadecimal prefix is an immediate operand.
        const QChar next = hash + 1 < line.size() ? line.at(hash + 1) : QChar();
        // With '#' as the last character, next is a null QChar, which is no digit, so the rest of
        // the line counts as a comment. In "mov r0, #5" the digit keeps the text that follows open
        // to matches.
        if (!next.isDigit() && next != u'x' && next != u'X')
            return true;
    }
    // An odd number of quotes before s means that a literal is still open there. In db "abc" the
    // match at 4 has one quote before it and is skipped; after the closing quote the count is 2.
    const QStringView before = QStringView(line).left(s);
    return before.count(u'"') % 2 == 1 || before.count(u'\'') % 2 == 1;
}

} // namespace

AsmCodeEditor::AsmCodeEditor(QWidget *parent) : QPlainTextEdit(parent)
{
    // QPlainTextEdit only accepts a document whose layout is a plain-text document layout, so the
    // layout is installed before setDocument.
    auto *text = new QTextDocument(this);
    text->setDocumentLayout(new PlainTextLayout(text));
    setDocument(text);

    lineNumberArea = new LineNumberArea(this);

    // Both bars are children of the editor and not of its viewport, so they stay in place while
    // the text scrolls. No layout manages them; resizeEvent sets their geometry.
    header = new QWidget(this);
    header->setFixedHeight(barHeight);
    header->setObjectName(QStringLiteral("EditorHeader"));
    StyleManager::applyStyleSheet(header, QStringLiteral("dark_editorbars.qss"));
    headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 0, 0, 0);
    headerLayout->setSpacing(2);
    headerLayout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    footer = new QWidget(this);
    footer->setFixedHeight(barHeight);
    footer->setObjectName(QStringLiteral("EditorFooter"));
    StyleManager::applyStyleSheet(footer, QStringLiteral("dark_editorbars.qss"));
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(10, 0, 10, 0);
    footerLayout->setSpacing(2);
    footerLayout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    positionLabel = new QLabel(QStringLiteral("Ln 1, Col 1"), footer);
    encodingLabel = new QLabel(QStringLiteral("UTF-8 | "), footer);
    assistanceLabel = new QLabel(QStringLiteral("Intellisense"), footer);
    for (QLabel *label : {positionLabel, encodingLabel, assistanceLabel})
        label->setStyleSheet(crumbStyle);
    footerLayout->addWidget(positionLabel);
    footerLayout->addStretch();
    footerLayout->addWidget(encodingLabel);
    footerLayout->addWidget(assistanceLabel);

    // A new block count can add or remove a digit and so change the gutter's width.
    connect(this, &QPlainTextEdit::blockCountChanged, this, &AsmCodeEditor::updateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &AsmCodeEditor::updateLineNumberArea);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &AsmCodeEditor::highlightCurrentLine);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &AsmCodeEditor::updateStatusInfo);

    // Neither signal has fired yet for the new document, so the margins and the status text are
    // set once by hand.
    applyViewportMargins();
    updateStatusInfo();
}

// Measuring and painting both take this font, so the reserved width fits the numbers drawn.
QFont AsmCodeEditor::gutterFont() const
{
    QFont f = font();
    f.setFamily(QStringLiteral("JetBrains Mono"));
    f.setPixelSize(12);
    return f;
}

int AsmCodeEditor::lineNumberAreaWidth() const
{
    // Counts decimal digits by dividing: 1234 becomes 123, 12 and 1, which gives 4 digits and a
    // width of 26 pixels plus four times the advance of '9'. The qMax keeps at least one digit.
    int digits = 1;
    for (int count = qMax(1, blockCount()); count >= 10; count /= 10)
        ++digits;
    return 26 + digits * QFontMetrics(gutterFont()).horizontalAdvance(QLatin1Char('9'));
}

void AsmCodeEditor::applyViewportMargins()
{
    setViewportMargins(lineNumberAreaWidth(), barHeight, 0, bottomMargin);
}

// The count passed in is ignored because lineNumberAreaWidth reads blockCount() itself.
void AsmCodeEditor::updateLineNumberAreaWidth(int)
{
    applyViewportMargins();
}

// A non-zero dy is a vertical scroll in pixels: the gutter's pixels are moved along with the text
// instead of being drawn again. Otherwise only the strip at the height of rect is repainted.
void AsmCodeEditor::updateLineNumberArea(const QRect &rect, int dy)
{
    if (dy != 0) {
        lineNumberArea->scroll(0, dy);
        // The band's pixels moved with the text; the cursor may have moved before the scroll.
        paintedBand.translate(0, dy);
        // Repaints both the shifted band and the row the cursor is on now, which can differ after
        // a scroll.
        highlightCurrentLine();
    } else
        lineNumberArea->update(0, rect.y(), lineNumberArea->width(), rect.height());
    // A request that covers the whole viewport is taken as the cue to work out the gutter width
    // again.
    if (rect.contains(viewport()->rect()))
        applyViewportMargins();
}

// In viewport coordinates, one text row high and as wide as the viewport. Only the row that holds
// the cursor is covered when a long line wraps.
QRect AsmCodeEditor::currentLineBand() const
{
    return QRect(0, cursorRect().top(), viewport()->width(), fontMetrics().height());
}

void AsmCodeEditor::highlightCurrentLine()
{
    // Only the rows of the old and the new band change.
    viewport()->update(paintedBand);
    // Both calls only schedule work, and Qt merges them into one paint event. paintEvent then
    // stores the new band as the one to erase next time.
    viewport()->update(currentLineBand());
}

void AsmCodeEditor::updateStatusInfo()
{
    // Qt counts blocks and columns from 0 while the label counts from 1, so a cursor at block 0,
    // column 0 shows "Ln 1, Col 1".
    const QTextCursor cursor = textCursor();
    positionLabel->setText(
        QStringLiteral("Ln %1, Col %2").arg(cursor.blockNumber() + 1).arg(cursor.columnNumber() + 1));
    assistanceLabel->setText(QStringLiteral("Intellisense: no"));
    encodingLabel->setText(QStringLiteral("UTF-8 | "));
}

void AsmCodeEditor::resizeEvent(QResizeEvent *e)
{
    // The base class goes first so that the viewport already has its new width when the header is
    // sized from it.
    QPlainTextEdit::resizeEvent(e);
    const int gutterWidth = lineNumberAreaWidth();
    // Viewport plus gutter leaves a vertical scroll bar uncovered; the footer below spans the full
    // width instead.
    header->setGeometry(0, 0, viewport()->width() + gutterWidth, barHeight);
    header->raise();
    // Fills the space between the bars: at a height of 400 it starts at 25 and is 350 high, ending
    // at 375 where the footer begins.
    lineNumberArea->setGeometry(0, barHeight, gutterWidth, height() - 2 * barHeight);
    footer->setGeometry(0, height() - barHeight, width(), barHeight);
    // The panel hangs from the right edge, so it has to move whenever the width changes, and it
    // must stay above the header raised a moment ago.
    if (searchBar && searchBar->isVisible()) {
        placeSearchBar();
        searchBar->raise();
    }
}

void AsmCodeEditor::lineNumberAreaPaintEvent(QPaintEvent *event)
{
    QPainter painter(lineNumberArea);
    const QFont font = gutterFont();
    painter.setFont(font);
    const QRect area = event->rect();
    painter.fillRect(area, QColor("#232323"));
    painter.setPen(QColor("#2D2D2D"));
    const int lineX = area.right() - area.left();
    painter.drawLine(lineX, area.top(), lineX, area.bottom());

    const int gutterWidth = lineNumberAreaWidth();
    const int lineHeight = QFontMetrics(font).height();
    const int cursorBlock = textCursor().blockNumber();
    // Starts at the first block on screen instead of the first of the document, so the cost
    // depends on what is visible. contentOffset turns document coordinates into viewport
    // coordinates, which are used unchanged in the gutter.
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    while (block.isValid() && top <= area.bottom()) {
        // Hidden blocks draw nothing but still advance number, so the labels remain true line
        // numbers.
        if (block.isVisible() && bottom >= area.top()) {
            painter.setPen(number == cursorBlock ? QColor("#FFB347") : QColor("#A0A0A0"));
            // The text box runs from x = 5 to gutterWidth - 7, so right-aligned numbers keep 7
            // pixels clear of the edge.
            painter.drawText(5, top, gutterWidth - 12, lineHeight, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(number + 1));
        }
        block = block.next();
        // Each block's bottom is the next one's top, which saves mapping every block through
        // blockBoundingGeometry.
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}

// The band is painted after the text and therefore over it, which is why its fill is nearly
// transparent (alpha 20 of 255).
void AsmCodeEditor::paintEvent(QPaintEvent *e)
{
    QPlainTextEdit::paintEvent(e);
    QPainter painter(viewport());
    const QRect band = currentLineBand();
    // Must hold exactly what is painted here, since highlightCurrentLine and the scroll code rely
    // on it to clear the old band.
    paintedBand = band;
    QColor fill("#FFB347");
    fill.setAlpha(20);
    painter.fillRect(band, fill);
    QColor edge("#FFB347");
    edge.setAlpha(60);
    // One-pixel rows, the same pixels as lines drawn with that pen; a
    // translucent pen goes through the stroker, many times slower per key.
    const int width = viewport()->width();
    painter.fillRect(QRect(0, band.top(), width, 1), edge);
    painter.fillRect(QRect(0, band.top() + band.height() - 1, width, 1), edge);
    painter.fillRect(QRect(0, band.top(), 3, band.height()), QColor("#FFB347"));
}

void AsmCodeEditor::setBreadcrumbs(const QStringList &parts)
{
    // takeAt hands over the layout item but a widget item does not own its widget, so both are
    // deleted. A stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = headerLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (parts.isEmpty()) {
        headerLayout->addStretch();
        return;
    }
    for (int i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        // Only the first part is put in capitals: "demo", "src", "main.asm" show as DEMO > src >
        // main.asm, with the last part bold and no separator after it.
        auto *label = new QLabel(i == 0 ? parts.at(i).toUpper() : parts.at(i), header);
        label->setAlignment(Qt::AlignVCenter);
        label->setStyleSheet(last ? lastCrumbStyle : crumbStyle);
        headerLayout->addWidget(label);
        if (!last) {
            auto *separator = new QLabel(QStringLiteral(">"), header);
            separator->setAlignment(Qt::AlignVCenter);
            separator->setStyleSheet(separatorStyle);
            headerLayout->addWidget(separator);
        }
    }
    headerLayout->addStretch();
}

void AsmCodeEditor::placeSearchBar()
{
    // Needs an existing panel that already has its final size. An editor 800 wide with a panel 400
    // wide puts it at x = 375.
    searchBar->move(width() - searchBar->width() - panelRightGap, panelTop);
}

void AsmCodeEditor::toggleSearchBar(bool replaceMode)
{
    // The panel is built on first use and then kept, so its connections are made just once and its
    // fields keep their text between uses.
    if (!searchBar) {
        searchBar = new AsmSearchPanel(this);
        connect(searchBar, &AsmSearchPanel::closed, this, &AsmCodeEditor::hideSearchBar);
        connect(searchBar, &AsmSearchPanel::findNext, this, &AsmCodeEditor::findText);
        connect(searchBar, &AsmSearchPanel::replaceRequested, this, &AsmCodeEditor::replaceNext);
        // Searches while the user types. An emptied field leaves the cursor where it is.
        connect(searchBar, &AsmSearchPanel::textChanged, this, [this](const QString &text) {
            if (!text.isEmpty())
                findText(text, true);
        });
    }
    // setReplaceMode fixes the panel's size, so it has to run before placeSearchBar reads the
    // width.
    searchBar->setReplaceMode(replaceMode);
    searchBar->show();
    searchBar->raise();
    placeSearchBar();
}

void AsmCodeEditor::hideSearchBar()
{
    if (searchBar)
        searchBar->hide();
    // Gives the keyboard back to the text, also when no panel has been created yet.
    setFocus(Qt::OtherFocusReason);
}

void AsmCodeEditor::findText(const QString &text, bool forward)
{
    if (text.isEmpty())
        return;
    const QTextDocument::FindFlags flags = forward ? QTextDocument::FindFlags() : QTextDocument::FindBackward;
    // A hit moves the editor's cursor and selects the match, so a repeated call goes on from
    // there.
    if (find(text, flags))
        return;
    // Wraps around once: the cursor jumps to the opposite end of the document and the search runs
    // a second time. If that fails as well, the cursor stays at that end.
    QTextCursor cursor = textCursor();
    cursor.movePosition(forward ? QTextCursor::Start : QTextCursor::End);
    setTextCursor(cursor);
    find(text, flags);
}

void AsmCodeEditor::replaceNext(const QString &search, const QString &replace)
{
    if (search.isEmpty())
        return;
    // Escaping makes the search text literal, so "[eax+4]" is not read as a character class. The
    // two lookarounds demand whole identifiers: "eax" matches in "mov eax, 1" but not in
    // "eax_old".
    const QRegularExpression pattern(QStringLiteral("(?<![A-Za-z0-9_])") + QRegularExpression::escape(search) +
                                     QStringLiteral("(?![A-Za-z0-9_])"));
    const QTextCursor current = textCursor();
    const QTextBlock startBlock = current.block();
    const int startOffset = current.position() - startBlock.position();

    QTextBlock block = startBlock;
    bool first = true;
    while (block.isValid()) {
        const QString line = block.text();
        // Only the first pass over the starting block begins at the cursor; later blocks are
        // scanned from column 0.
        QRegularExpressionMatchIterator it = pattern.globalMatch(line, first ? startOffset : 0);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const int s = match.capturedStart();
            if (skipOccurrence(line, s))
                continue;
            QTextCursor edit(document());
            // Groups removal and insertion into a single undo step. With a block at position 100
            // and a match of 3 characters at 4, the selection runs from 104 to 107.
            edit.beginEditBlock();
            edit.setPosition(block.position() + s);
            edit.setPosition(block.position() + s + match.capturedLength(), QTextCursor::KeepAnchor);
            edit.insertText(replace);
            edit.endEditBlock();
            edit.clearSelection();
            // The cursor ends up behind the inserted text, so the next call goes on from there and
            // does not match the replacement again. One call replaces one occurrence.
            setTextCursor(edit);
            return;
        }
        first = false;
        block = block.next();
        if (!block.isValid())
            block = document()->firstBlock();
        // Coming back to the starting block ends the search. Without this test a pattern with no
        // acceptable match would circle through the document forever.
        if (block == startBlock)
            break;
    }
}

void AsmCodeEditor::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    const bool isTab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    const bool isReturn = key == Qt::Key_Return || key == Qt::Key_Enter;

    if (searchBar && searchBar->isVisible()) {
        const bool panelFocused = searchBar->hasFocus() || searchBar->focusWidget();
        if (panelFocused && isTab) {
            e->ignore();
            return;
        }
        // Checked before the popup and the text, so one Escape closes the panel and does nothing
        // else.
        if (key == Qt::Key_Escape) {
            hideSearchBar();
            e->accept();
            return;
        }
        if (key == Qt::Key_Tab) {
            searchBar->setFocus(Qt::TabFocusReason);
            if (QWidget *inner = searchBar->focusWidget())
                inner->setFocus(Qt::TabFocusReason);
            e->ignore();
            return;
        }
        // Keys that a child widget leaves unhandled travel up to the editor. Without this return,
        // Return pressed in a panel field could reach the base class and break a line in the text.
        QWidget *focused = QApplication::focusWidget();
        if (isReturn && focused && (focused == searchBar || searchBar->isAncestorOf(focused)))
            return;
    }

    // The completer is looked up on each key because it is attached as a child from outside and
    // may be absent.
    QCompleter *completer = findChild<QCompleter *>();
    QAbstractItemView *popup = completer ? completer->popup() : nullptr;
    // Shift+Tab is not an accepting key: it falls through and closes the popup.
    if (popup && popup->isVisible() && (key == Qt::Key_Tab || isReturn)) {
        // With no row selected the completer's current completion is used. The signal is emitted
        // by hand for whoever inserts the text, and the early return keeps a tab or line break
        // from being typed too.
        const QModelIndex index = popup->currentIndex();
        const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : completer->currentCompletion();
        emit completer->activated(text);
        popup->hide();
        return;
    }

    // The text changes before keyPressed is emitted, so its receivers see the document and cursor
    // as they are after the key.
    QPlainTextEdit::keyPressEvent(e);

    // A modifier pressed alone, such as Shift before a capital letter, must not close the popup.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt)
        return;
    // Control characters (Escape, Ctrl+letter) carry text but type nothing.
    const bool typed = !e->text().isEmpty() && e->text().at(0).isPrint();
    // Backspace is named separately because its text is a control character, which fails the
    // isPrint test.
    if (typed || key == Qt::Key_Backspace) {
        emit keyPressed(e);
        if (popup && popup->isVisible()) {
            // The cursor has moved with the key, so an open popup follows it, 10 pixels to the
            // left and 2 below.
            const QPoint corner = viewport()->mapToGlobal(cursorRect().bottomLeft());
            popup->move(corner + QPoint(-10, 2));
        }
    } else if (popup && popup->isVisible()) {
        popup->hide();
    }
}

void AsmCodeEditor::contextMenuEvent(QContextMenuEvent *e)
{
    // The caller owns the menu Qt creates, and exec blocks until it closes, so it can be deleted
    // right after. Editors opened by EditorController use the custom menu policy and do not come
    // through here.
    QMenu *menu = createStandardContextMenu();
    menu->exec(e->globalPos());
    delete menu;
}
