#pragma once

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QObject>
#include <QString>

class AsmCodeEditor;
class ProjectController;
class QSplitter;
class QTabWidget;
class SettingsController;
class zuhost;

// Behaviour of the main window's editor tab widget: one tab per open file of
// the project's content store.
class EditorController : public QObject
{
    Q_OBJECT

public:
    EditorController(QTabWidget *tabs, ProjectController *project, SettingsController *settings, zuhost *host,
                     QObject *parent = nullptr);

    // Rewrites the selected lines of the current editor (all of it without a
    // selection) into tab columns, as one undo step.
    void formaterCode();

    // Makes the tab of storeId current and puts its cursor at the start of
    // the 0-based text line (clamped to the document).
    void allerALaLigne(const QString &storeId, int line);

signals:
    void requestShowSearchResults(const QString &symbolName, const QMap<QString, QList<int>> &results);
    void requestToggleFolder(const QModelIndex &index);
    void demandeSauvegardeSession();

private:
    int tabIndexOf(const QString &storeId) const;
    static AsmCodeEditor *editorOf(QWidget *page);

    QTabWidget *tabWidget;
    ProjectController *projectController;
    SettingsController *settingsController;
    zuhost *host;
};
