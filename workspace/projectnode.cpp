/*
 * Frees a node's subtree with it and finds its row by searching the parent's list.
 */
#include "projectnode.h"

ProjectNode::~ProjectNode()
{
    qDeleteAll(children);
}

int ProjectNode::row() const
{
    return parent ? int(parent->children.indexOf(const_cast<ProjectNode *>(this))) : -1;
}
