/*
 * Keeps the project tree in memory and presents it to Qt's views as a one-column model, with
 * icons, renaming, drag and drop, and JSON saving and loading. Each index carries a pointer to its
 * node; the root is not shown and is represented by the invalid index. Changes to the tree's shape
 * run between Qt's begin and end calls, so views stay in step, and a deleted node leaves its old
 * pointers and indexes unusable. New, renamed and dropped nodes get a name free in their folder
 * through generateUniqueName. A drag goes from mimeData, which names nodes by id, through
 * dropMimeData, which applies the folder rules, to moveDroppedNode. Loading replaces the whole
 * tree, repairs a bad root and collects the problems it met.
 */
#include "projectmodel.h"

#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QFont>
#include <QIcon>
#include <QJsonArray>
#include <QUuid>

#include "logmanager.h"
#include "projectlayout.h"
#include "projectstore.h"

namespace {

// These words go into the saved tree and nodeFromJson compares against the same ones, so changing
// one here alone would load old and new nodes as virtual.
QString typeWord(NodeType type)
{
    switch (type) {
    case NodeType::Folder:
        return QStringLiteral("folder");
    case NodeType::File:
        return QStringLiteral("file");
    default:
        return QStringLiteral("virtual");
    }
}

// Compares case exactly. data() lowers a file name before it asks for an icon, which is how
// "MAIN.ASM" gets the assembler icon in the tree.
bool endsWithAny(const QString &name, std::initializer_list<const char *> suffixes)
{
    for (const char *s : suffixes)
        if (name.endsWith(QLatin1String(s)))
            return true;
    return false;
}

// Recognises the root by its id, not by pointer, so it works without access to a model. The root
// itself has no parent and gives false.
bool isRootLevel(const ProjectNode *node)
{
    return node && node->parent && node->parent->id == ProjectLayout::rootId;
}

// Looks at the name alone and is case-sensitive. A caller must also test isRootLevel, since a
// folder named "src" deeper in the tree is an ordinary one.
bool isSystemFolderName(const QString &name)
{
    return name == ProjectLayout::srcFolder || name == ProjectLayout::headersFolder ||
           name == ProjectLayout::chronosFolder || name == ProjectLayout::buildFolder ||
           name == ProjectLayout::templatesFolder;
}

// Beyond this many the console would only be flooded; the rest is counted.
constexpr int maxReportedProblems = 20;

} // namespace

ProjectModel::ProjectModel(QObject *parent) : QAbstractItemModel(parent), root(newRoot())
{
    // Registered by name so that these types can travel through queued signals and be held in a
    // QVariant.
    qRegisterMetaType<NodeType>("NodeType");
    qRegisterMetaType<QList<ProjectNode *>>("QList<ProjectNode*>");
}

ProjectModel::~ProjectModel()
{
    delete root;
}

// The fixed id matters: isRootLevel, isChildOf and getBreadcrumbs recognise the root by it.
ProjectNode *ProjectModel::newRoot()
{
    auto *node = new ProjectNode;
    node->id = ProjectLayout::rootId;
    node->name = ProjectLayout::rootId;
    node->type = NodeType::Folder;
    return node;
}

QModelIndex ProjectModel::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex checks row and column against rowCount and columnCount, so negative and too large
    // positions end here.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    ProjectNode *parentNode = parent.isValid() ? static_cast<ProjectNode *>(parent.internalPointer()) : root;
    if (!parentNode || row >= parentNode->children.size())
        return QModelIndex();
    return createIndex(row, column, parentNode->children.at(row));
}

QModelIndex ProjectModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    auto *node = static_cast<ProjectNode *>(index.internalPointer());
    // A top-level node has the root as parent, and since the root is not shown its parent is
    // reported as the invalid index.
    if (!node || !node->parent || node->parent == root)
        return QModelIndex();
    // The row is the parent's own place among its siblings, not the row of the index passed in.
    return createIndex(node->parent->row(), 0, node->parent);
}

int ProjectModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention only column 0 has children. Without this a view could find the same
    // subtree again under another column.
    if (parent.column() > 0)
        return 0;
    ProjectNode *node = parent.isValid() ? static_cast<ProjectNode *>(parent.internalPointer()) : root;
    return node ? int(node->children.size()) : 0;
}

int ProjectModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// Special icons apply only directly under the root. The name is lowered first, so "SRC" there gets
// the source icon, while lib/src gets the plain folder icon.
QString ProjectModel::iconPathForFolder(const ProjectNode *folder)
{
    if (folder && isRootLevel(folder)) {
        const QString lower = folder->name.toLower();
        if (lower == ProjectLayout::srcFolder)
            return QStringLiteral(":/icons/ic_folder_src_zudex.svg");
        if (lower == ProjectLayout::headersFolder)
            return QStringLiteral(":/icons/ic_folder_include_zudex.svg");
        if (lower == ProjectLayout::buildFolder)
            return QStringLiteral(":/icons/ic_build.svg");
        if (lower == ProjectLayout::chronosFolder)
            return QStringLiteral(":/icons/ic_chronos.svg");
        if (lower == ProjectLayout::templatesFolder)
            return QStringLiteral(":/icons/ic_folder_code.svg");
    }
    return QStringLiteral(":/icons/ic_folder_zudex.svg");
}

QString ProjectModel::iconPathForFile(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral(":/icons/ic_file_text_zudex.svg");
    // Names without a dot are settled here: three known build file names count as configuration,
    // and others such as "app" as binaries.
    if (!name.contains('.')) {
        if (name == QLatin1String("makefile") || name == QLatin1String("autogen") || name == QLatin1String("configure"))
            return QStringLiteral(":/icons/ic_file_config_zudex.svg");
        return QStringLiteral(":/icons/ic_file_binary_zudex.svg");
    }
    if (endsWithAny(name, {".s", ".asm"}))
        return QStringLiteral(":/icons/ic_file_asm_zudex.svg");
    if (endsWithAny(name, {".o", ".so", ".dll", ".lib", ".exe", ".bin", ".a", ".dylib", ".com"}))
        return QStringLiteral(":/icons/ic_file_binary_zudex.svg");
    if (name.endsWith(QLatin1String(".ini")))
        return QStringLiteral(":/icons/ic_file_config_zudex.svg");
    if (endsWithAny(name, {".png", ".jpg", ".svg"}))
        return QStringLiteral(":/icons/ic_file_picture_zudex.svg");
    if (name.endsWith(QLatin1String(".zuprj")))
        return QStringLiteral(":/icons/ic_file_project_zudex.svg");
    // These three are found through the image loader's suffix search.
    if (name.endsWith(QLatin1String(".json")))
        return QStringLiteral(":/icons/ic_file_json_zudex");
    if (name.endsWith(QLatin1String(".js")))
        return QStringLiteral(":/icons/ic_file_javascript_zudex");
    if (name.endsWith(QLatin1String(".xml")))
        return QStringLiteral(":/icons/ic_file_xml_zudex");
    // Only the end of the name counts, so "libx.so.1" matches none of the lists above and gets the
    // text icon.
    return QStringLiteral(":/icons/ic_file_text_zudex.svg");
}

QVariant ProjectModel::getIconForFile(const QString &name)
{
    return QVariant::fromValue(QIcon(iconPathForFile(name)));
}

// Views ask for the decoration again at each repaint, so each path is turned into a QIcon once and
// then served from the cache.
QIcon ProjectModel::icon(const QString &path) const
{
    auto known = icons.constFind(path);
    if (known == icons.constEnd())
        known = icons.insert(path, QIcon(path));
    return *known;
}

QVariant ProjectModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    auto *node = static_cast<ProjectNode *>(index.internalPointer());
    if (!node)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return node->name;
    case Qt::DecorationRole:
        return QVariant::fromValue(
            icon(node->type == NodeType::Folder ? iconPathForFolder(node) : iconPathForFile(node->name.toLower())));
    case Qt::FontRole:
        if (node->type == NodeType::Virtual) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        // An empty answer lets the view fall back to its own font. The foreground role below works
        // the same way.
        return QVariant();
    case Qt::ForegroundRole:
        if (node->type == NodeType::Virtual)
            return QColor(128, 128, 128);
        return QVariant();
    default:
        return QVariant();
    }
}

// Blank names are refused. Others go through renameNode, which may add a number, so the stored
// name can differ from the typed one even though the result is true.
bool ProjectModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const QString name = value.toString().trimmed();
    if (name.isEmpty())
        return false;
    renameNode(index, name);
    return true;
}

QVariant ProjectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return tr("STORE");
        if (role == Qt::DecorationRole)
            return QVariant::fromValue(QIcon(QStringLiteral(":/icons/ic_memory.svg")));
        if (role == Qt::FontRole) {
            QFont font;
            font.setWeight(QFont::Bold);
            return font;
        }
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags ProjectModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the root, so a drop on the empty area of the view is accepted.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    auto *node = static_cast<ProjectNode *>(index.internalPointer());
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
    if (!node || node->type != NodeType::Folder)
        return base;
    // The history folder and everything inside it never receive drops.
    for (const ProjectNode *n = node; n; n = n->parent)
        if (isRootLevel(n) && n->name == ProjectLayout::chronosFolder)
            return base;
    return base | Qt::ItemIsDropEnabled;
}

const QString ProjectModel::nodeIdMimeType = QStringLiteral("application/x-quorlix-nodeid");

// The ids are joined with semicolons, as in "a1;b2", so an id must not contain one or it would
// come back as two.
QByteArray ProjectModel::encodeNodeIds(const QStringList &ids)
{
    return ids.join(QLatin1Char(';')).toUtf8();
}

QStringList ProjectModel::decodeNodeIds(const QByteArray &data)
{
    // Skipping empty parts makes an empty payload decode to an empty list instead of one empty id.
    return QString::fromUtf8(data).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QStringList ProjectModel::mimeTypes() const
{
    return {nodeIdMimeType};
}

// Ids are sent instead of pointers, so a drop into another model or after a reload cannot reach a
// wrong or deleted node. A null result means nothing can be dragged, and otherwise the caller owns
// the returned object.
QMimeData *ProjectModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    QList<ProjectNode *> dragged;
    for (const QModelIndex &index : indexes) {
        if (!index.isValid() || index.model() != this)
            continue;
        auto *node = static_cast<ProjectNode *>(index.internalPointer());
        if (!node || node == root || node->type == NodeType::Virtual)
            continue;
        dragged.append(node);
    }
    // A node travels with a dragged ancestor, so only the top-most ones are named.
    QStringList ids;
    for (ProjectNode *node : dragged) {
        bool underDragged = false;
        // Climbs towards the root looking for another dragged node. When folder A and its file A/x
        // are both selected, only A is named, and x keeps its place inside it.
        for (ProjectNode *p = node->parent; p && p != root && !underDragged; p = p->parent)
            underDragged = dragged.contains(p);
        if (!underDragged)
            ids.append(node->id);
    }
    if (ids.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setData(nodeIdMimeType, encodeNodeIds(ids));
    return mime;
}

Qt::DropActions ProjectModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

// Applies the rules for the whole drop, then moves the nodes one by one. A node that may not move
// is skipped and the others still go, so true means that at least one moved.
bool ProjectModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    if (!data || action != Qt::MoveAction || !data->hasFormat(nodeIdMimeType))
        return false;
    const QStringList ids = decodeNodeIds(data->data(nodeIdMimeType));

    ProjectNode *target = parent.isValid() && parent.model() == this && parent.internalPointer()
                              ? static_cast<ProjectNode *>(parent.internalPointer())
                              : root;
    // A drop on a file or virtual node goes to the folder that holds it.
    if (target->type != NodeType::Folder)
        target = target->parent ? target->parent : root;
    // Build outputs and the history are written by the system only.
    for (ProjectNode *n = target; n && n != root; n = n->parent)
        if (isRootLevel(n) && (n->name == ProjectLayout::buildFolder || n->name == ProjectLayout::chronosFolder))
            return false;

    bool moved = false;
    for (const QString &id : ids) {
        // Ids that this tree does not hold (another project, crafted data) are skipped.
        ProjectNode *node = findNodeById(id);
        // The root and nodes without a parent cannot be moved.
        if (!node || node == root || !node->parent)
            continue;
        // System folders must stay directly under the root, because other code finds them there by
        // name. A folder called "src" elsewhere may move.
        if (node->type == NodeType::Folder && isRootLevel(node) && isSystemFolderName(node->name))
            continue;
        // Moving a folder into itself or its own subtree would cut that branch off the root and
        // close it into a loop.
        if (target == node || isDescendant(target, node))
            continue;
        if (moveDroppedNode(node, target, row))
            moved = true;
    }
    // Sent once for the whole drop, after the last move, so a listener sees the finished tree.
    if (moved)
        emit itemsDropped();
    return moved;
}

bool ProjectModel::moveDroppedNode(ProjectNode *node, ProjectNode *target, int row)
{
    ProjectNode *from = node->parent;
    const int fromRow = node->row();
    const int count = int(target->children.size());
    // Qt passes row -1 for a drop directly on an item. That and a row past the end both mean
    // append.
    const int to = (row >= 0 && row <= count) ? row : count;
    // Checked before the clash rename, so a node that stays keeps its name.
    if (from == target && (to == fromRow || to == fromRow + 1))
        return false;
    // The node itself is excluded from the test, otherwise a move within its own folder would
    // clash with its own name and add a number.
    if (nameExists(target, node->name, node))
        node->name = generateUniqueName(target, node->name, node->type == NodeType::Folder, node);
    if (!beginMoveRows(indexFromNode(from), fromRow, fromRow, indexFromNode(target), to))
        return false;
    from->children.removeAt(fromRow);
    // The target row was counted while the node was still in the list. Moving a from row 0 to 2 in
    // [a, b, c] leaves [b, c] after the removal, so it goes in at 1 and gives [b, a, c]. A move to
    // another folder needs no correction.
    target->children.insert(from == target && to > fromRow ? to - 1 : to, node);
    node->parent = target;
    endMoveRows();
    // Sent for each moved file, whether or not the clash rule changed its name.
    if (node->type == NodeType::File)
        emit fileRenamed(node->storeId, node->name);
    return true;
}

ProjectNode *ProjectModel::getRoot() const
{
    return root;
}

// Searches depth first, starting with the given node itself, or with the root when from is null.
// If two nodes share an id, the first in tree order is returned.
ProjectNode *ProjectModel::findNodeById(const QString &id, ProjectNode *from) const
{
    ProjectNode *start = from ? from : root;
    if (!start)
        return nullptr;
    if (start->id == id)
        return start;
    for (ProjectNode *child : start->children)
        if (ProjectNode *hit = findNodeById(id, child))
            return hit;
    return nullptr;
}

ProjectNode *ProjectModel::getNode(const QString &id) const
{
    return findNodeById(id, root);
}

// Only file nodes can match; the search still goes through the children of other nodes. An empty
// storeId finds the first file that has none.
ProjectNode *ProjectModel::findNodeByStoreId(const QString &storeId, ProjectNode *from) const
{
    ProjectNode *start = from ? from : root;
    if (!start)
        return nullptr;
    if (start->type == NodeType::File && start->storeId == storeId)
        return start;
    for (ProjectNode *child : start->children)
        if (ProjectNode *hit = findNodeByStoreId(storeId, child))
            return hit;
    return nullptr;
}

// Looks through a folder's direct children before going deeper, then finishes one subfolder before
// the next. Under src, a/x/main.s is therefore found before b/main.s, although it lies deeper.
ProjectNode *ProjectModel::findChild(const QString &name, NodeType type, ProjectNode *parent, bool recursive) const
{
    ProjectNode *folder = parent ? parent : root;
    if (!folder)
        return nullptr;
    for (ProjectNode *child : folder->children)
        if (child->name == name && child->type == type)
            return child;
    if (recursive)
        for (ProjectNode *child : folder->children)
            if (child->type == NodeType::Folder)
                if (ProjectNode *hit = findChild(name, type, child, true))
                    return hit;
    return nullptr;
}

// Unlike findChild, a null parent gives null here and does not fall back to the root, and only
// direct children are considered.
ProjectNode *ProjectModel::findFolderChild(ProjectNode *parent, const QString &name) const
{
    if (!parent)
        return nullptr;
    for (ProjectNode *child : parent->children)
        if (child->type == NodeType::Folder && child->name == name)
            return child;
    return nullptr;
}

// True at any depth below the folder, but not for the folder itself. Unknown ids give false.
bool ProjectModel::isChildOf(const QString &nodeId, const QString &folderId) const
{
    ProjectNode *folder = findNodeById(folderId);
    ProjectNode *node = findNodeById(nodeId);
    if (!folder || !node || folder->type != NodeType::Folder)
        return false;
    for (ProjectNode *p = node->parent; p; p = p->parent) {
        // Tested before the root check below, so the root can be asked about as a folder too.
        if (p == folder) {
            qDebug().noquote() << "Folder found " + folder->name;
            return true;
        }
        if (p->id == ProjectLayout::rootId)
            return false;
    }
    return false;
}

// A node is not its own descendant, which is why dropMimeData compares the two nodes separately.
bool ProjectModel::isDescendant(ProjectNode *node, ProjectNode *ancestor) const
{
    if (!node || !ancestor)
        return false;
    for (ProjectNode *p = node->parent; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

// The name passed in is trimmed before the comparison, which is case-sensitive: "Main.s" and
// "main.s" can stand side by side. Folders and files share one set of names.
bool ProjectModel::nameExists(ProjectNode *folder, const QString &name, ProjectNode *excluded) const
{
    if (!folder || folder->type != NodeType::Folder)
        return false;
    const QString trimmed = name.trimmed();
    for (ProjectNode *child : folder->children)
        if (child != excluded && child->name == trimmed)
            return true;
    return false;
}

// Lets the add methods accept the current selection as it is: a selected file means the folder
// around it, and no selection means the root.
ProjectNode *ProjectModel::getTargetFolder(const QModelIndex &index) const
{
    if (!index.isValid())
        return root;
    auto *node = static_cast<ProjectNode *>(index.internalPointer());
    if (!node)
        return root;
    if (node->type == NodeType::Folder)
        return node;
    return node->parent ? node->parent : root;
}

// Climbs from the node and puts each name in front, so a.s in src/lib gives src, lib, a.s. The
// root is left out, and an unknown id gives an empty list.
QStringList ProjectModel::getBreadcrumbs(const QString &id) const
{
    QStringList names;
    for (ProjectNode *n = findNodeById(id); n; n = n->parent)
        if (n->id != ProjectLayout::rootId)
            names.prepend(n->name);
    return names;
}

// The first number counts files and virtual nodes, the second folders; the starting node is not
// counted. A src folder holding a.s and a folder lib with b.s gives (2, 1).
QPair<int, int> ProjectModel::countItems(ProjectNode *start) const
{
    QPair<int, int> counts(0, 0);
    ProjectNode *from = start ? start : root;
    if (!from)
        return counts;
    for (ProjectNode *child : from->children) {
        if (child->type == NodeType::Folder) {
            ++counts.second;
            const QPair<int, int> below = countItems(child);
            counts.first += below.first;
            counts.second += below.second;
        } else {
            ++counts.first;
        }
    }
    return counts;
}

// Pass only indexes of this model: the pointer is cast without comparing models. An invalid index
// gives the root, the reverse of indexFromNode.
ProjectNode *ProjectModel::nodeFromIndex(const QModelIndex &index) const
{
    if (index.row() >= 0 && index.column() >= 0 && index.model() && index.internalPointer())
        return static_cast<ProjectNode *>(index.internalPointer());
    return root;
}

// The row is worked out at the time of the call, so an index should be fetched again after rows
// were added, moved or removed.
QModelIndex ProjectModel::indexFromNode(ProjectNode *node) const
{
    if (!node || node == root || !node->parent)
        return QModelIndex();
    return createIndex(node->row(), 0, node);
}

// Walks the subfolders in tree order and ignores case on both sides. Virtual nodes are passed
// over, since they are not stored files.
QList<ProjectNode *> ProjectModel::collectFiles(ProjectNode *folder, const QStringList &suffixes) const
{
    QList<ProjectNode *> files;
    if (!folder)
        return files;
    for (ProjectNode *child : folder->children) {
        if (child->type == NodeType::Folder) {
            files += collectFiles(child, suffixes);
        } else if (child->type == NodeType::File) {
            const QString lower = child->name.toLower();
            for (const QString &suffix : suffixes)
                if (lower.endsWith(suffix.toLower())) {
                    files.append(child);
                    // Stops at the first match, so a file that fits two suffixes is listed once.
                    break;
                }
        }
    }
    return files;
}

// Takes only the "src" folder directly under the root, with its subfolders. Sources kept elsewhere
// in the tree are not returned, and without that folder the list is empty.
QList<ProjectNode *> ProjectModel::getAsmSourceFiles() const
{
    if (!root)
        return {};
    ProjectNode *src = findFolderChild(root, QString(ProjectLayout::srcFolder));
    if (!src)
        return {};
    return collectFiles(src, {QStringLiteral(".s"), QStringLiteral(".asm")});
}

// The common last step of the add methods. The node must be complete before it comes here, because
// views may read it as soon as endInsertRows runs. From then on it belongs to the tree.
QModelIndex ProjectModel::insertNode(ProjectNode *folder, ProjectNode *node)
{
    const int row = int(folder->children.size());
    beginInsertRows(indexFromNode(folder), row, row);
    node->parent = folder;
    folder->children.append(node);
    endInsertRows();
    return createIndex(row, 0, node);
}

QModelIndex ProjectModel::addFolder(const QModelIndex &parent, const QString &name)
{
    ProjectNode *folder = getTargetFolder(parent);
    auto *node = new ProjectNode;
    node->id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The name can come out numbered, so a caller that needs the real one should read it from the
    // returned node.
    node->name = generateUniqueName(folder, name, true);
    node->type = NodeType::Folder;
    return insertNode(folder, node);
}

QModelIndex ProjectModel::addFile(const QModelIndex &parent, const QString &name)
{
    ProjectNode *folder = getTargetFolder(parent);
    auto *node = new ProjectNode;
    node->id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    node->name = generateUniqueName(folder, name, false);
    node->type = NodeType::File;
    // The store key starts out equal to the node id and does not depend on the name, so a rename
    // leaves the link to the content intact. Only the node is made here, not its content.
    node->storeId = node->id;
    return insertNode(folder, node);
}

// The id comes from the caller and is not checked for duplicates; lookups by id return only the
// first match. A parent that is not a folder is replaced by the one holding it.
ProjectNode *ProjectModel::addVirtualNode(ProjectNode *parent, const QString &name, const QString &id)
{
    if (!parent)
        return nullptr;
    ProjectNode *folder = parent->type == NodeType::Folder ? parent : (parent->parent ? parent->parent : root);
    auto *node = new ProjectNode;
    node->id = id;
    node->name = generateUniqueName(folder, name, false);
    node->type = NodeType::Virtual;
    insertNode(folder, node);
    return node;
}

// Removes only direct children of the folder; virtual nodes in its subfolders stay.
void ProjectModel::clearVirtualNodes(ProjectNode *folder)
{
    if (!folder || folder->children.isEmpty())
        return;
    const QModelIndex folderIndex = indexFromNode(folder);
    // Runs from the last row to the first, because removing a row shifts those after it. Going
    // upwards, removing row 1 would move row 2 to 1 and the loop would skip it.
    for (int row = int(folder->children.size()) - 1; row >= 0; --row) {
        ProjectNode *child = folder->children.at(row);
        if (child->type != NodeType::Virtual)
            continue;
        beginRemoveRows(folderIndex, row, row);
        folder->children.removeAt(row);
        endRemoveRows();
        // Deleted only after endRemoveRows, so the node still exists while views react to the
        // removal.
        delete child;
    }
}

void ProjectModel::removeNode(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    auto *node = static_cast<ProjectNode *>(index.internalPointer());
    // The root has no parent and is therefore not removed.
    if (!node || !node->parent)
        return;
    const int row = node->row();
    beginRemoveRows(parent(index), row, row);
    node->parent->children.removeAt(row);
    endRemoveRows();
    // Pointers and indexes to this node are unusable from here on, the index passed in included.
    delete node;
}

// Reorders a node within its own folder. newRow is the place it should have afterwards; the
// current place and rows outside the list are ignored.
void ProjectModel::moveNode(ProjectNode *node, int newRow)
{
    if (!node || !node->parent)
        return;
    const int current = node->row();
    if (newRow == current || newRow < 0 || newRow >= node->parent->children.size())
        return;
    const QModelIndex parentIndex = indexFromNode(node->parent);
    // Qt counts the destination before the node is taken out, while newRow is the final place.
    // Moving row 1 to 2 therefore announces 3, and moving row 2 to 1 announces 1.
    const int destination = newRow > current ? newRow + 1 : newRow;
    if (!beginMoveRows(parentIndex, current, current, parentIndex, destination))
        return;
    node->parent->children.move(current, newRow);
    endMoveRows();
}

void ProjectModel::renameNode(const QModelIndex &index, const QString &newName)
{
    if (!index.isValid())
        return;
    auto *node = static_cast<ProjectNode *>(index.internalPointer());
    if (!node)
        return;
    // Excluding the node lets it keep its present name without gaining a number. The name is not
    // trimmed here; setData does that before calling.
    node->name = generateUniqueName(node->parent, newName, node->type == NodeType::Folder, node);
    if (node->type == NodeType::Folder || node->type == NodeType::File)
        emit fileRenamed(node->id, node->name);
    emit dataChanged(index, index, {Qt::DisplayRole});
}

// Tries the name as it is, then numbers it until it is free. For a file the number goes before the
// last dot, so main.s becomes main_01.s and a.tar.gz becomes a.tar_01.gz. For a folder it goes at
// the end, so v1.2 becomes v1.2_01.
QString ProjectModel::generateUniqueName(ProjectNode *folder, const QString &name, bool isFolder,
                                         ProjectNode *excluded) const
{
    // Without a folder there are no siblings to clash with, so the name is returned unchanged.
    if (!folder || folder->type != NodeType::Folder)
        return name;
    auto taken = [&](const QString &candidate) {
        const QString t = candidate.trimmed();
        for (ProjectNode *child : folder->children)
            if (child != excluded && child->name == t)
                return true;
        return false;
    };
    if (!taken(name))
        return name;
    QString base = name;
    QString suffix;
    const int dot = name.lastIndexOf('.');
    if (!isFolder && dot >= 0) {
        base = name.left(dot);
        suffix = name.mid(dot);
    }
    for (int n = 1;; ++n) {
        // The number has at least two digits and simply grows wider after 99, so the loop does not
        // run out of candidates there.
        const QString candidate = QStringLiteral("%1_%2%3").arg(base).arg(n, 2, 10, QChar('0')).arg(suffix);
        if (!taken(candidate))
            return candidate;
    }
}

QJsonObject ProjectModel::toJson() const
{
    QJsonObject json;
    // fromJson does not look at this number, so raising it alone does not change how a tree is
    // read.
    json.insert(QStringLiteral("version"), 1);
    json.insert(QStringLiteral("root"), nodeToJson(root));
    return json;
}

// Works down through the children, virtual nodes included, so these are saved with the tree. A
// null node gives an empty object.
QJsonObject ProjectModel::nodeToJson(ProjectNode *node) const
{
    QJsonObject json;
    if (!node)
        return json;
    json.insert(QStringLiteral("id"), node->id);
    json.insert(QStringLiteral("name"), node->name);
    json.insert(QStringLiteral("type"), typeWord(node->type));
    // Store key and memo settings are written only for files. For other nodes the keys are absent,
    // and reading leaves the memo defaults alone.
    if (node->type == NodeType::File) {
        json.insert(QStringLiteral("storeId"), node->storeId);
        json.insert(QStringLiteral("memoWidth"), node->memoWidth);
        json.insert(QStringLiteral("memoVisible"), node->memoVisible);
    }
    QJsonArray children;
    for (ProjectNode *child : node->children)
        children.append(nodeToJson(child));
    json.insert(QStringLiteral("children"), children);
    return json;
}

void ProjectModel::note(const QString &problem)
{
    problems.append(problem);
}

// Replaces the whole tree, and the model has a valid root again by the time the reset ends. Node
// pointers taken before the call must not be used afterwards.
void ProjectModel::fromJson(const QJsonObject &json)
{
    // Must come before the old tree is deleted, so that views drop their indexes instead of
    // following them into freed nodes.
    beginResetModel();
    delete root;
    root = nullptr;
    problems.clear();

    const QJsonValue rootValue = json.value(QStringLiteral("root"));
    if (!rootValue.isObject()) {
        // Without a usable root the tree starts empty instead of turning
        // into a nameless virtual node that every later save would keep.
        note(tr("Arbre du projet : racine absente ou invalide, une racine vide est utilisée."));
        root = newRoot();
    } else {
        root = nodeFromJson(rootValue.toObject(), nullptr);
        // Other methods recognise the root by its id and add only to folders, so both are forced
        // here. The children that were read are kept.
        if (root->id != ProjectLayout::rootId || root->type != NodeType::Folder) {
            note(tr("Arbre du projet : la racine (identifiant ou type) a été réparée."));
            root->id = ProjectLayout::rootId;
            root->type = NodeType::Folder;
            root->storeId.clear();
            if (root->name.isEmpty())
                root->name = ProjectLayout::rootId;
        }
    }
    endResetModel();

    for (int i = 0; i < problems.size() && i < maxReportedProblems; ++i)
        LogManager::instance()->log(LogChannel::General, LogLevel::WRN, problems.at(i));
    // With 25 problems, 20 are logged and this line reports the other 5. The list itself is not
    // shortened, and loadProblems returns it in full.
    if (problems.size() > maxReportedProblems)
        LogManager::instance()->log(
            LogChannel::General, LogLevel::WRN,
            tr("Arbre du projet : %1 autres problèmes non affichés.").arg(problems.size() - maxReportedProblems));
}

// Builds a node and then its children, and does not return null: missing texts stay empty and
// faults are noted instead of ending the load. It sends no row signals, so it must run inside the
// reset that fromJson opens.
ProjectNode *ProjectModel::nodeFromJson(const QJsonObject &json, ProjectNode *parent)
{
    auto *node = new ProjectNode;
    node->parent = parent;
    node->id = json.value(QStringLiteral("id")).toString();
    node->name = json.value(QStringLiteral("name")).toString();
    node->storeId = json.value(QStringLiteral("storeId")).toString();

    const QJsonValue type = json.value(QStringLiteral("type"));
    const QString word = type.toString();
    if (word == QLatin1String("folder")) {
        node->type = NodeType::Folder;
    } else if (word == QLatin1String("file")) {
        node->type = NodeType::File;
    } else {
        node->type = NodeType::Virtual;
        // A root of unknown type is not noted here, because fromJson repairs and reports it.
        if (word != QLatin1String("virtual") && parent)
            note(tr("Arbre du projet : type inconnu pour « %1 », chargé comme entrée virtuelle.").arg(node->name));
    }

    if (json.contains(QStringLiteral("memoWidth"))) {
        const double width = json.value(QStringLiteral("memoWidth")).toDouble();
        // Range first: converting a value beyond int is undefined.
        node->memoWidth = (width >= INT_MIN && width <= INT_MAX && width == double(int(width))) ? int(width) : 0;
    }
    if (json.contains(QStringLiteral("memoVisible")))
        node->memoVisible = json.value(QStringLiteral("memoVisible")).toBool(false);

    // A missing or refused store id is only noted. The file stays in the tree with the id as read,
    // so code using it must be ready for an invalid one.
    if (node->type == NodeType::File && node->storeId.isEmpty())
        note(tr("Arbre du projet : le fichier « %1 » n'a pas d'identifiant de stockage.").arg(node->name));
    else if (node->type == NodeType::File && !ProjectStore::isValidStoreId(node->storeId))
        note(tr("Arbre du projet : identifiant de stockage refusé pour « %1 » (%2).").arg(node->name, node->storeId));

    const QJsonValue children = json.value(QStringLiteral("children"));
    if (!children.isUndefined() && !children.isArray())
        note(tr("Arbre du projet : les enfants de « %1 » ne forment pas une liste.").arg(node->name));
    // A missing or wrongly typed value gives an empty array here, so the node simply has no
    // children.
    const QJsonArray array = children.toArray();
    for (const QJsonValue &child : array) {
        if (!child.isObject())
            note(tr("Arbre du projet : un enfant de « %1 » n'est pas un nœud.").arg(node->name));
        node->children.append(nodeFromJson(child.toObject(), node));
    }
    return node;
}

// Holds the notes of the latest load only, since fromJson clears the list first. It is empty when
// that load met no problem or none has run yet.
QStringList ProjectModel::loadProblems() const
{
    return problems;
}
