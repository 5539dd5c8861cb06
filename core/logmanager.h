#pragma once

#include "logtypes.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <utility>

class QPlainTextEdit;

// Writes time-stamped HTML lines into the console panes the main window
// registers. May be called from any thread: lines logged off the GUI thread
// are queued to it and written there in call order.
class LogManager : public QObject
{
    Q_OBJECT

public:
    static LogManager *instance();

    void registerConsole(LogChannel channel, QPlainTextEdit *pane);
    void log(LogChannel channel, LogLevel level, const QString &message);
    using Line = std::pair<LogLevel, QString>;
    // Several lines of one channel, in order: appended to the pane as one
    // edit, which leaves it as the same lines logged one by one would.
    void log(LogChannel channel, const QList<Line> &lines);
    // log() in two halves, on the GUI thread, for a caller with work that
    // needs the lines told (lineWritten) but not yet laid out in the pane.
    void announce(LogChannel channel, const QList<Line> &lines);
    void append(LogChannel channel, const QList<Line> &lines);

    // The HTML of one console line, exactly as it is appended.
    static QString formatLine(const QString &time, LogLevel level, const QString &message);

    static constexpr int maxLines = 5000;

signals:
    // Each line as it is written, on the GUI thread.
    void lineWritten(LogChannel channel, LogLevel level, const QString &message);

private:
    LogManager();
    void write(LogChannel channel, const QList<Line> &lines);
    static void appendLines(QPlainTextEdit *pane, const QStringList &html);

    QMap<LogChannel, QPointer<QPlainTextEdit>> consoles;
};
