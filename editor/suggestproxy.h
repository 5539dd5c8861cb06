#pragma once

#include "projectconfig.h"

#include <QObject>
#include <QStringList>

class AsmCodeEditor;
class QCompleter;
class QKeyEvent;
class QStringListModel;
class zuhost;

// Completion popup of one code editor, fed with the words the completion
// plug-in gives for the project's architecture.
class SuggestProxy : public QObject
{
    Q_OBJECT

public:
    SuggestProxy(AsmCodeEditor *editor, zuhost *host);

    void setArch(ProjectConfig config);
    void requestWords(const QString &arch);
    QString currentWord() const;

    // Callback of the "suggest" request.
    Q_INVOKABLE void onInstructionsReceived(QVariant payload, QVariant context);

    static constexpr int maxCandidates = 21;

private slots:
    void onKeyPressed(QKeyEvent *e);
    void insertCompletion(const QString &completion);

private:
    AsmCodeEditor *editor;
    QCompleter *completer;
    QStringListModel *model;
    QStringList words;
    zuhost *host;
    QString lastArch;
    QString arch;
};
