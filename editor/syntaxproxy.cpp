#include "syntaxproxy.h"

#include "plugindispatcher.h"
#include "pluginmessage.h"
#include "zuhost.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// One slice of recolouring keeps the GUI thread at most this long.
constexpr qint64 sliceBudgetNs = 8'000'000;
// Edits over more lines than this are coloured in slices.
constexpr int maxLinesPerEdit = 500;
// Lines repeat in assembly; their colours are worked out once per sweep.
constexpr int maxCachedLines = 20000;
// From this size on, the lines are matched on worker threads.
constexpr int precolourMinLines = 2000;

struct Run
{
    int start;
    int length;
    int format;
};
using Runs = std::vector<Run>;

// One line's colours as runs of token formats. The first rule to reach a
// character claims it; a match that starts on a free character is applied
// over its whole length. Indices not in `known` give the default look.
Runs runsFor(const QList<HighlightRule> &rules, const QSet<int> &known, const QString &text)
{
    Runs runs;
    if (text.isEmpty() || rules.isEmpty())
        return runs;
    const int length = int(text.size());
    std::vector<int> look(size_t(length), -1);
    std::vector<unsigned char> claimed(size_t(length), 0);
    for (const HighlightRule &rule : rules) {
        const int format = known.contains(rule.format) ? rule.format : -1;
        QRegularExpressionMatchIterator it = rule.pattern.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const int start = int(match.capturedStart());
            const int len = int(match.capturedLength());
            if (start < 0 || start >= length || len <= 0 || claimed[size_t(start)])
                continue;
            const int end = qMin(length, start + len);
            for (int i = start; i < end; ++i) {
                look[size_t(i)] = format;
                claimed[size_t(i)] = 1;
            }
        }
    }
    for (int i = 0; i < length;) {
        const int format = look[size_t(i)];
        int end = i + 1;
        while (end < length && look[size_t(end)] == format)
            ++end;
        if (format >= 0)
            runs.push_back({i, end - i, format});
        i = end;
    }
    return runs;
}

QList<QTextLayout::FormatRange> toRanges(const Runs &runs, const QMap<int, QTextCharFormat> &formats)
{
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(qsizetype(runs.size()));
    for (const Run &run : runs) {
        QTextLayout::FormatRange range;
        range.start = run.start;
        range.length = run.length;
        range.format = formats.value(run.format);
        ranges << range;
    }
    return ranges;
}

} // namespace

// The lines of the document as they were when the rules arrived, matched
// by worker threads, each with its own copy of the patterns; the GUI thread
// applies the results in line order while nothing is edited.
struct SyntaxProxy::Precolouring
{
    QString text; // the raw text, lines ended by paragraph separators
    std::vector<Runs> runs;
    std::vector<int> chunkStart;
    std::unique_ptr<std::atomic<int>[]> done;
    std::atomic<bool> cancelled{false};

    bool ready(int line) const
    {
        const auto next = std::upper_bound(chunkStart.begin(), chunkStart.end(), line);
        const int chunk = int(next - chunkStart.begin()) - 1;
        return line - chunkStart[size_t(chunk)] < done[size_t(chunk)].load(std::memory_order_acquire);
    }
};

SyntaxProxy::SyntaxProxy(QTextDocument *document, zuhost *pluginHost) : QSyntaxHighlighter(document), host(pluginHost)
{
    // The base class queues a pass over every line of a document that is
    // not empty; without rules it colours nothing, and on a large file it
    // holds the GUI thread for a long time.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    registerHighlightRuleTypes();
    initFormats();
    sliceTimer.setSingleShot(true);
    sliceTimer.setInterval(0);
    connect(&sliceTimer, &QTimer::timeout, this, &SyntaxProxy::recolourSlice);
    if (document) {
        // The base class leaves edits alone while its pass is pending; the
        // proxy colours them itself.
        disconnect(document, SIGNAL(contentsChange(int, int, int)), this, SLOT(_q_reformatBlocks(int, int, int)));
        connect(document, &QTextDocument::contentsChange, this, &SyntaxProxy::noteEdit);
        connect(document, &QTextDocument::contentsChanged, this, &SyntaxProxy::colourEdits);
    }
}

void SyntaxProxy::setView(QPlainTextEdit *editor)
{
    view = editor;
}

void SyntaxProxy::initFormats()
{
    struct Token
    {
        const char *colour;
        bool bold;
        bool italic;
    };
    static const Token tokens[] = {{"#6A9955", false, true},  {"#CE9178", false, false}, {"#DCDCAA", true, false},
                                   {"#C586C0", false, false}, {"#C586C0", true, false},  {"#569CD6", true, false},
                                   {"#9CDCFE", false, false}, {"#B5CEA8", false, false}};
    formats.clear();
    for (int i = 0; i < 8; ++i) {
        QTextCharFormat format;
        format.setForeground(QColor(tokens[i].colour));
        if (tokens[i].bold)
            format.setFontWeight(700);
        if (tokens[i].italic)
            format.setFontItalic(true);
        formats.insert(i, format);
    }
}

void SyntaxProxy::setArch(ProjectConfig config)
{
    arch = config.arch;
    requestPatterns();
}

void SyntaxProxy::requestPatterns()
{
    if (!host || arch.isEmpty())
        return;
    if (arch == lastArch && !rules.isEmpty())
        return;
    if (!host->dispatcher)
        return;
    host->dispatcher->send(ServiceTag::highlight,
                           {{QStringLiteral("arch"), arch}, {MessageKey::request, RequestName::getPatterns}}, this,
                           QStringLiteral("onInstructionsReceived"), QVariantMap());
}

void SyntaxProxy::onInstructionsReceived(QVariant payload, QVariant)
{
    const QVariant value = payload.toMap().value(MessageKey::payload);
    if (!value.isValid() || !value.canConvert<QList<HighlightRule>>())
        return;
    rules = value.value<QList<HighlightRule>>();
    lastArch = arch;
    if (!document())
        return;
    lineCache.clear();
    stopPrecolouring();
    sweep = QTextCursor(document());
    sweepLine = 0;
    visibleFirst = visibleLast = -1;
    if (document()->blockCount() >= precolourMinLines && !rules.isEmpty())
        startPrecolouring();
    recolourSlice();
}

QSet<int> SyntaxProxy::knownFormats() const
{
    QSet<int> known;
    for (auto it = formats.cbegin(); it != formats.cend(); ++it)
        known.insert(it.key());
    return known;
}

QList<QTextLayout::FormatRange> SyntaxProxy::rangesFor(const QString &text) const
{
    return toRanges(runsFor(rules, knownFormats(), text), formats);
}

void SyntaxProxy::startPrecolouring()
{
    QTextDocument *doc = document();
    auto job = std::make_shared<Precolouring>();
    job->text = doc->toRawText();
    if (job->text.count(QChar::ParagraphSeparator) + 1 != doc->blockCount())
        return; // not plain lines: coloured on this thread
    const int count = doc->blockCount();
    const int chunks = qBound(1, QThread::idealThreadCount() - 1, 4);
    job->runs.resize(size_t(count));
    for (int c = 0; c < chunks; ++c)
        job->chunkStart.push_back(int(qint64(count) * c / chunks));
    job->done = std::make_unique<std::atomic<int>[]>(size_t(chunks));
    QList<QPair<QPair<QString, QRegularExpression::PatternOptions>, int>> patterns;
    for (const HighlightRule &rule : std::as_const(rules))
        patterns.append({{rule.pattern.pattern(), rule.pattern.patternOptions()}, rule.format});
    const QSet<int> known = knownFormats();
    for (int c = 0; c < chunks; ++c) {
        const int from = job->chunkStart[size_t(c)];
        const int to = c + 1 < chunks ? job->chunkStart[size_t(c + 1)] : count;
        job->done[size_t(c)].store(0);
        QThreadPool::globalInstance()->start([job, patterns, known, c, from, to] {
            QList<HighlightRule> own;
            for (const auto &pattern : patterns) {
                QRegularExpression re(pattern.first.first, pattern.first.second);
                re.optimize();
                own.append({re, pattern.second});
            }
            QHash<QString, Runs> cache;
            const QString &all = job->text;
            qsizetype pos = 0;
            for (int i = 0; i < from; ++i)
                pos = all.indexOf(QChar::ParagraphSeparator, pos) + 1;
            for (int i = from; i < to && !job->cancelled.load(std::memory_order_relaxed); ++i) {
                qsizetype end = all.indexOf(QChar::ParagraphSeparator, pos);
                if (end < 0)
                    end = all.size();
                const QString text = all.mid(pos, end - pos);
                pos = end + 1;
                auto cached = cache.constFind(text);
                if (cached == cache.constEnd()) {
                    if (cache.size() >= maxCachedLines)
                        cache.clear();
                    cached = cache.insert(text, runsFor(own, known, text));
                }
                job->runs[size_t(i)] = cached.value();
                job->done[size_t(c)].store(i - from + 1, std::memory_order_release);
            }
        });
    }
    precolouring = job;
}

void SyntaxProxy::stopPrecolouring()
{
    // The workers hold their own share of the job and end on their own.
    if (precolouring)
        precolouring->cancelled = true;
    precolouring.reset();
}

bool SyntaxProxy::colour(const QTextBlock &block, const QList<QTextLayout::FormatRange> &ranges)
{
    QTextLayout *layout = block.layout();
    if (!layout->preeditAreaText().isEmpty()) {
        // Text being composed: the base class knows how to keep it.
        rehighlightBlock(block);
        return false;
    }
    if (layout->formats() == ranges)
        return false;
    layout->setFormats(ranges);
    return true;
}

bool SyntaxProxy::hasView() const
{
    return view && view->document() == document();
}

void SyntaxProxy::relayout(int from, const QList<QTextBlock> &shown)
{
    if (from < 0)
        return;
    QTextDocument *doc = document();
    if (!hasView() || (shown.size() == 1 && shown.first().position() == from)) {
        doc->markContentsDirty(from, 1);
        return;
    }
    // The document hands the layout the whole span of new formats, and the
    // plain-text layout then repaints the entire view; the lines shown are
    // laid out and repainted one by one instead.
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const bool blocked = layout->blockSignals(true);
    doc->markContentsDirty(from, 1);
    layout->blockSignals(blocked);
    for (const QTextBlock &block : shown)
        if (block.isValid() && block.length() > 1)
            doc->markContentsDirty(block.position(), 1);
}

void SyntaxProxy::noteEdit(int from, int removed, int added)
{
    // Lines may have moved: the rest of the sweep reads the document.
    stopPrecolouring();
    QTextDocument *doc = document();
    QTextBlock block = doc->findBlock(from);
    QTextBlock last = doc->findBlock(from + added + (removed > 0 ? 1 : 0));
    if (!last.isValid())
        last = doc->lastBlock();
    if (!block.isValid())
        return;
    if (last.blockNumber() - block.blockNumber() > maxLinesPerEdit) {
        // A paste or a reload of many lines: coloured in slices.
        if (sweep.isNull()) {
            sweep = QTextCursor(doc);
            sweep.setPosition(block.position());
        } else if (sweep.position() > block.position()) {
            sweep.setPosition(block.position());
        }
        visibleFirst = visibleLast = -1;
        sliceTimer.start(0);
        return;
    }
    // The new formats are in place before the document lays the lines out
    // again once this signal returns, so each line is laid out once.
    for (;; block = block.next()) {
        if (block.layout()->preeditAreaText().isEmpty()) {
            colour(block, rangesFor(block.text()));
        } else {
            editFrom = editFrom < 0 ? block.position() : qMin(editFrom, block.position());
            editEnd = qMax(editEnd, block.position() + block.length() - 1);
        }
        if (block == last || !block.next().isValid())
            break;
    }
}

void SyntaxProxy::colourEdits()
{
    // Lines with text being composed, left by noteEdit to the base class.
    if (editFrom < 0)
        return;
    QTextDocument *doc = document();
    const int from = editFrom;
    const int to = editEnd;
    editFrom = editEnd = -1;
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= to; block = block.next())
        rehighlightBlock(block);
}

void SyntaxProxy::recolourVisible()
{
    if (!hasView())
        return;
    const QTextBlock first = view->cursorForPosition(QPoint(0, 0)).block();
    const QTextBlock last = view->cursorForPosition(QPoint(0, view->viewport()->height())).block();
    if (!first.isValid() || !last.isValid())
        return;
    if (first.blockNumber() == visibleFirst && last.blockNumber() == visibleLast)
        return;
    visibleFirst = first.blockNumber();
    visibleLast = last.blockNumber();
    // Lines before the sweep are done already.
    const int done = sweep.block().blockNumber();
    int changedFrom = -1;
    QList<QTextBlock> changed;
    for (QTextBlock block = first; block.isValid() && block.blockNumber() <= visibleLast; block = block.next()) {
        if (block.blockNumber() >= done && colour(block, rangesFor(block.text()))) {
            if (changedFrom < 0)
                changedFrom = block.position();
            changed << block;
        }
    }
    relayout(changedFrom, changed);
}

void SyntaxProxy::recolourSlice()
{
    if (sweep.isNull())
        return;
    QElapsedTimer slice;
    slice.start();
    recolourVisible();
    QTextBlock block = sweep.block();
    int changedFrom = -1;
    bool waiting = false;
    while (block.isValid()) {
        QList<QTextLayout::FormatRange> ranges;
        if (precolouring) {
            if (!precolouring->ready(sweepLine)) {
                waiting = true;
                break;
            }
            ranges = toRanges(precolouring->runs[size_t(sweepLine)], formats);
        } else {
            const QString text = block.text();
            auto cached = lineCache.constFind(text);
            if (cached == lineCache.constEnd()) {
                if (lineCache.size() >= maxCachedLines)
                    lineCache.clear();
                cached = lineCache.insert(text, rangesFor(text));
            }
            ranges = cached.value();
        }
        if (colour(block, ranges) && changedFrom < 0)
            changedFrom = block.position();
        block = block.next();
        ++sweepLine;
        if (slice.nsecsElapsed() >= sliceBudgetNs)
            break;
    }
    // The lines shown were coloured by recolourVisible and keep their pixels.
    relayout(changedFrom, {});
    if (!block.isValid()) {
        sweep = QTextCursor();
        lineCache.clear();
        stopPrecolouring();
        return;
    }
    sweep.setPosition(block.position());
    sliceTimer.start(waiting ? 1 : 0);
}

void SyntaxProxy::highlightBlock(const QString &text)
{
    for (const QTextLayout::FormatRange &range : rangesFor(text))
        setFormat(range.start, range.length, range.format);
}
