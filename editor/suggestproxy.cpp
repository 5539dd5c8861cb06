/*
 * Offers completions for the word left of the cursor in an assembly editor. setArch asks the
 * dispatcher for the architecture's words, and the reply fills the sorted list in
 * onInstructionsReceived. Each key press filters that list by the typed prefix and shows or hides
 * the popup; a chosen entry then replaces the prefix. While the list is empty, no popup opens.
 */
#include "suggestproxy.h"

#include "asmcodeeditor.h"
#include "plugindispatcher.h"
#include "pluginmessage.h"
#include "stylemanager.h"
#include "zuhost.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>

namespace {

// ASCII word characters plus '@', '.' and ':'.
const QRegularExpression &wordBeforeCursor()
{
    static const QRegularExpression pattern(QStringLiteral("([\\@\\w\\.\\:]+)$"));
    return pattern;
}

// Cutting the line at the cursor lets the pattern's `$` stand for the cursor: with "mov x0" and
// the cursor after "mo", the match is "mo".
QString lineBeforeCursor(const QTextCursor &cursor)
{
    return cursor.block().text().left(cursor.positionInBlock());
}

} // namespace

SuggestProxy::SuggestProxy(AsmCodeEditor *codeEditor, zuhost *pluginHost)
    : QObject(codeEditor), editor(codeEditor), host(pluginHost)
{
    model = new QStringListModel(this);
    completer = new QCompleter(model, editor);
    completer->setWidget(editor);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    QAbstractItemView *popup = completer->popup();
    popup->setObjectName(QStringLiteral("suggestMePopup"));
    StyleManager::applyStyleSheet(popup, QStringLiteral("dark_memory.qss"));
    StyleManager::applyFont(popup, StyleManager::MonoFamily, 12, StyleManager::Regular, QFont::StyleNormal, false);

    connect(completer, qOverload<const QString &>(&QCompleter::activated), this, &SuggestProxy::insertCompletion);
    connect(editor, &AsmCodeEditor::keyPressed, this, &SuggestProxy::onKeyPressed);
}

void SuggestProxy::setArch(ProjectConfig config)
{
    arch = config.arch;
    requestWords(arch);
}

void SuggestProxy::requestWords(const QString &a)
{
    if (!host || a.isEmpty())
        return;
    // An empty list does not count as loaded, so the same architecture can be asked for again
    // after a reply without words.
    if (a == lastArch && !words.isEmpty())
        return;
    if (!host->dispatcher)
        return;
    host->dispatcher->send(ServiceTag::suggest,
                           {{QStringLiteral("arch"), a}, {MessageKey::request, RequestName::runScript}}, this,
                           QStringLiteral("onInstructionsReceived"), QVariantMap());
    lastArch = a;
    // The reply has to come after send returns: a list filled during the call would be cleared
    // here.
    words.clear();
}

void SuggestProxy::onInstructionsReceived(QVariant payload, QVariant)
{
    const QVariant value = payload.toMap().value(MessageKey::payload);
    if (!value.isValid()) {
        words.clear();
        return;
    }
    words = value.toStringList();
    // A value that gives no strings as a string list is read again as a list of variants, each
    // turned into text.
    if (words.isEmpty()) {
        for (const QVariant &item : value.toList())
            words.append(item.toString());
    }
    std::sort(words.begin(), words.end());
}

QString SuggestProxy::currentWord() const
{
    const QRegularExpressionMatch match = wordBeforeCursor().match(lineBeforeCursor(editor->textCursor()));
    return match.hasMatch() ? match.captured(1) : QString();
}

// Works from the document's text, not from the event, so a typed character counts once the editor
// has inserted it. One character, as in "x", hides the popup; "x1" starts a search.
void SuggestProxy::onKeyPressed(QKeyEvent *)
{
    const QString prefix = currentWord();
    QAbstractItemView *popup = completer->popup();
    if (prefix.size() < 2) {
        popup->hide();
        return;
    }
    QStringList candidates;
    for (const QString &word : std::as_const(words)) {
        if (word.startsWith(prefix, Qt::CaseInsensitive)) {
            candidates.append(word);
            // The list is sorted, so the cut keeps the first matches in that order.
            if (candidates.size() == maxCandidates)
                break;
        }
    }
    if (candidates.isEmpty()) {
        popup->hide();
        return;
    }
    model->setStringList(candidates);
    // The completer filters the model by its own prefix, so a prefix left from an earlier word
    // would hide the new candidates.
    completer->setCompletionPrefix(prefix);
    QRect rect = editor->cursorRect();
    rect.setWidth(popup->sizeHintForColumn(0) + popup->verticalScrollBar()->sizeHint().width() + 10);
    completer->complete(rect);
}

void SuggestProxy::insertCompletion(const QString &completion)
{
    if (completion.isEmpty())
        return;
    QTextCursor cursor = editor->textCursor();
    const QRegularExpressionMatch match = wordBeforeCursor().match(lineBeforeCursor(cursor));
    // The match ends at the cursor, so going left by its length selects just the typed prefix:
    // "MO" is replaced whole by "mov", case included.
    if (match.hasMatch())
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(match.capturedLength(0)));
    else
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.insertText(completion);
    // textCursor() gave a copy; the editor's own cursor moves only when it is set back.
    editor->setTextCursor(cursor);
    editor->setFocus();
}
