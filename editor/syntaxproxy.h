#pragma once

#include "highlightrule.h"
#include "projectconfig.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>

#include <memory>
#include <vector>

class QPlainTextEdit;
class zuhost;

// Colours one editor document with rules the highlighting plug-in gives for
// the project's architecture; the eight token formats are the application's.
class SyntaxProxy : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    SyntaxProxy(QTextDocument *document, zuhost *host);

    void setArch(ProjectConfig config);
    void requestPatterns();

    // The editor that shows the document: when rules arrive, its visible
    // lines are coloured first and the rest in slices between events.
    void setView(QPlainTextEdit *editor);
    bool isRecolouring() const { return !sweep.isNull(); }

    // Callback of the "highlight" request.
    Q_INVOKABLE void onInstructionsReceived(QVariant payload, QVariant context);

protected:
    void highlightBlock(const QString &text) override;

private:
    void initFormats();
    struct Precolouring;
    QSet<int> knownFormats() const;
    QList<QTextLayout::FormatRange> rangesFor(const QString &text) const;
    void startPrecolouring();
    void stopPrecolouring();
    bool colour(const QTextBlock &block, const QList<QTextLayout::FormatRange> &ranges);
    bool hasView() const;
    void relayout(int from, const QList<QTextBlock> &shown);
    void noteEdit(int from, int removed, int added);
    void colourEdits();
    void recolourSlice();
    void recolourVisible();

    zuhost *host;
    QString arch;
    QString lastArch;
    QMap<int, QTextCharFormat> formats;
    QList<HighlightRule> rules;

    QPointer<QPlainTextEdit> view;
    // Start of the next line the background recolouring visits; null when
    // none is under way. A cursor, so that edits keep it in place.
    QTextCursor sweep;
    QTimer sliceTimer;
    int visibleFirst = -1;
    int visibleLast = -1;
    QHash<QString, QList<QTextLayout::FormatRange>> lineCache;
    std::shared_ptr<Precolouring> precolouring;
    int sweepLine = 0; // number of the sweep's line while the document is not edited
    // Span of the edits the document is reporting, -1 when none.
    int editFrom = -1;
    int editEnd = -1;
};
