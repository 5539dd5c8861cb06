#pragma once

#include "projectnode.h"

#include <QString>

// The node reached from `root` through the names of `path` ("src/lib/a.s"),
// `root` itself for ""; of siblings sharing a name the last one counts.
inline ProjectNode *nodeAtPath(ProjectNode *root, const QString &path)
{
    ProjectNode *node = root;
    if (path.isEmpty())
        return node;
    for (const QString &name : path.split('/')) {
        ProjectNode *next = nullptr;
        for (ProjectNode *child : node->children)
            if (child->name == name)
                next = child;
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}
