#include "reportwriter.h"

#include "reportprotocol.h"

#include <QList>

#include <cerrno>
#include <unistd.h>

namespace {

// A program line longer than this is passed on in pieces.
constexpr qsizetype kMaxLine = 4096;
const QByteArray kTruncated = "[runner] program output truncated: the report must fit in 20480 bytes";

} // namespace

ReportWriter::ReportWriter(int fd) : m_fd(fd) {}

ReportWriter::~ReportWriter()
{
    flush();
}

QByteArray ReportWriter::neutralise(const QByteArray &line)
{
    // The reader decodes the line as UTF-8 and trims Unicode white space
    // (a no-break space too) before it compares prefixes, so must we.
    const QString t = QString::fromUtf8(line).trimmed();
    for (const char *p : ReportProtocol::kPrefixes)
        if (t.startsWith(QLatin1String(p)))
            return "> " + line;
    return line;
}

void ReportWriter::programOutput(const char *data, qsizetype size)
{
    m_partial.append(data, size);
    qsizetype start = 0;
    for (;;) {
        const qsizetype nl = m_partial.indexOf('\n', start);
        if (nl < 0)
            break;
        terminalLine(m_partial.mid(start, nl - start));
        start = nl + 1;
    }
    m_partial.remove(0, start);
    while (m_partial.size() >= kMaxLine) {
        terminalLine(m_partial.left(kMaxLine));
        m_partial.remove(0, kMaxLine);
    }
    flush();
}

void ReportWriter::endProgramOutput()
{
    if (!m_partial.isEmpty()) {
        terminalLine(m_partial);
        m_partial.clear();
    }
    flush();
}

void ReportWriter::note(const QString &text)
{
    // Notes quote symbol names and arguments: a line feed among them must
    // not start a line that the reader takes for report.
    const QList<QByteArray> lines = text.toUtf8().split('\n');
    terminalLine("[runner] " + lines.first(), true);
    for (qsizetype i = 1; i < lines.size(); ++i)
        terminalLine(lines.at(i), true);
}

void ReportWriter::terminalLine(const QByteArray &line, bool runnerNote)
{
    const QByteArray out = neutralise(line);
    if (runnerNote && m_truncated) {
        if (m_total + out.size() + 1 <= kTotalLimit - kReportReserve)
            put(out);
        return;
    }
    if (m_truncated)
        return;
    const qsizetype budget = kTotalLimit - kReportReserve - kNoteReserve;
    if (m_total + out.size() + 1 > budget - (kTruncated.size() + 1)) {
        m_truncated = true;
        put(kTruncated);
        return;
    }
    put(out);
}

void ReportWriter::report(const QByteArray &line)
{
    if (m_total + line.size() + 1 > kTotalLimit)
        return;
    put(line);
}

void ReportWriter::put(const QByteArray &line)
{
    m_pending.append(line);
    m_pending.append('\n');
    m_total += line.size() + 1;
    if (m_pending.size() > 8192)
        flush();
}

void ReportWriter::flush()
{
    if (m_fd < 0) {
        m_pending.clear();
        return;
    }
    const char *p = m_pending.constData();
    qsizetype left = m_pending.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the reader has gone; nothing more can be said
        p += n;
        left -= n;
    }
    m_pending.clear();
}
