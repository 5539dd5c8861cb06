#include "logmanager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QThread>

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
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, channel, level, message] { write(channel, level, message); }, Qt::QueuedConnection);
        return;
    }
    write(channel, level, message);
}

void LogManager::write(LogChannel channel, LogLevel level, const QString &message)
{
    emit lineWritten(channel, level, message);
    const QPointer<QPlainTextEdit> pane = consoles.value(channel);
    if (!pane)
        return;
    const QString line = formatLine(QTime::currentTime().toString("HH:mm:ss"), level, message);

    pane->setUpdatesEnabled(false);
    pane->appendHtml(line);
    QTextCursor cursor = pane->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfLine);
    pane->setTextCursor(cursor);
    pane->ensureCursorVisible();
    pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
    pane->horizontalScrollBar()->setValue(pane->horizontalScrollBar()->minimum());
    pane->setUpdatesEnabled(true);
}
