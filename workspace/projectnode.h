#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// Kind of a tree node; the tree file writes "folder", "file" and "virtual".
enum class NodeType : int
{
    Folder = 0,
    File = 1,
    Virtual = 2
};

Q_DECLARE_METATYPE(NodeType)

// One node of the project tree. A node owns its children; everybody else
// holds plain pointers.
struct ProjectNode
{
    QString id;
    QString name;
    NodeType type = NodeType::Folder;
    QString storeId;
    int memoWidth = 300;
    bool memoVisible = false;
    ProjectNode *parent = nullptr;
    QList<ProjectNode *> children;

    ProjectNode() = default;
    ProjectNode(const ProjectNode &) = delete;
    ProjectNode &operator=(const ProjectNode &) = delete;
    ~ProjectNode();

    // Position among the parent's children, -1 without parent.
    int row() const;
};

Q_DECLARE_METATYPE(ProjectNode *)
