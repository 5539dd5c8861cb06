#include "syntaxproxy.h"

#include "plugindispatcher.h"
#include "pluginmessage.h"
#include "zuhost.h"

#include <QColor>
#include <vector>

SyntaxProxy::SyntaxProxy(QTextDocument *document, zuhost *pluginHost) : QSyntaxHighlighter(document), host(pluginHost)
{
    registerHighlightRuleTypes();
    initFormats();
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
    rehighlight();
}

void SyntaxProxy::highlightBlock(const QString &text)
{
    if (text.isEmpty() || rules.isEmpty())
        return;
    const int length = int(text.size());
    std::vector<unsigned char> claimed(size_t(length), 0);
    for (const HighlightRule &rule : std::as_const(rules)) {
        QRegularExpressionMatchIterator it = rule.pattern.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const int start = int(match.capturedStart());
            const int len = int(match.capturedLength());
            if (start < 0 || start >= length || len <= 0 || claimed[size_t(start)])
                continue;
            setFormat(start, len, formats.value(rule.format));
            for (int i = start; i < qMin(length, start + len); ++i)
                claimed[size_t(i)] = 1;
        }
    }
}
