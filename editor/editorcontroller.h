#pragma once

#include "projectconfig.h"

#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QObject>
#include <QString>

class AsmCodeEditor;
class ProjectController;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class SettingsController;
class zuhost;
struct ProjectNode;

// Behaviour of the main window's editor tab widget: one tab per open file of
// the project's content store, each with its code editor, memo pane and
// highlighting and completion proxies.
class EditorController : public QObject
{
    Q_OBJECT

public:
    EditorController(QTabWidget *tabs, ProjectController *project, SettingsController *settings, zuhost *host,
                     QObject *parent = nullptr);

    void ouvrirIndex(const QModelIndex &index);
    void ouvrirFichier(const QString &storeId, const QString &name);
    void sauvegarderFichierCourant();
    bool sauvegarderTout();
    void fermerOnglet(int index);
    bool demanderSauvegarde(int index);
    bool demanderSauvegardeTout();

    void onFileRenamed(const QString &storeId, const QString &name);
    void fermerOngletsFichier(const QString &storeId);
    void fermerOngletsNoeud(ProjectNode *node);
    void supprimerContenusNoeud(ProjectNode *node);
    void preparerSuppressionNoeud(ProjectNode *node);

    ProjectNode *getCurrentRunNode();
    // The tab's text without its leading modified mark.
    QString cleanTabText(int index) const;

    void setMemoVisible(bool visible);
    void supprimerMemo();

    // Rewrites the selected lines of the current editor (all of it without a
    // selection) into tab columns, as one undo step.
    void formaterCode();

    bool rechercherSymbolePartout(const QString &symbolName);
    // Makes the tab of storeId current and puts its cursor at the start of
    // the 0-based text line (clamped to the document).
    void allerALaLigne(const QString &storeId, int line);

    // One object per editor tab, in tab order: the file, whether it is the
    // current tab, and the cursor and scroll positions of its editor and memo.
    QJsonArray saveTabsState() const;
    // Reopens the files listed, sets their positions and makes the last
    // active one current. Entries that name no file of the tree are skipped.
    void restoreTabsState(const QJsonArray &tabs);

    static constexpr QChar modifiedMark = QChar(0x2022);

signals:
    void requestShowSearchResults(const QString &symbolName, const QMap<QString, QList<int>> &results);
    void requestToggleFolder(const QModelIndex &index);
    void demandeSauvegardeSession();

private:
    int tabIndexOf(const QString &storeId) const;
    QList<ProjectNode *> filesOnlyBelow(ProjectNode *node) const;
    static void collectFileNodes(ProjectNode *node, const ProjectNode *skipped, QList<ProjectNode *> &files);
    static AsmCodeEditor *editorOf(QWidget *page);
    static QPlainTextEdit *memoOf(QWidget *page);
    QWidget *buildMemoPane(const QString &storeId, AsmCodeEditor *editor);
    void updateModifiedMark(AsmCodeEditor *editor, bool modified);
    void showEditorMenu(AsmCodeEditor *editor, const QPoint &pos);
    bool writeMemo(const QString &storeId, QPlainTextEdit *memo);

    QTabWidget *tabWidget;
    ProjectController *projectController;
    SettingsController *settingsController;
    zuhost *host;
};
