/*
 * Drives drag and drop in the project tree model without a view, calling mimeData and dropMimeData
 * directly. Most tests build a fresh Tree, look nodes up by path, wrap their ids in a QMimeData
 * and drop it on a target index. They then check the return value, the emitted signals and where
 * the nodes ended up, found by climbing parent pointers. Node pointers are taken before the drop
 * and read after it, so the tests rely on a move keeping the same node object. Refused drops must
 * leave the tree as it was.
 */
#include "nodepath.h"
#include "projectmodel.h"
#include "projectstore.h"
#include "testenv.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>

#include <memory>

namespace {

// root: src{main.s, util.s}, headers, build{out.o (virtual), obj{}}, chronos{snap{}},
//       templates, lib{inner{deep.s}, a.s, b.s}, other{main.s}, notes.txt, Src{}
struct Tree
{
    ProjectModel model;
    // Declared after model because members are destroyed in reverse order: the tester holds a
    // pointer to the model and has to go first.
    std::unique_ptr<QAbstractItemModelTester> tester;

    Tree()
    {
        // Attached while the model is still empty, so the insertions below are checked as well as
        // the moves made later by the tests. In QtTest mode a broken model rule is reported as a
        // failure of the running test.
        tester =
            std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex src = model.addFolder({}, "src");
        model.addFile(src, "main.s");
        model.addFile(src, "util.s");
        model.addFolder({}, "headers");
        const QModelIndex build = model.addFolder({}, "build");
        model.addVirtualNode(model.nodeFromIndex(build), "out.o", "/tmp/out.o");
        model.addFolder(build, "obj");
        const QModelIndex chronos = model.addFolder({}, "chronos");
        model.addFolder(chronos, "snap");
        model.addFolder({}, "templates");
        const QModelIndex lib = model.addFolder({}, "lib");
        const QModelIndex inner = model.addFolder(lib, "inner");
        model.addFile(inner, "deep.s");
        model.addFile(lib, "a.s");
        model.addFile(lib, "b.s");
        const QModelIndex other = model.addFolder({}, "other");
        model.addFile(other, "main.s");
        model.addFile({}, "notes.txt");
        model.addFolder({}, "Src");
    }

    // A node by its names from the root, "" for the root.
    ProjectNode *at(const QString &path) const { return nodeAtPath(model.getRoot(), path); }

    // Climbs from the node to the root, prepending each name, so deep.s gives "lib/inner/deep.s"
    // and the root itself gives "". The walk uses the parent pointers alone, which makes it an
    // independent check that a drop relinked the node.
    QString pathOf(const ProjectNode *node) const
    {
        QStringList names;
        for (; node && node != model.getRoot(); node = node->parent)
            names.prepend(node->name);
        return names.join('/');
    }

    QModelIndex indexOf(const QString &path) const { return model.indexFromNode(at(path)); }
};

// Builds the payload by hand instead of through mimeData, so a test can also drop ids that a real
// drag would leave out or that belong to no node. The caller owns the result.
QMimeData *idsData(const QStringList &ids)
{
    auto *data = new QMimeData;
    data->setData(ProjectModel::nodeIdMimeType, ProjectModel::encodeNodeIds(ids));
    return data;
}

// Lists direct children in row order, so comparing the list checks both membership and position.
QStringList names(const ProjectNode *folder)
{
    QStringList list;
    for (const ProjectNode *c : folder->children)
        list << c->name;
    return list;
}

} // namespace

class TestTreeDragDrop : public QObject
{
    Q_OBJECT

private slots:
    void typeAndActions()
    {
        ProjectModel model;
        QCOMPARE(model.mimeTypes(), QStringList{"application/x-quorlix-nodeid"});
        QCOMPARE(model.supportedDropActions(), Qt::DropActions(Qt::MoveAction));
        QCOMPARE(ProjectModel::encodeNodeIds({"a", "b"}), QByteArray("a;b"));
        // Empty pieces are discarded on decoding: splitting ";a;;b;" gives "", "a", "", "b", ""
        // and just "a" and "b" remain.
        QCOMPARE(ProjectModel::decodeNodeIds(";a;;b;"), (QStringList{"a", "b"}));
    }

    // QtTest runs the slot of the same name without _data once for each row added here.
    void dragData_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("carried"); // empty: no drag data at all

        QTest::newRow("nothing") << QStringList{} << QStringList{};
        QTest::newRow("virtual only") << QStringList{"build/out.o"} << QStringList{};
        // Moving lib takes its contents along, so a.s must not be listed a second time; otherwise
        // the drop would pull it out of the folder it travels in.
        QTest::newRow("folder and a file inside") << QStringList{"lib", "lib/a.s"} << QStringList{"lib"};
        // The descendant comes first in the selection and is two levels down. The filter therefore
        // has to look at the whole selection and at all ancestors, not just at the direct parent
        // or at entries already accepted.
        QTest::newRow("file deep inside a selected folder")
            << QStringList{"lib/inner/deep.s", "lib"} << QStringList{"lib"};
        QTest::newRow("virtual left out of a mix")
            << QStringList{"build/out.o", "notes.txt"} << QStringList{"notes.txt"};
        QTest::newRow("siblings in selection order")
            << QStringList{"lib/b.s", "lib/a.s"} << QStringList{"lib/b.s", "lib/a.s"};
    }

    void dragData()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, carried);
        Tree tree;
        QModelIndexList indexes;
        for (const QString &path : selected)
            indexes << tree.indexOf(path);
        std::unique_ptr<QMimeData> data(tree.model.mimeData(indexes));
        // With nothing to carry, the model returns a null pointer rather than an empty payload;
        // Qt's item views start no drag when they get null.
        if (carried.isEmpty()) {
            QVERIFY(!data);
            return;
        }
        QVERIFY(data);
        QStringList ids;
        for (const QString &path : carried)
            ids << tree.at(path)->id;
        QCOMPARE(data->data(ProjectModel::nodeIdMimeType), ids.join(';').toUtf8());
    }

    void drop_data()
    {
        QTest::addColumn<QStringList>("dragged");
        QTest::addColumn<QString>("target"); // "" is the empty area of the view
        // Follows Qt's convention: -1 means the drop landed on the target itself, any other value
        // is the row to insert before.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("after"); // where each dragged node is afterwards

        QTest::newRow("file onto folder appends")
            << QStringList{"src/util.s"} << "lib" << -1 << true << QStringList{"lib/util.s"};
        QTest::newRow("file onto file goes to its folder")
            << QStringList{"notes.txt"} << "lib/a.s" << -1 << true << QStringList{"lib/notes.txt"};
        QTest::newRow("empty area goes to the root")
            << QStringList{"lib/a.s"} << "" << -1 << true << QStringList{"a.s"};
        // One moved node is enough for a true result: src is refused and stays at the root, while
        // notes.txt still goes to lib.
        QTest::newRow("system folder stays, the other moves")
            << QStringList{"src", "notes.txt"} << "lib" << -1 << true << QStringList{"src", "lib/notes.txt"};
        QTest::newRow("system folder alone")
            << QStringList{"headers"} << "lib" << -1 << false << QStringList{"headers"};
        QTest::newRow("folder named Src is not protected")
            << QStringList{"Src"} << "lib" << -1 << true << QStringList{"lib/Src"};
        QTest::newRow("into build") << QStringList{"notes.txt"} << "build" << -1 << false << QStringList{"notes.txt"};
        // The ban covers folders below build, and it holds for a drop at a row as well as for one
        // onto the item.
        QTest::newRow("into a folder inside build")
            << QStringList{"notes.txt"} << "build/obj" << 0 << false << QStringList{"notes.txt"};
        QTest::newRow("into a folder inside chronos")
            << QStringList{"notes.txt"} << "chronos/snap" << -1 << false << QStringList{"notes.txt"};
        QTest::newRow("folder onto itself") << QStringList{"lib"} << "lib" << -1 << false << QStringList{"lib"};
        QTest::newRow("folder into its own subfolder")
            << QStringList{"lib"} << "lib/inner" << -1 << false << QStringList{"lib"};
        // A file target stands for its folder, here lib/inner, which lies inside the dragged lib.
        // Carrying this out would hang lib below itself and cut it off from the root.
        QTest::newRow("folder onto a file of its subfolder")
            << QStringList{"lib"} << "lib/inner/deep.s" << -1 << false << QStringList{"lib"};
        QTest::newRow("folder into another folder")
            << QStringList{"lib"} << "other" << -1 << true << QStringList{"other/lib"};
        // lib holds inner, a.s, b.s, so a.s is at row 1. Inserting before row 1 or before row 2
        // leaves it where it is, and both count as nothing moved.
        QTest::newRow("just above itself") << QStringList{"lib/a.s"} << "lib" << 1 << false << QStringList{"lib/a.s"};
        QTest::newRow("just below itself") << QStringList{"lib/a.s"} << "lib" << 2 << false << QStringList{"lib/a.s"};
        // lib has three children, so row 99 is treated as the end instead of being refused.
        QTest::newRow("row past the end appends")
            << QStringList{"notes.txt"} << "lib" << 99 << true << QStringList{"lib/notes.txt"};
    }

    void drop()
    {
        QFETCH(QStringList, dragged);
        QFETCH(QString, target);
        QFETCH(int, row);
        QFETCH(bool, result);
        QFETCH(QStringList, after);
        Tree tree;
        QList<ProjectNode *> nodes;
        QStringList ids;
        // Pointers and ids are collected before the drop, because the paths in the table no longer
        // lead to the nodes once they have moved.
        for (const QString &path : dragged) {
            nodes << tree.at(path);
            ids << nodes.last()->id;
        }
        QSignalSpy dropped(&tree.model, &ProjectModel::itemsDropped);
        std::unique_ptr<QMimeData> data(idsData(ids));
        QCOMPARE(tree.model.dropMimeData(data.get(), Qt::MoveAction, row, 0, tree.indexOf(target)), result);
        // The signal announces a drop, not a node: one emission even when several ids were
        // carried, none when nothing moved.
        QCOMPARE(dropped.count(), result ? 1 : 0);
        for (int i = 0; i < nodes.size(); ++i)
            QCOMPARE(tree.pathOf(nodes.at(i)), after.at(i));
        // An appended node is the last of its folder.
        if (result && row != 1 && row != 2 && nodes.size() == 1)
            QCOMPARE(nodes.first()->parent->children.last(), nodes.first());
    }

    void foreignOrMalformedDropsDoNothing()
    {
        Tree tree;
        const QJsonObject before = tree.model.toJson();
        QSignalSpy dropped(&tree.model, &ProjectModel::itemsDropped);

        // None of these ids leads to a node that can move; the last one is empty and is already
        // lost in decoding.
        std::unique_ptr<QMimeData> unknown(idsData({"6f1c2d3e-0000-4000-8000-000000000000", "root", ""}));
        QVERIFY(!tree.model.dropMimeData(unknown.get(), Qt::MoveAction, -1, 0, tree.indexOf("lib")));

        std::unique_ptr<QMimeData> copy(idsData({tree.at("notes.txt")->id}));
        // The payload is valid and the target accepts moves, so the action alone causes the
        // refusal.
        QVERIFY(!tree.model.dropMimeData(copy.get(), Qt::CopyAction, -1, 0, tree.indexOf("lib")));

        QMimeData text;
        // A correct id sent as plain text does not count; it has to arrive under the node id
        // format.
        text.setText(tree.at("notes.txt")->id);
        QVERIFY(!tree.model.dropMimeData(&text, Qt::MoveAction, -1, 0, tree.indexOf("lib")));
        QVERIFY(!tree.model.dropMimeData(nullptr, Qt::MoveAction, -1, 0, tree.indexOf("lib")));

        // Indexes of another model never stand for a node of this one.
        Tree stranger;
        std::unique_ptr<QMimeData> mine(idsData({tree.at("notes.txt")->id}));
        // Both trees hold the same names, so the refusal shows that nodes are looked up by id and
        // not by name.
        QVERIFY(!stranger.model.dropMimeData(mine.get(), Qt::MoveAction, -1, 0, stranger.indexOf("lib")));

        QCOMPARE(tree.model.toJson(), before);
        QCOMPARE(dropped.count(), 0);
    }

    void clashIsRenamedAndAnnounced()
    {
        Tree tree;
        ProjectNode *moving = tree.at("other/main.s");
        QSignalSpy renamed(&tree.model, &ProjectModel::fileRenamed);
        std::unique_ptr<QMimeData> data(idsData({moving->id}));
        QVERIFY(tree.model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, tree.indexOf("src")));
        QCOMPARE(tree.pathOf(moving), QString("src/main_01.s"));
        QCOMPARE(renamed.count(), 1);
        // The signal identifies the file by its store id, not by the node id used in the payload,
        // and passes the new name second. The counter goes before the extension: main.s becomes
        // main_01.s because src already has a main.s.
        QCOMPARE(renamed.first().at(0).toString(), moving->storeId);
        QCOMPARE(renamed.first().at(1).toString(), QString("main_01.s"));
        QCOMPARE(ProjectStore::isValidStoreId(moving->storeId), true);
    }

    void nodeThatStaysKeepsItsName()
    {
        // A tree file may hold two siblings of one name; a drop that moves
        // nothing must not rename either of them.
        Tree tree;
        ProjectNode *a = tree.at("lib/a.s");
        // Written straight to the field, past the model, to get two siblings both named a.s.
        tree.at("lib/b.s")->name = "a.s";
        std::unique_ptr<QMimeData> data(idsData({a->id}));
        // The drop row is the node's own row, 1. If the name were made unique before noticing that
        // nothing moves, the node would find its twin and be renamed.
        QVERIFY(!tree.model.dropMimeData(data.get(), Qt::MoveAction, a->row(), 0, tree.indexOf("lib")));
        QCOMPARE(a->name, QString("a.s"));
    }

    void orderOfSeveralNodes()
    {
        Tree tree;
        ProjectNode *lib = tree.at("lib");
        ProjectNode *util = tree.at("src/util.s");
        ProjectNode *notes = tree.at("notes.txt");

        // Between two rows every node takes the same row: reverse order.
        std::unique_ptr<QMimeData> between(idsData({util->id, notes->id}));
        QVERIFY(tree.model.dropMimeData(between.get(), Qt::MoveAction, 1, 0, tree.indexOf("lib")));
        // From inner, a.s, b.s: util.s goes in at row 1, then notes.txt also goes in at row 1 and
        // pushes util.s down to row 2.
        QCOMPARE(names(lib), (QStringList{"inner", "notes.txt", "util.s", "a.s", "b.s"}));

        // Onto a folder item they are appended in list order.
        std::unique_ptr<QMimeData> onto(idsData({util->id, notes->id}));
        QVERIFY(tree.model.dropMimeData(onto.get(), Qt::MoveAction, -1, 0, tree.indexOf("other")));
        QCOMPARE(names(tree.at("other")), (QStringList{"main.s", "util.s", "notes.txt"}));
    }

    void moveDownWithinItsFolder()
    {
        Tree tree;
        ProjectNode *lib = tree.at("lib");
        std::unique_ptr<QMimeData> data(idsData({tree.at("lib/inner")->id}));
        // The row is counted before inner is taken out. Row 3 is the end of a three-item folder,
        // and once row 0 is vacated inner lands at index 2.
        QVERIFY(tree.model.dropMimeData(data.get(), Qt::MoveAction, 3, 0, tree.indexOf("lib")));
        QCOMPARE(names(lib), (QStringList{"a.s", "b.s", "inner"}));
        QCOMPARE(tree.at("lib/inner/deep.s")->parent, tree.at("lib/inner"));
    }
};

QUORLIX_TEST_MAIN(TestTreeDragDrop)
#include "tst_treedragdrop.moc"
