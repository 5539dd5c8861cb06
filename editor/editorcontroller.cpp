#include "editorcontroller.h"

#include "asmcodeeditor.h"
#include "asmformatter.h"

#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>

EditorController::EditorController(QTabWidget *tabs, ProjectController *project, SettingsController *settings,
                                   zuhost *pluginHost, QObject *parent)
    : QObject(parent)
    , tabWidget(tabs)
    , projectController(project)
    , settingsController(settings)
    , host(pluginHost)
{
}

AsmCodeEditor *EditorController::editorOf(QWidget *page)
{
    auto *splitter = qobject_cast<QSplitter *>(page);
    if (!splitter || splitter->count() < 1)
        return nullptr;
    return qobject_cast<AsmCodeEditor *>(splitter->widget(0));
}

int EditorController::tabIndexOf(const QString &storeId) const
{
    if (!tabWidget)
        return -1;
    for (int i = 0; i < tabWidget->count(); ++i) {
        QWidget *page = tabWidget->widget(i);
        if (page && page->property("storeId").toString() == storeId)
            return i;
    }
    return -1;
}

void EditorController::formaterCode()
{
    if (!tabWidget)
        return;
    auto *splitter = qobject_cast<QSplitter *>(tabWidget->currentWidget());
    auto *editor = splitter && splitter->count() > 0 ? qobject_cast<QPlainTextEdit *>(splitter->widget(0)) : nullptr;
    if (!editor)
        return;
    QTextCursor cursor = editor->textCursor();
    cursor.beginEditBlock();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::Document);
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    cursor.insertText(AsmFormatter::formatText(text));
    cursor.endEditBlock();
}

void EditorController::allerALaLigne(const QString &storeId, int line)
{
    const int index = tabIndexOf(storeId);
    if (index < 0)
        return;
    tabWidget->setCurrentIndex(index);
    AsmCodeEditor *editor = editorOf(tabWidget->widget(index));
    if (!editor)
        return;
    QTextDocument *doc = editor->document();
    // The file may have changed since the search: stay inside the document.
    QTextBlock block = doc->findBlockByNumber(qBound(0, line, doc->blockCount() - 1));
    QTextCursor cursor(block);
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
    editor->setFocus(Qt::OtherFocusReason);
}
