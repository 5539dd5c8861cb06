#pragma once

#include "reportprotocol.h"

#include <QByteArray>
#include <QString>

// Everything the runner prints goes through here: the program's own output
// (cut into lines, protocol look-alikes neutralised), the runner's notes and
// the report lines. The total never passes the run controller's 20480-byte
// limit: terminal text stops early enough that the report always fits.
class ReportWriter
{
public:
    static constexpr qsizetype kTotalLimit = ReportProtocol::kMaxOutputBytes;
    static constexpr qsizetype kReportReserve = 4096;
    // Kept for the runner's own closing lines (time limit, budget), which
    // must still arrive after the program's output was cut.
    static constexpr qsizetype kNoteReserve = 1024;

    // fd -1: a writer that says nothing.
    explicit ReportWriter(int fd = 1);
    ~ReportWriter();

    // Bytes the program wrote to its standard output or error.
    void programOutput(const char *data, qsizetype size);
    // Ends a last program line that had no line feed.
    void endProgramOutput();
    // A terminal line of the runner itself.
    void note(const QString &text);
    // A protocol line ("REG:...", "---QUORLIX_RESULT_END---").
    void report(const QByteArray &line);
    void flush();

    qsizetype total() const { return m_total; }

    // The line as it may reach the terminal pane without being read as report.
    static QByteArray neutralise(const QByteArray &line);

private:
    void terminalLine(const QByteArray &line, bool runnerNote = false);
    void put(const QByteArray &line);

    int m_fd;
    QByteArray m_partial;
    QByteArray m_pending;
    qsizetype m_total = 0;
    bool m_truncated = false;
};
