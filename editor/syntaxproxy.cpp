#include "syntaxproxy.h"

#include "plugindispatcher.h"
#include "zuhost.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <vector>

namespace {

// One slice of recolouring keeps the GUI thread at most this long.
constexpr qint64 sliceBudgetNs = 8'000'000;
// Edits over more lines than this are coloured in slices.
constexpr int maxLinesPerEdit = 500;
// Lines repeat in assembly; their colours are worked out once per sweep.
constexpr int maxCachedLines = 20000;

} // namespace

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
        // Edits are coloured once the document has finished with them: from
        // inside contentsChange the base class would have the whole view
        // repainted on every key.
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
    host->dispatcher->send(QStringLiteral("highlight"),
                           {{QStringLiteral("arch"), arch}, {QStringLiteral("request"), QStringLiteral("getPatterns")}},
                           this, QStringLiteral("onInstructionsReceived"), QVariantMap());
}

void SyntaxProxy::onInstructionsReceived(QVariant payload, QVariant)
{
    const QVariant value = payload.toMap().value(QStringLiteral("payload"));
    if (!value.isValid() || !value.canConvert<QList<HighlightRule>>())
        return;
    rules = value.value<QList<HighlightRule>>();
    lastArch = arch;
    if (!document())
        return;
    lineCache.clear();
    sweep = QTextCursor(document());
    visibleFirst = visibleLast = -1;
    recolourSlice();
}

QList<QTextLayout::FormatRange> SyntaxProxy::rangesFor(const QString &text) const
{
    QList<QTextLayout::FormatRange> ranges;
    if (text.isEmpty() || rules.isEmpty())
        return ranges;
    const int length = int(text.size());
    // Per character: the token format it gets, -1 for the default look.
    std::vector<int> look(size_t(length), -1);
    std::vector<unsigned char> claimed(size_t(length), 0);
    for (const HighlightRule &rule : std::as_const(rules)) {
        const int format = formats.contains(rule.format) ? rule.format : -1;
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
        if (format >= 0) {
            QTextLayout::FormatRange range;
            range.start = i;
            range.length = end - i;
            range.format = formats.value(format);
            ranges << range;
        }
        i = end;
    }
    return ranges;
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
    const int end = from + added + (removed > 0 ? 1 : 0);
    editFrom = editFrom < 0 ? from : qMin(editFrom, from);
    editEnd = qMax(editEnd, end);
}

void SyntaxProxy::colourEdits()
{
    if (editFrom < 0)
        return;
    QTextDocument *doc = document();
    const int from = editFrom;
    const int to = editEnd;
    editFrom = editEnd = -1;
    QTextBlock block = doc->findBlock(from);
    QTextBlock last = doc->findBlock(to);
    if (!last.isValid())
        last = doc->lastBlock();
    if (!block.isValid())
        return;
    if (last.blockNumber() - block.blockNumber() > maxLinesPerEdit) {
        // A paste or a reload of many lines: the lines shown now, the rest
        // in slices.
        if (sweep.isNull() || sweep.position() > block.position()) {
            if (sweep.isNull())
                sweep = QTextCursor(doc);
            sweep.setPosition(block.position());
        }
        visibleFirst = visibleLast = -1;
        recolourSlice();
        return;
    }
    int changedFrom = -1;
    QList<QTextBlock> changed;
    for (;; block = block.next()) {
        if (colour(block, rangesFor(block.text()))) {
            if (changedFrom < 0)
                changedFrom = block.position();
            changed << block;
        }
        if (block == last || !block.next().isValid())
            break;
    }
    relayout(changedFrom, changed);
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
    while (block.isValid()) {
        const QString text = block.text();
        auto cached = lineCache.constFind(text);
        if (cached == lineCache.constEnd()) {
            if (lineCache.size() >= maxCachedLines)
                lineCache.clear();
            cached = lineCache.insert(text, rangesFor(text));
        }
        if (colour(block, cached.value()) && changedFrom < 0)
            changedFrom = block.position();
        block = block.next();
        if (slice.nsecsElapsed() >= sliceBudgetNs)
            break;
    }
    // The lines shown were coloured by recolourVisible and keep their pixels.
    relayout(changedFrom, {});
    if (!block.isValid()) {
        sweep = QTextCursor();
        lineCache.clear();
        return;
    }
    sweep.setPosition(block.position());
    sliceTimer.start();
}

void SyntaxProxy::highlightBlock(const QString &text)
{
    for (const QTextLayout::FormatRange &range : rangesFor(text))
        setFormat(range.start, range.length, range.format);
}
