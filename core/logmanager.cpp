#include "logmanager.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

struct LevelStyle
{
    const char *tag;
    const char *colour;
};

constexpr LevelStyle levelStyles[] = {
    {"[OK] ", "#A3BE8C"},  {"[ERR] ", "#FF5F56"}, {"[WRN] ", "#F59E0B"}, {"[RUN] ", "#61AFEF"},
    {"[INF] ", "#81A1C1"}, {"[DBG] ", "#B48EAD"}, {"[PLG] ", "#B48EAD"},
};

const LevelStyle &styleFor(LogLevel level)
{
    const int index = static_cast<int>(level);
    if (index < 0 || index > 6)
        return levelStyles[static_cast<int>(LogLevel::INF)];
    return levelStyles[index];
}

} // namespace

LogManager::LogManager()
{
    qRegisterMetaType<LogChannel>("LogChannel");
    qRegisterMetaType<LogLevel>("LogLevel");
}

LogManager *LogManager::instance()
{
    static LogManager *manager = [] {
        auto *m = new LogManager;
        // Created on whichever thread asks first; it must live where the panes live.
        if (QCoreApplication::instance() && m->thread() != QCoreApplication::instance()->thread())
            m->moveToThread(QCoreApplication::instance()->thread());
        return m;
    }();
    return manager;
}

void LogManager::registerConsole(LogChannel channel, QPlainTextEdit *pane)
{
    if (!pane)
        return;
    consoles[channel] = pane;
    pane->setReadOnly(true);
    pane->setUndoRedoEnabled(false);
    pane->document()->setMaximumBlockCount(maxLines);
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
}

QString LogManager::formatLine(const QString &time, LogLevel level, const QString &message)
{
    const LevelStyle &style = styleFor(level);
    return QStringLiteral("<span style='color: #666666;'>%1</span><span style='color: %2; font-weight: bold;'> "
                          "%3</span><span style='color: #D4D4D4;'> %4</span>")
        .arg(time, QLatin1String(style.colour), QLatin1String(style.tag), message.toHtmlEscaped());
}

void LogManager::log(LogChannel channel, LogLevel level, const QString &message)
{
    log(channel, {{level, message}});
}

void LogManager::log(LogChannel channel, const QList<Line> &lines)
{
    if (lines.isEmpty())
        return;
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, channel, lines] { write(channel, lines); }, Qt::QueuedConnection);
        return;
    }
    write(channel, lines);
}

void LogManager::write(LogChannel channel, const QList<Line> &lines)
{
    announce(channel, lines);
    append(channel, lines);
}

void LogManager::announce(LogChannel channel, const QList<Line> &lines)
{
    for (const auto &[level, message] : lines)
        emit lineWritten(channel, level, message);
}

void LogManager::append(LogChannel channel, const QList<Line> &lines)
{
    const QPointer<QPlainTextEdit> pane = consoles.value(channel);
    if (!pane || lines.isEmpty())
        return;
    const QString time = QTime::currentTime().toString("HH:mm:ss");
    QStringList html;
    html.reserve(lines.size());
    for (const auto &[level, message] : lines)
        html << formatLine(time, level, message);
    appendLines(pane, html);
}

void LogManager::appendLines(QPlainTextEdit *pane, const QStringList &lines)
{
    pane->setUpdatesEnabled(false);
    // The lines go in as one edit, each as QPlainTextEdit::appendHtml would
    // add it after the cursor the previous line left at its start, with no
    // cursor moves, scrolling or relayout in between. A burst with a line
    // that may break into several (wrapping, separators) goes line by line.
    const bool oneLineEach = pane->lineWrapMode() == QPlainTextEdit::NoWrap &&
                             std::none_of(lines.begin(), lines.end(), [](const QString &line) {
                                 return line.contains(QChar::LineSeparator) || line.contains(QChar::ParagraphSeparator);
                             });
    qsizetype next = 0;
    if (oneLineEach) {
        QTextDocument *document = pane->document();
        const int cap = document->maximumBlockCount();
        document->setMaximumBlockCount(0);
        QTextCursor format = pane->textCursor();
        QTextCursor end(document);
        end.beginEditBlock();
        for (; next < lines.size(); ++next) {
            // A cursor move lays its block out, and the edit throws that away:
            // the cursor is moved only when an insertion left it short of the end.
            if (end.position() != document->characterCount() - 1)
                end.movePosition(QTextCursor::End);
            if (!document->isEmpty())
                end.insertBlock(format.blockFormat(), format.charFormat());
            else
                end.setCharFormat(format.charFormat());
            // The shaped glyphs are kept: placing the cursor and each paint
            // would shape the line again, and with the console font shaping
            // is most of what a line costs. Set before the edit ends, which
            // lays a single new line out at once.
            document->lastBlock().layout()->setCacheEnabled(true);
            end.insertHtml(lines[next]);
            if (cap > 0 && document->blockCount() > cap) {
                QTextCursor first(document);
                first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
                first.removeSelectedText();
            }
            format = QTextCursor(document->lastBlock());
        }
        end.endEditBlock();
        // Each line's width now, so that the scroll bars are those line-by-line
        // appends gave before the pane is next painted.
        const int added = std::min(int(next), document->blockCount());
        for (QTextBlock block = document->findBlockByNumber(document->blockCount() - added); block.isValid();
             block = block.next())
            document->documentLayout()->blockBoundingRect(block);
        document->setMaximumBlockCount(cap);
        pane->setTextCursor(format);
    }
    for (; next < lines.size(); ++next) {
        pane->appendHtml(lines[next]);
        QTextCursor cursor = pane->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::StartOfLine);
        pane->setTextCursor(cursor);
    }
    pane->ensureCursorVisible();
    pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
    pane->horizontalScrollBar()->setValue(pane->horizontalScrollBar()->minimum());
    pane->setUpdatesEnabled(true);
}
