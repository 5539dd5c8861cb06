/*
 * Plays the application's part for the tree controller in tests. Data requests reach a real model
 * and store in a temporary folder, while requests meant for the editor, importer, exporter or
 * consoles are only appended to public lists or counted. A test sets servicesSucceed beforehand,
 * drives the controller, then compares those records. Deletion both records the node and removes
 * content from disk, so tests can check what is left with storeFiles() and memoFiles().
 */
#pragma once

#include "binaryfiledetails.h"
#include "projectmodel.h"
#include "projectstore.h"
#include "treeworkspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The open project of the tree tests: a real model and store in a
// temporary project folder; the editor and run controller are recorded.
class FakeWorkspace : public TreeWorkspace
{
public:
    // The .memo folder has to be made here because writeMemo() opens a file inside it and creates
    // no folders.
    FakeWorkspace() : store_(dir.path()) { QDir(dir.path()).mkpath(".memo"); }

    // The interface hands out mutable pointers from const methods; as model_ is a plain member, it
    // is const in here and the cast is needed.
    ProjectModel *model() const override { return const_cast<ProjectModel *>(&model_); }
    ProjectStore *store() const override { return const_cast<ProjectStore *>(&store_); }
    bool saveStore(const QString &message) override
    {
        savedWith << message;
        return true;
    }
    QString memoPath(const QString &storeId) const override
    {
        // Without the check an empty id would give the path ".memo/.txt", which looks like a real
        // memo.
        return storeId.isEmpty() ? QString() : dir.path() + "/.memo/" + storeId + ".txt";
    }
    bool importDirectory(const QString &source, const QModelIndex &parent, const QString &memoRoot) override
    {
        // The parent is kept by name, so a test can compare plain strings after the model has
        // changed.
        imports << QStringList{source, model_.nodeFromIndex(parent)->name, memoRoot};
        return servicesSucceed;
    }
    bool exportProject(const QString &target) override
    {
        exports << target;
        return servicesSucceed;
    }
    QString templatesFolderName() const override { return "templates"; }
    zuhost *host() const override { return pluginHost; }
    void showGeneralConsole() override { ++generalShown; }
    void openIndex(const QModelIndex &index) override { openedIndexes << model_.nodeFromIndex(index)->name; }
    void openFile(const QString &storeId, const QString &name) override { openedFiles << storeId + ":" + name; }
    // Like the editor: the store and memo files of every file under the node go.
    void prepareNodeDeletion(ProjectNode *node) override
    {
        // Only stored content goes here; the node itself stays in the model for the caller to
        // remove.
        deleted << node->name;
        removeContents(node);
    }
    void analysisFinished(const BinaryFileDetails &details) override { analyses << details; }

    // Writes a store file (and optionally a memo) for a file node.
    void write(ProjectNode *node, const QByteArray &content, const QString &extension = ".s")
    {
        // The path is built from the id and the given extension, but read() asks the store for it,
        // so the extension has to match the node's file name, as ".tpl" does for start.tpl.
        QFile f(store_.getStorePath() + "/" + node->storeId + extension);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    void writeMemo(ProjectNode *node, const QByteArray &memo)
    {
        QFile f(memoPath(node->storeId));
        f.open(QIODevice::WriteOnly);
        f.write(memo);
    }
    QByteArray read(const ProjectNode *node) const
    {
        QFile f(store_.getPhysicalPath(node->storeId));
        // The marker lets a test tell a file that is absent from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList storeFiles() const { return QDir(store_.getStorePath()).entryList(QDir::Files, QDir::Name); }
    QStringList memoFiles() const { return QDir(dir.path() + "/.memo").entryList(QDir::Files, QDir::Name); }

    // Declared before store_, so the folder exists when the store receives its path and is removed
    // only after the store is gone.
    QTemporaryDir dir;
    zuhost *pluginHost = nullptr;
    bool servicesSucceed = true;
    QStringList savedWith;
    QList<QStringList> imports;
    QStringList exports;
    int generalShown = 0;
    QStringList openedIndexes;
    QStringList openedFiles;
    QStringList deleted;
    QList<BinaryFileDetails> analyses;

private:
    void removeContents(ProjectNode *node)
    {
        // Content is removed for nodes of type File only; other nodes are just walked through to
        // reach their children.
        if (node->type == NodeType::File) {
            store_.removeFile(node->storeId);
            QFile::remove(memoPath(node->storeId));
        }
        for (ProjectNode *child : node->children)
            removeContents(child);
    }

    ProjectModel model_;
    ProjectStore store_;
};
