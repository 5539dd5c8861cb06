/*
 * Checks how ProjectModel writes its tree to JSON and rebuilds it from JSON, including input that
 * is damaged or incomplete. Most tests turn a piece of JSON text into an object, load it with
 * fromJson() and inspect the resulting nodes. Loading repairs what it can and reports the rest in
 * two places, the loadProblems() list and "[WRN]" lines in the log, and the tests compare both.
 * The log is seen through one text widget shared by the whole class, which has to be emptied
 * before each test for its content to mean anything.
 */
#include "logmanager.h"
#include "projectmodel.h"
#include "testenv.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QSignalSpy>

namespace {

// Text that is not valid JSON, or whose top level is not an object, gives an empty object here. A
// typo in a test's JSON therefore shows up as a missing root, not as a parse error.
QJsonObject parse(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// One top-level document whose root holds the given children.
QJsonObject treeWith(const QByteArray &children)
{
    // The children are spliced in as raw text, so several of them must already be separated by
    // commas.
    return parse(R"({"version":1,"root":{"id":"root","name":"root","type":"folder","children":[)" + children + "]}}");
}

} // namespace

class TestTreeFile : public QObject
{
    Q_OBJECT

    QPlainTextEdit console;

private slots:
    // Runs once for the class; the widget is a member so that it outlives every test that logs to
    // it.
    void initTestCase() { LogManager::instance()->registerConsole(LogChannel::General, &console); }
    // Qt Test calls this before each test function and each data row, so a warning found in the
    // console belongs to the current load.
    void init() { console.clear(); }

    void roundTripKeepsEverything()
    {
        ProjectModel model;
        const QModelIndex src = model.addFolder(QModelIndex(), "src");
        const QModelIndex main = model.addFile(src, "main.s");
        // 420 and true differ from the values used when the keys are absent, 300 and false, so
        // losing either key on the way would be noticed.
        model.nodeFromIndex(main)->memoWidth = 420;
        model.nodeFromIndex(main)->memoVisible = true;
        model.addFile(src, "util.s");
        model.addFolder(src, "empty");
        ProjectNode *build = model.nodeFromIndex(model.addFolder(QModelIndex(), "build"));
        model.addVirtualNode(build, "main.o", "virtual-1");

        const QJsonObject json = model.toJson();
        // QJsonObject returns its keys in sorted order, so expected key lists are alphabetical and
        // say nothing about the order of writing.
        QCOMPARE(json.keys(), QStringList({"root", "version"}));
        QCOMPARE(json.value("version").toInt(), 1);

        ProjectModel copy;
        // Attached before loading, so the tester also watches the model's signals and structure
        // while the tree is replaced.
        QAbstractItemModelTester tester(&copy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&copy, &QAbstractItemModel::modelReset);
        copy.fromJson(json);
        // Loading must announce itself as a single reset, on which views drop their old indexes.
        QCOMPARE(reset.size(), 1);
        QVERIFY(copy.loadProblems().isEmpty());
        QVERIFY(console.toPlainText().isEmpty());
        // Same text again: nothing was lost or added.
        QCOMPARE(QJsonDocument(copy.toJson()).toJson(), QJsonDocument(json).toJson());

        // The two models hold separate nodes, so the saved id is what links an original to its
        // copy.
        ProjectNode *readMain = copy.findNodeById(model.nodeFromIndex(main)->id);
        QVERIFY(readMain);
        QCOMPARE(readMain->name, QString("main.s"));
        QCOMPARE(readMain->type, NodeType::File);
        QCOMPARE(readMain->storeId, model.nodeFromIndex(main)->storeId);
        QCOMPARE(readMain->memoWidth, 420);
        QVERIFY(readMain->memoVisible);
        QCOMPARE(readMain->parent->name, QString("src"));
        QCOMPARE(copy.findNodeById("virtual-1")->type, NodeType::Virtual);
        QCOMPARE(copy.getRoot()->id, QString("root"));
        QCOMPARE(copy.getRoot()->parent, nullptr);
    }

    void onlyFilesCarryStoreAndMemoKeys()
    {
        ProjectModel model;
        ProjectNode *folder = model.nodeFromIndex(model.addFolder(QModelIndex(), "build"));
        model.addFile(QModelIndex(), "a.s");
        model.addVirtualNode(folder, "a.o", "v");
        // Set on purpose, so that the key's absence below proves that the writer goes by node type
        // and not by whether the field is empty.
        folder->storeId = "kept in memory only";
        const QJsonArray top = model.toJson().value("root").toObject().value("children").toArray();
        const QJsonObject folderJson = top.at(0).toObject();
        const QJsonObject fileJson = top.at(1).toObject();
        const QJsonObject virtualJson = folderJson.value("children").toArray().at(0).toObject();
        QCOMPARE(folderJson.keys(), QStringList({"children", "id", "name", "type"}));
        QCOMPARE(virtualJson.keys(), QStringList({"children", "id", "name", "type"}));
        QCOMPARE(fileJson.keys(),
                 QStringList({"children", "id", "memoVisible", "memoWidth", "name", "storeId", "type"}));
        QCOMPARE(folderJson.value("type").toString(), QString("folder"));
        QCOMPARE(fileJson.value("type").toString(), QString("file"));
        QCOMPARE(virtualJson.value("type").toString(), QString("virtual"));
        // Even a file writes its "children" key, as an empty list.
        QCOMPARE(fileJson.value("children").toArray().size(), 0);
    }

    // Types are compared as integers: 0 is a folder, 1 a file and 2 a virtual node. The last
    // column says whether the load must report a problem.
    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("memoWidth");
        QTest::addColumn<bool>("memoVisible");
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<bool>("problem");
        const QByteArray sid = R"("storeId":"0b0e1a52-3c33-4d3a-9b1e-6f2c0b7b9a10")";
        // With both memo keys absent, the width becomes 300 and the memo stays hidden.
        QTest::newRow("file defaults") << R"({"id":"f","name":"a.s","type":"file",)" + sid + "}" << 1 << 300 << false
                                       << "0b0e1a52-3c33-4d3a-9b1e-6f2c0b7b9a10" << false;
        // A width that is present but not a whole number within int range gives 0, not the 300 of
        // an absent key. 250.5 is neither rounded nor reported.
        QTest::newRow("memoWidth fraction") << R"({"id":"f","type":"file","memoWidth":250.5,)" + sid + "}" << 1 << 0
                                            << false << "0b0e1a52-3c33-4d3a-9b1e-6f2c0b7b9a10" << false;
        QTest::newRow("memoWidth beyond int") << R"({"id":"f","type":"file","memoWidth":1e30,)" + sid + "}" << 1 << 0
                                              << false << "0b0e1a52-3c33-4d3a-9b1e-6f2c0b7b9a10" << false;
        // The text "true" is not converted to a boolean, and the width of 250 shows that the other
        // keys are still read.
        QTest::newRow("memoVisible as text")
            << R"({"id":"f","type":"file","memoVisible":"true","memoWidth":250,)" + sid + "}" << 1 << 250 << false
            << "0b0e1a52-3c33-4d3a-9b1e-6f2c0b7b9a10" << false;
        // The value stays in memory without a report, though onlyFilesCarryStoreAndMemoKeys shows
        // that saving a folder drops it.
        QTest::newRow("folder keeps storeId")
            << QByteArray(R"({"id":"d","type":"folder","storeId":"x"})") << 0 << 300 << false << "x" << false;
        QTest::newRow("virtual") << QByteArray(R"({"id":"v","type":"virtual"})") << 2 << 300 << false << "" << false;
        // A type that is not exactly one of the three lower-case words becomes a virtual node and
        // is reported; the next four rows apply this to wrong case, a number and a missing key.
        QTest::newRow("other word") << QByteArray(R"({"id":"v","type":"link"})") << 2 << 300 << false << "" << true;
        QTest::newRow("File capitalised")
            << QByteArray(R"({"id":"v","type":"File"})") << 2 << 300 << false << "" << true;
        QTest::newRow("FOLDER") << QByteArray(R"({"id":"v","type":"FOLDER"})") << 2 << 300 << false << "" << true;
        QTest::newRow("type number") << QByteArray(R"({"id":"v","type":1})") << 2 << 300 << false << "" << true;
        QTest::newRow("type missing") << QByteArray(R"({"id":"v"})") << 2 << 300 << false << "" << true;
        QTest::newRow("file without storeId")
            << QByteArray(R"({"id":"f","type":"file"})") << 1 << 300 << false << "" << true;
        // The node keeps the malformed value exactly as read; only the problem report marks it.
        QTest::newRow("crafted storeId") << QByteArray(R"({"id":"f","type":"file","storeId":"../../x"})") << 1 << 300
                                         << false << "../../x" << true;
    }
    void readingRules()
    {
        QFETCH(QByteArray, node);
        QFETCH(bool, problem);
        ProjectModel model;
        model.fromJson(treeWith(node));
        QCOMPARE(model.getRoot()->children.size(), 1);
        const ProjectNode *n = model.getRoot()->children.first();
        QTEST(int(n->type), "type");
        QTEST(n->memoWidth, "memoWidth");
        QTEST(n->memoVisible, "memoVisible");
        QTEST(n->storeId, "storeId");
        QCOMPARE(n->parent, model.getRoot());
        // The list and the console must agree: a problem present in one and absent from the other
        // fails the row.
        QCOMPARE(!model.loadProblems().isEmpty(), problem);
        QCOMPARE(console.toPlainText().contains("[WRN]"), problem);
    }

    void versionAndTopLevelStoreIdAreIgnored()
    {
        ProjectModel a, b;
        QJsonObject json = treeWith(R"({"id":"d","name":"src","type":"folder"})");
        a.fromJson(json);
        // Neither key may influence the tree, and a version other than 1 is not rejected.
        json.insert("version", 99);
        json.insert("storeId", "whatever");
        b.fromJson(json);
        QCOMPARE(QJsonDocument(a.toJson()).toJson(), QJsonDocument(b.toJson()).toJson());
    }

    // A file whose root is unusable loads as an empty, sound tree and says
    // so, instead of a nameless virtual root that later saves would keep.
    void unusableRootIsRepairedAndReported_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("children");
        QTest::newRow("no root") << QByteArray(R"({"version":1})") << QStringList();
        QTest::newRow("root not an object") << QByteArray(R"({"root":[1,2]})") << QStringList();
        QTest::newRow("empty object") << QByteArray("{}") << QStringList();
        // The root's id and type are replaced, but its usable children survive the repair.
        QTest::newRow("root of wrong type keeps children")
            << QByteArray(R"({"root":{"id":"x","type":"file","children":[{"id":"a","name":"src","type":"folder"}]}})")
            << QStringList({"src"});
        QTest::newRow("children not a list")
            << QByteArray(R"({"root":{"id":"root","name":"root","type":"folder","children":{"a":1}}})")
            << QStringList();
        // The number 7 is not dropped: it becomes a child with an empty name, hence one empty
        // string and not an empty list.
        QTest::newRow("garbage child") << QByteArray(
                                              R"({"root":{"id":"root","name":"root","type":"folder","children":[7]}})")
                                       << QStringList({""});
    }
    void unusableRootIsRepairedAndReported()
    {
        QFETCH(QByteArray, json);
        ProjectModel model;
        // The tester shows that a repaired tree is still a consistent model, not just one with the
        // right names.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.fromJson(parse(json));
        ProjectNode *root = model.getRoot();
        QCOMPARE(root->id, QString("root"));
        QCOMPARE(root->type, NodeType::Folder);
        QVERIFY(!root->name.isEmpty());
        QStringList names;
        for (ProjectNode *c : root->children)
            names << c->name;
        QTEST(names, "children");
        QVERIFY(!model.loadProblems().isEmpty());
        QVERIFY(console.toPlainText().contains("[WRN]"));
        // Folders can be added to the repaired root as usual.
        model.addFolder(QModelIndex(), "templates");
        QCOMPARE(model.toJson().value("root").toObject().value("type").toString(), QString("folder"));
    }

    void manyProblemsAreSummarised()
    {
        QByteArray children;
        // All 200 nodes share the id "x", and each has an unknown type.
        for (int i = 0; i < 200; ++i)
            children += QByteArray(i ? "," : "") + R"({"id":"x","type":"weird"})";
        ProjectModel model;
        model.fromJson(treeWith(children));
        QCOMPARE(model.loadProblems().size(), 200);
        // The console output is capped at 21 warnings for 200 problems, while loadProblems() above
        // keeps them all.
        QCOMPARE(console.toPlainText().count("[WRN]"), 21);
        QCOMPARE(model.rowCount(), 200);

        // The next sound load forgets the earlier problems.
        model.fromJson(model.toJson());
        // Saving wrote the nodes with the type "virtual", so reading them back finds no unknown
        // word. The repeated id is not reported either.
        QVERIFY(model.loadProblems().isEmpty());
    }
};

QUORLIX_TEST_MAIN(TestTreeFile)
#include "tst_treefile.moc"
