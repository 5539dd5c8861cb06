#pragma once

#include "highlightrule.h"
#include "projectconfig.h"

#include <QMap>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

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

    // Callback of the "highlight" request.
    Q_INVOKABLE void onInstructionsReceived(QVariant payload, QVariant context);

protected:
    void highlightBlock(const QString &text) override;

private:
    void initFormats();

    zuhost *host;
    QString arch;
    QString lastArch;
    QMap<int, QTextCharFormat> formats;
    QList<HighlightRule> rules;
};
