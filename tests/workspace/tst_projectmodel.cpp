/*
 * Checks the tree model behind the project view: building, renaming, moving and removing nodes,
 * looking them up, and the icons, styles and flags its rows report. Tests switch between an index,
 * as a view uses it, and the node behind it, through nodeFromIndex() and indexFromNode(). The root
 * has no row of its own: the invalid index stands for it, so adding under QModelIndex() creates a
 * top-level entry. Nodes are folders, files, or virtual entries, which differ from files in naming
 * signals, store identifiers and style.
 */
#include "projectmodel.h"
#include "testenv.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QSignalSpy>

namespace {

// Drawing at one fixed size makes two icons comparable, as QIcon itself has no comparison by
// content.
QImage render(const QIcon &icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

// The icon a row shows, compared by its pixels with the icon of a resource.
bool showsIcon(const QVariant &value, const QString &resource)
{
    // A null image is ruled out first; otherwise a row without an icon would equal a resource that
    // failed to load, and the check would pass.
    const QImage shown = render(value.value<QIcon>());
    return !shown.isNull() && shown == render(QIcon(resource));
}

// Keeps the order of the children, so comparisons of this list also check the row order. It lists
// direct children and does not descend.
QStringList childNames(const ProjectNode *node)
{
    QStringList names;
    for (const ProjectNode *c : node->children)
        names << c->name;
    return names;
}

} // namespace

// Each test builds its own model, so none depends on another having run. Node pointers belong to
// their model and must not be used after the node has been removed or the tree replaced.
class TestProjectModel : public QObject
{
    Q_OBJECT

private slots:
    void newModelIsBareRoot()
    {
        ProjectModel model;
        // The tester checks the model now and again on each change signal, and reports an
        // inconsistency as a failure of the running test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ProjectNode *root = model.getRoot();
        QCOMPARE(root->id, QString("root"));
        QCOMPARE(root->name, QString("root"));
        QCOMPARE(root->type, NodeType::Folder);
        QVERIFY(root->children.isEmpty());
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 1);
        // The root maps to the invalid index and back. Code that receives an invalid index
        // therefore reaches the root, not a null pointer.
        QCOMPARE(model.nodeFromIndex(QModelIndex()), root);
        QVERIFY(!model.indexFromNode(root).isValid());
    }

    // Has few comparisons of its own: the work is done by the tester, which follows each
    // insertion, move, rename and removal. A change made without the matching begin and end calls
    // shows up here.
    void testerFollowsEveryChange()
    {
        ProjectModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex src = model.addFolder(QModelIndex(), "src");
        const QModelIndex sub = model.addFolder(src, "lib");
        const QModelIndex a = model.addFile(sub, "a.s");
        model.addFile(sub, "b.s");
        model.addFile(src, "main.s");
        ProjectNode *build = model.nodeFromIndex(model.addFolder(QModelIndex(), "build"));
        model.addVirtualNode(build, "main.o", "v1");
        model.addVirtualNode(build, "main", "v2");
        model.moveNode(model.nodeFromIndex(a), 1);
        // This puts a.s back in row 0, the row that the plain index a has held since it was
        // created; the rename below can then use that index again.
        model.moveNode(model.nodeFromIndex(a), 0);
        model.renameNode(a, "c.s");
        model.clearVirtualNodes(build);
        QVERIFY(build->children.isEmpty());
        // Removes the folder together with the two files in it, leaving main.s as the single child
        // of src.
        model.removeNode(sub);
        QCOMPARE(childNames(model.nodeFromIndex(src)), QStringList({"main.s"}));
        QCOMPARE(model.parent(model.index(0, 0, src)), src);
        QVERIFY(!model.parent(src).isValid());
        // Loading the model's own JSON replaces the tree, and the two top-level folders src and
        // build must return. No index or node obtained earlier is used after this.
        model.fromJson(model.toJson());
        QCOMPARE(model.rowCount(), 2);
    }

    void addFileBesideAFileAndUniqueNames()
    {
        ProjectModel model;
        const QModelIndex src = model.addFolder(QModelIndex(), "src");
        const QModelIndex first = model.addFile(src, "main.s");
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // The index of a file: the new file goes to that file's folder.
        const QModelIndex second = model.addFile(first, "main.s");
        // One insertion with src as its parent shows that the new row was announced in the folder
        // and not under the file.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(0).toModelIndex(), src);
        // main.s and main_01.s are taken by now, so the third file gets the next free number.
        QCOMPARE(model.addFile(second, "main.s").data().toString(), QString("main_02.s"));
        QCOMPARE(childNames(model.nodeFromIndex(src)), QStringList({"main.s", "main_01.s", "main_02.s"}));

        ProjectNode *file = model.nodeFromIndex(first);
        QCOMPARE(file->type, NodeType::File);
        // A new file starts with its own identifier as store identifier, while a folder, checked
        // last, has none.
        QCOMPARE(file->storeId, file->id);
        QVERIFY(!file->id.contains('{'));
        QCOMPARE(file->memoWidth, 300);
        QVERIFY(!file->memoVisible);
        QVERIFY(model.nodeFromIndex(src)->storeId.isEmpty());
    }

    // The number goes before the last dot of a file name and at the end of a folder name, with at
    // least two digits. Names are compared with capitals respected and outer blanks ignored.
    void uniqueNameRules_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isFolder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{"a.s"} << "b.s" << false << "b.s";
        QTest::newRow("file") << QStringList{"main.s"} << "main.s" << false << "main_01.s";
        QTest::newRow("next free") << QStringList{"main.s", "main_01.s"} << "main.s" << false << "main_02.s";
        QTest::newRow("folder keeps dots") << QStringList{"lib.v1"} << "lib.v1" << true << "lib.v1_01";
        // Files and folders share one set of names: the existing src is a file here and still
        // blocks a folder called src.
        QTest::newRow("folder vs file") << QStringList{"src"} << "src" << true << "src_01";
        QTest::newRow("last dot only") << QStringList{"archive.tar.gz"} << "archive.tar.gz" << false
                                       << "archive.tar_01.gz";
        QTest::newRow("no dot") << QStringList{"README"} << "README" << false << "README_01";
        QTest::newRow("case differs") << QStringList{"main.s"} << "Main.s" << false << "Main.s";
        // The blanks are ignored for the comparison alone. A free name is returned exactly as
        // given, blanks included.
        QTest::newRow("blanks clash, free name untrimmed") << QStringList{"a.s"} << " b.s " << false << " b.s ";
        // Trimmed, the name equals a.s and clashes; the number is then put into the untrimmed
        // text, so both blanks survive.
        QTest::newRow("blanks clash") << QStringList{"a.s"} << " a.s " << false << " a_01.s ";
        // Fills x.s and x_01.s to x_99.s, a hundred names in all. The next number is 100, which
        // shows that two digits are a minimum width and not a limit.
        QStringList many{"x.s"};
        for (int i = 1; i <= 99; ++i)
            many << QString("x_%1.s").arg(i, 2, 10, QChar('0'));
        QTest::newRow("three digits after 99") << many << "x.s" << false << "x_100.s";
    }
    void uniqueNameRules()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, name);
        QFETCH(bool, isFolder);
        ProjectModel model;
        const QModelIndex dir = model.addFolder(QModelIndex(), "dir");
        for (const QString &e : existing)
            model.addFile(dir, e);
        // The name is just computed, nothing is added. The files above keep their names because no
        // list contains the same name twice.
        QTEST(model.generateUniqueName(model.nodeFromIndex(dir), name, isFolder), "expected");
    }

    void renameKeepsOwnNameAndAnnounces()
    {
        ProjectModel model;
        const QModelIndex dir = model.addFolder(QModelIndex(), "dir");
        const QModelIndex a = model.addFile(dir, "a.s");
        model.addFile(dir, "b.s");
        QSignalSpy renamed(&model, &ProjectModel::fileRenamed);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // A node does not clash with itself, so its own name stays a.s instead of becoming a_01.s.
        // The rename is still announced, which is why two signals are counted below.
        model.renameNode(a, "a.s");
        QCOMPARE(a.data().toString(), QString("a.s"));
        model.renameNode(a, "b.s");
        QCOMPARE(a.data().toString(), QString("b_01.s"));
        QCOMPARE(renamed.size(), 2);
        QCOMPARE(renamed.last().at(0).toString(), model.nodeFromIndex(a)->storeId);
        // The signal carries the name finally given, b_01.s, and not the requested b.s; a receiver
        // can use it without asking the model.
        QCOMPARE(renamed.last().at(1).toString(), QString("b_01.s"));
        QCOMPARE(changed.last().at(2).value<QList<int>>(), QList<int>{Qt::DisplayRole});

        // Renaming a virtual node changes its name but sends no fileRenamed, the signal that
        // identifies a file by its store identifier.
        ProjectNode *v = model.addVirtualNode(model.nodeFromIndex(dir), "out.o", "v");
        renamed.clear();
        model.renameNode(model.indexFromNode(v), "other.o");
        QCOMPARE(v->name, QString("other.o"));
        QVERIFY(renamed.isEmpty());
    }

    void setDataRenamesOnlyWithTextInEditRole()
    {
        ProjectModel model;
        const QModelIndex a = model.addFile(QModelIndex(), "a.s");
        // Blank text, another role and an invalid index are each refused, and the name must be
        // unchanged after all three.
        QVERIFY(!model.setData(a, "   ", Qt::EditRole));
        QVERIFY(!model.setData(a, "b.s", Qt::DisplayRole));
        QVERIFY(!model.setData(QModelIndex(), "b.s", Qt::EditRole));
        QCOMPARE(a.data().toString(), QString("a.s"));
        // The text is trimmed before the rename, unlike in generateUniqueName(), which keeps outer
        // blanks.
        QVERIFY(model.setData(a, "  b.s ", Qt::EditRole));
        QCOMPARE(a.data().toString(), QString("b.s"));
        // Writing uses EditRole, but reading under that role returns nothing; the name is
        // available as DisplayRole.
        QVERIFY(!model.data(a, Qt::EditRole).isValid());
    }

    // The tree holds src with inner (A.ASM, notes.txt), main.s and the virtual gen.s; then build
    // with the virtual main.o; then top.s. The counts and orders expected below follow from it.
    void lookUps()
    {
        ProjectModel model;
        const QModelIndex src = model.addFolder(QModelIndex(), "src");
        const QModelIndex inner = model.addFolder(src, "inner");
        ProjectNode *mainS = model.nodeFromIndex(model.addFile(src, "main.s"));
        ProjectNode *upper = model.nodeFromIndex(model.addFile(inner, "A.ASM"));
        model.addFile(inner, "notes.txt");
        ProjectNode *build = model.nodeFromIndex(model.addFolder(QModelIndex(), "build"));
        model.addVirtualNode(build, "main.o", "v1");
        model.addVirtualNode(model.nodeFromIndex(src), "gen.s", "v2");
        model.addFile(QModelIndex(), "top.s");
        ProjectNode *srcNode = model.nodeFromIndex(src);

        // The search goes through src in depth, so A.ASM in inner comes before main.s, which was
        // added later. The suffix matches without regard to capitals. gen.s is left out as virtual
        // and top.s as lying outside src.
        QCOMPARE(model.getAsmSourceFiles(), QList<ProjectNode *>({upper, mainS}));
        // Six files, the four real ones plus the two virtual ones, and three folders. The starting
        // node is not counted, so build alone gives one file and no folder.
        QCOMPARE(model.countItems(), qMakePair(6, 3));
        QCOMPARE(model.countItems(build), qMakePair(1, 0));
        // The path starts below the root, whose own name is left out.
        QCOMPARE(model.getBreadcrumbs(upper->id), QStringList({"src", "inner", "A.ASM"}));
        QVERIFY(model.getBreadcrumbs("nobody").isEmpty());
        QCOMPARE(model.findNodeById(mainS->id), mainS);
        QCOMPARE(model.getNode(mainS->id), mainS);
        // The second argument limits the search to that subtree; main.s lies in src and is not
        // found from build.
        QVERIFY(!model.findNodeById(mainS->id, build));
        // By default only the direct children of the root are searched. The last argument extends
        // the search to deeper levels, and a null parent stands for the root.
        QCOMPARE(model.findChild("A.ASM", NodeType::File), nullptr);
        QCOMPARE(model.findChild("A.ASM", NodeType::File, nullptr, true), upper);
        QCOMPARE(model.findChild("src", NodeType::File), nullptr);
        QCOMPARE(model.findFolderChild(model.getRoot(), "src"), srcNode);
        QVERIFY(!model.findFolderChild(nullptr, "src"));

        // Folders never match by store identifier, even with a matching one.
        srcNode->storeId = "shared";
        upper->storeId = "shared";
        QCOMPARE(model.findNodeByStoreId("shared"), upper);
        // Virtual nodes are skipped in the same way: v2 is found by its identifier but not by its
        // store identifier.
        model.findNodeById("v2")->storeId = "v";
        QVERIFY(!model.findNodeByStoreId("v"));

        QVERIFY(model.isChildOf(upper->id, "root"));
        QVERIFY(model.isChildOf(upper->id, srcNode->id));
        // A node is not its own child, and isDescendant() below follows the same rule.
        QVERIFY(!model.isChildOf(upper->id, upper->id));
        QVERIFY(!model.isChildOf(srcNode->id, model.nodeFromIndex(inner)->id));
        QVERIFY(!model.isChildOf(upper->id, mainS->id)); // not a folder
        QVERIFY(model.isDescendant(upper, srcNode));
        QVERIFY(!model.isDescendant(srcNode, srcNode));
        QVERIFY(!model.isDescendant(nullptr, srcNode));
        QVERIFY(model.nameExists(srcNode, " main.s "));
        // The third argument leaves one node out of the comparison, so a node can be checked
        // against its siblings without meeting itself.
        QVERIFY(!model.nameExists(srcNode, "main.s", mainS));
        QVERIFY(!model.nameExists(mainS, "x"));
        // A file leads to the folder holding it, a folder to itself, and the invalid index to the
        // root.
        QCOMPARE(model.getTargetFolder(model.indexFromNode(mainS)), srcNode);
        QCOMPARE(model.getTargetFolder(src), srcNode);
        QCOMPARE(model.getTargetFolder(QModelIndex()), model.getRoot());
        // The suffix list is matched without regard to capitals: ".TXT" finds notes.txt.
        QCOMPARE(model.collectFiles(srcNode, {".TXT"}).size(), 1);
        QVERIFY(model.collectFiles(nullptr, {".s"}).isEmpty());
    }

    // Sources are looked for in a folder named exactly src. "Src" does not count here, although it
    // receives the source folder icon in the tree.
    void noSourceFolderNoSources()
    {
        ProjectModel model;
        model.addFile(model.addFolder(QModelIndex(), "Src"), "a.s");
        QVERIFY(model.getAsmSourceFiles().isEmpty());
    }

    void moveWithinSiblings()
    {
        ProjectModel model;
        for (const char *n : {"a", "b", "c"})
            model.addFolder(QModelIndex(), n);
        ProjectNode *a = model.getRoot()->children.first();
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        // The number is the row the node ends up in: moving a to 2 in a, b, c gives b, c, a. Qt's
        // move signal counts the target before the node is taken out, hence the 3 below.
        model.moveNode(a, 2);
        QCOMPARE(childNames(model.getRoot()), QStringList({"b", "c", "a"}));
        QCOMPARE(moved.last().at(4).toInt(), 3); // destination row + 1 when moving down
        model.moveNode(a, 0);
        QCOMPARE(childNames(model.getRoot()), QStringList({"a", "b", "c"}));
        model.moveNode(a, 0);
        model.moveNode(a, 7); // out of range: ignored
        model.moveNode(nullptr, 0);
        // Two signals, for the two real moves. Moving to the current row, to a row that does not
        // exist, or passing null announces nothing.
        QCOMPARE(moved.size(), 2);
    }

    void removeAndVirtualNodes()
    {
        ProjectModel model;
        ProjectNode *build = model.nodeFromIndex(model.addFolder(QModelIndex(), "build"));
        const QModelIndex keep = model.addFile(model.indexFromNode(build), "keep.s");
        QVERIFY(!model.addVirtualNode(nullptr, "x", "y"));
        // Given a file, the virtual node goes to its folder; names stay unique.
        ProjectNode *v = model.addVirtualNode(model.nodeFromIndex(keep), "keep.s", "vid");
        QCOMPARE(v->parent, build);
        QCOMPARE(v->name, QString("keep_01.s"));
        QCOMPARE(v->type, NodeType::Virtual);
        QVERIFY(v->storeId.isEmpty());
        model.addVirtualNode(build, "b.o", "vid2");
        // Takes out the virtual children and leaves the real file, so a listing of generated
        // entries can be rebuilt without touching project files.
        model.clearVirtualNodes(build);
        QCOMPARE(childNames(build), QStringList({"keep.s"}));
        model.clearVirtualNodes(nullptr);
        // The invalid index stands for the root, which cannot be removed; the call is ignored and
        // build remains.
        model.removeNode(QModelIndex());
        QCOMPARE(model.rowCount(), 1);
        model.removeNode(model.indexFromNode(build));
        QCOMPARE(model.rowCount(), 0);
    }

    // The rows list exact resource paths. A name without a dot gets the configuration icon if it
    // is one of three known names and the binary icon otherwise; an empty name gets the text icon.
    void iconTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::newRow("empty") << ""
                               << "ic_file_text_zudex.svg";
        QTest::newRow("makefile") << "makefile"
                                  << "ic_file_config_zudex.svg";
        QTest::newRow("autogen") << "autogen"
                                 << "ic_file_config_zudex.svg";
        QTest::newRow("configure") << "configure"
                                   << "ic_file_config_zudex.svg";
        QTest::newRow("Makefile is case-sensitive") << "Makefile"
                                                    << "ic_file_binary_zudex.svg";
        QTest::newRow("readme, no dot") << "readme"
                                        << "ic_file_binary_zudex.svg";
        QTest::newRow("asm .s") << "main.s"
                                << "ic_file_asm_zudex.svg";
        QTest::newRow("asm .asm") << "boot.asm"
                                  << "ic_file_asm_zudex.svg";
        // The suffix is compared as it stands, so ".S" is not recognised as assembler and the text
        // icon is used. The caller has to lower-case the name first if that is not wanted.
        QTest::newRow("Main.S not lowered") << "Main.S"
                                            << "ic_file_text_zudex.svg";
        QTest::newRow("object") << "main.o"
                                << "ic_file_binary_zudex.svg";
        QTest::newRow("dylib") << "libx.dylib"
                               << "ic_file_binary_zudex.svg";
        QTest::newRow("archive") << "libx.a"
                                 << "ic_file_binary_zudex.svg";
        QTest::newRow("com") << "dos.com"
                             << "ic_file_binary_zudex.svg";
        QTest::newRow("ini") << "cfg.ini"
                             << "ic_file_config_zudex.svg";
        QTest::newRow("png") << "a.png"
                             << "ic_file_picture_zudex.svg";
        QTest::newRow("svg") << "a.svg"
                             << "ic_file_picture_zudex.svg";
        QTest::newRow("zuprj") << "p.zuprj"
                               << "ic_file_project_zudex.svg";
        // The paths for json, js and xml are returned without ".svg", so the expected values omit
        // it too.
        QTest::newRow("json") << "a.json"
                              << "ic_file_json_zudex";
        QTest::newRow("js") << "a.js"
                            << "ic_file_javascript_zudex";
        QTest::newRow("xml") << "a.xml"
                             << "ic_file_xml_zudex";
        QTest::newRow("inc") << "macros.inc"
                             << "ic_file_text_zudex.svg";
        QTest::newRow("markdown") << "notes.md"
                                  << "ic_file_text_zudex.svg";
    }
    void iconTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        const QString path = ":/icons/" + icon;
        // The path is checked as text before the icon is compared by its pixels, so a failure
        // tells a wrong choice from an image that did not load.
        QCOMPARE(ProjectModel::iconPathForFile(name), path);
        // Paths without suffix are found by the image loader's suffix search.
        QVERIFY(showsIcon(ProjectModel::getIconForFile(name), path.endsWith(".svg") ? path : path + ".svg"));
    }

    void rowsShowNameIconsAndVirtualStyle()
    {
        ProjectModel model;
        const QModelIndex src = model.addFolder(QModelIndex(), "Src");
        // A src inside another folder gets the plain folder icon below: the special icons depend
        // on standing directly under the root as well as on the name.
        const QModelIndex nested = model.addFolder(src, "src");
        const QModelIndex headers = model.addFolder(QModelIndex(), "headers");
        const QModelIndex build = model.addFolder(QModelIndex(), "build");
        const QModelIndex chronos = model.addFolder(QModelIndex(), "chronos");
        const QModelIndex templates = model.addFolder(QModelIndex(), "templates");
        const QModelIndex upperFile = model.addFile(src, "Main.S");
        ProjectNode *v = model.addVirtualNode(model.nodeFromIndex(build), "prog.o", "v");
        const QModelIndex vIndex = model.indexFromNode(v);

        QCOMPARE(upperFile.data().toString(), QString("Main.S"));
        // The name is compared without regard to capitals here, so "Src" gets the source icon.
        QVERIFY(showsIcon(src.data(Qt::DecorationRole), ":/icons/ic_folder_src_zudex.svg"));
        QVERIFY(showsIcon(nested.data(Qt::DecorationRole), ":/icons/ic_folder_zudex.svg"));
        QVERIFY(showsIcon(headers.data(Qt::DecorationRole), ":/icons/ic_folder_include_zudex.svg"));
        QVERIFY(showsIcon(build.data(Qt::DecorationRole), ":/icons/ic_build.svg"));
        QVERIFY(showsIcon(chronos.data(Qt::DecorationRole), ":/icons/ic_chronos.svg"));
        QVERIFY(showsIcon(templates.data(Qt::DecorationRole), ":/icons/ic_folder_code.svg"));
        // The tree lower-cases file names before choosing their icon.
        QVERIFY(showsIcon(upperFile.data(Qt::DecorationRole), ":/icons/ic_file_asm_zudex.svg"));
        QVERIFY(showsIcon(vIndex.data(Qt::DecorationRole), ":/icons/ic_file_binary_zudex.svg"));

        // Virtual rows are set apart by italic grey text. Real files and folders return no font or
        // colour, which leaves their look to the view.
        QVERIFY(vIndex.data(Qt::FontRole).value<QFont>().italic());
        QCOMPARE(vIndex.data(Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
        QVERIFY(!upperFile.data(Qt::FontRole).isValid());
        QVERIFY(!src.data(Qt::ForegroundRole).isValid());
        QVERIFY(!src.data(Qt::ToolTipRole).isValid());
        QVERIFY(!model.data(QModelIndex()).isValid());

        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("STORE"));
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().weight(), QFont::Bold);
        QVERIFY(showsIcon(model.headerData(0, Qt::Horizontal, Qt::DecorationRole), ":/icons/ic_memory.svg"));
    }

    // The expected flags are complete sets, so an added flag fails as well. None contains
    // ItemIsEditable, so a view does not open an editor on a row by itself.
    void flagsDecideDrops()
    {
        ProjectModel model;
        const QModelIndex chronos = model.addFolder(QModelIndex(), "chronos");
        // Two levels below the top chronos folder, to show that the ban on drops covers the whole
        // subtree and not just its first level.
        const QModelIndex inChronos = model.addFolder(model.addFolder(chronos, "old"), "older");
        const QModelIndex src = model.addFolder(QModelIndex(), "src");
        const QModelIndex nestedChronos = model.addFolder(src, "chronos");
        const QModelIndex file = model.addFile(src, "a.s");
        const QModelIndex v = model.indexFromNode(model.addVirtualNode(model.nodeFromIndex(src), "a.o", "v"));
        const Qt::ItemFlags item = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
        // The invalid index accepts drops, which makes the empty area of the view a way to drop at
        // top level.
        QCOMPARE(model.flags(QModelIndex()), Qt::ItemFlags(Qt::ItemIsDropEnabled));
        QCOMPARE(model.flags(file), item);
        QCOMPARE(model.flags(v), item);
        QCOMPARE(model.flags(chronos), item);
        QCOMPARE(model.flags(inChronos), item);
        QCOMPARE(model.flags(src), item | Qt::ItemIsDropEnabled);
        // The ban depends on the top-level position: a chronos folder inside src takes drops like
        // any other folder.
        QCOMPARE(model.flags(nestedChronos), item | Qt::ItemIsDropEnabled);
    }
};

QUORLIX_TEST_MAIN(TestProjectModel)
#include "tst_projectmodel.moc"
