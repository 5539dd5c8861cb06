/*
 * Checks the tree's stateless rules on nodes of a small in-memory model, with no view or
 * controller involved. They decide which folders are protected, which areas are restricted, which
 * menu entries are enabled, how typed names are cleaned and how siblings are sorted. Protection
 * and restriction depend on the node's place in the tree as well as its name, so the tree repeats
 * system names in another case and at a deeper level.
 */
#include "nodepath.h"
#include "projectmodel.h"
#include "testenv.h"
#include "treerules.h"

namespace {

// root: src{x.s}, build{out.o (virtual), obj{}}, chronos{snap{}}, Build{}, lib{build{}, src{}}, templates, headers
struct Tree
{
    ProjectModel model;

    Tree()
    {
        const QModelIndex src = model.addFolder({}, "src");
        model.addFile(src, "x.s");
        const QModelIndex build = model.addFolder({}, "build");
        model.addVirtualNode(model.nodeFromIndex(build), "out.o", "/tmp/out.o");
        model.addFolder(build, "obj");
        const QModelIndex chronos = model.addFolder({}, "chronos");
        model.addFolder(chronos, "snap");
        // Differs from build only by case and must remain an ordinary folder beside it.
        model.addFolder({}, "Build");
        const QModelIndex lib = model.addFolder({}, "lib");
        model.addFolder(lib, "build");
        model.addFolder(lib, "src");
        model.addFolder({}, "templates");
        model.addFolder({}, "headers");
        model.addFile({}, "chronos.s");
    }

    ProjectNode *at(const QString &path) const { return nodeAtPath(model.getRoot(), path); }
};

} // namespace

class TestTreeRules : public QObject
{
    Q_OBJECT

private slots:
    void protectedAndRestricted_data()
    {
        QTest::addColumn<QString>("path");
        // The two flags are independent. A system folder is one of the root's own special folders,
        // while restricted means being build or chronos or lying below them. src is system but not
        // restricted, build/out.o the reverse, and build is both.
        QTest::addColumn<bool>("system");
        QTest::addColumn<bool>("restricted");

        QTest::newRow("src") << "src" << true << false;
        QTest::newRow("file in src") << "src/x.s" << false << false;
        QTest::newRow("build") << "build" << true << true;
        QTest::newRow("output in build") << "build/out.o" << false << true;
        QTest::newRow("folder in build") << "build/obj" << false << true;
        QTest::newRow("chronos") << "chronos" << true << true;
        QTest::newRow("folder in chronos") << "chronos/snap" << false << true;
        QTest::newRow("Build by case") << "Build" << false << false;
        // The same names one level down have no special meaning; the rule applies to folders
        // directly below the root.
        QTest::newRow("build below the root") << "lib/build" << false << false;
        QTest::newRow("src below the root") << "lib/src" << false << false;
        QTest::newRow("templates") << "templates" << true << false;
        QTest::newRow("headers") << "headers" << true << false;
        QTest::newRow("plain folder") << "lib" << false << false;
        QTest::newRow("file named like a system folder") << "chronos.s" << false << false;
    }

    void protectedAndRestricted()
    {
        QFETCH(QString, path);
        QFETCH(bool, system);
        QFETCH(bool, restricted);
        Tree tree;
        ProjectNode *node = tree.at(path);
        QVERIFY(node);
        QCOMPARE(TreeRules::isSystemFolder(node), system);
        QCOMPARE(TreeRules::inRestrictedArea(node), restricted);

        // The second argument says that something has been copied. It is true here so that
        // pasting, like the other entries, depends on the area alone; pasteNeedsACopy covers the
        // other value.
        const TreeRules::MenuState menu = TreeRules::menuState(node, true);
        // Exporting the selection is the one entry that ignores the restricted area, so it is
        // checked apart from the loop.
        QCOMPARE(menu.exporterSelection, true);
        for (bool entry :
             {menu.nouveau, menu.copier, menu.coller, menu.importerFichiers, menu.importerDossier, menu.importerProjet,
              menu.exporterProjet, menu.renommer, menu.supprimer, menu.reorganiser, menu.build, menu.plugins})
            QCOMPARE(entry, !restricted);
    }

    void pasteNeedsACopy()
    {
        Tree tree;
        QVERIFY(!TreeRules::menuState(tree.at("lib"), false).coller);
        QVERIFY(TreeRules::menuState(tree.at("lib"), true).coller);
        // Null is accepted by both rules and counts as neither protected nor restricted.
        QVERIFY(!TreeRules::isSystemFolder(nullptr));
        QVERIFY(!TreeRules::inRestrictedArea(nullptr));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("typed");
        // What sanitizeFileName returns, possibly empty. The next column is what makeValidFileName
        // returns with ".s" as default extension, and that one has a fallback for an empty name.
        QTest::addColumn<QString>("sanitized");
        QTest::addColumn<QString>("file");

        QTest::newRow("plain") << "main"
                               << "main"
                               << "main.s";
        QTest::newRow("with extension") << "boot.asm"
                                        << "boot.asm"
                                        << "boot.asm";
        QTest::newRow("separators and colon") << "a/b:c.asm"
                                              << "abc.asm"
                                              << "abc.asm";
        // Removing the separators is enough: "../../etc/x" shrinks to "....etcx", a single odd
        // name that leads nowhere. No ".s" is added because the text after the last dot already
        // counts as an extension.
        QTest::newRow("parent folder") << "../../etc/x"
                                       << "....etcx"
                                       << "....etcx";
        QTest::newRow("backslashes") << "..\\..\\x.s"
                                     << "....x.s"
                                     << "....x.s";
        // Trailing dots are stripped, which here removes the whole name, so "unnamed" takes its
        // place. "end..." loses its dots in the same way but keeps "end".
        QTest::newRow("only dots") << "..."
                                   << ""
                                   << "unnamed.s";
        QTest::newRow("two dots") << ".."
                                  << ""
                                  << "unnamed.s";
        QTest::newRow("trailing dots") << "end..."
                                       << "end"
                                       << "end.s";
        QTest::newRow("wildcards and quotes") << "a*b?\"c\"<d>|e"
                                              << "abcde"
                                              << "abcde.s";
        // The null character is appended separately because a QString built from a C string stops
        // at the first null, so it could not be written inside the literal.
        QTest::newRow("control characters") << QString("a\tb\nc") + QChar(0) << "abc"
                                            << "abc.s";
        QTest::newRow("blanks stay") << "my file"
                                     << "my file"
                                     << "my file.s";
        QTest::newRow("dot inside keeps its extension") << "archive.tar.gz"
                                                        << "archive.tar.gz"
                                                        << "archive.tar.gz";
        QTest::newRow("empty") << ""
                               << ""
                               << "unnamed.s";
    }

    void fileNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sanitized);
        QFETCH(QString, file);
        QCOMPARE(TreeRules::sanitizeFileName(typed), sanitized);
        QCOMPARE(TreeRules::makeValidFileName(typed, ".s"), file);
        // Ties the two rules together: whatever was typed in these rows, the finished name has to
        // pass the check tested in namesLeavingTheirFolder.
        QVERIFY(!TreeRules::leavesFolder(TreeRules::makeValidFileName(typed, ".s")));
    }

    void namesLeavingTheirFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("leaves");

        QTest::newRow("plain") << "out.o" << false;
        // Two dots matter only when they are the whole name or a part of a path. Inside or at the
        // start of a longer name, as in "a..b" or "..x", they are plain characters.
        QTest::newRow("dots inside") << "a..b" << false;
        QTest::newRow("leading dots") << "..x" << false;
        QTest::newRow("slash") << "bin/out" << true;
        QTest::newRow("backslash") << "bin\\out" << true;
        QTest::newRow("parent") << ".." << true;
        // Surrounding blanks are ignored for the comparison, so padding does not hide a parent
        // reference.
        QTest::newRow("parent with blanks") << " .. " << true;
        QTest::newRow("current") << "." << true;
        QTest::newRow("parent path") << "../out" << true;
        QTest::newRow("absolute") << "/etc/passwd" << true;
    }

    void namesLeavingTheirFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, leaves);
        QCOMPARE(TreeRules::leavesFolder(name), leaves);
    }

    void textAndSourceNames()
    {
        // Extensions are passed without the dot and compared by case: "s" is accepted here and "S"
        // is refused below.
        for (const char *s :
             {"s", "asm", "inc", "js", "json", "xml", "h", "cpp", "txt", "qss", "md", "rs", "py", "lua", "tpl"})
            QVERIFY2(TreeRules::isTextExtension(s), s);
        for (const char *s : {"", "o", "S", "bin", "c"})
            QVERIFY2(!TreeRules::isTextExtension(s), s);
        // This rule takes a whole file name and ignores case, unlike the extension check above. It
        // also needs a real extension, so a file called just "s" is not a source, and x.inc is not
        // one although inc counts as text.
        QVERIFY(TreeRules::isAsmSource("A.ASM"));
        QVERIFY(TreeRules::isAsmSource("main.S"));
        QVERIFY(!TreeRules::isAsmSource("x.inc"));
        QVERIFY(!TreeRules::isAsmSource("s"));
    }

    void ordering_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // Results of orderBefore(a, b) and, in the next column, orderBefore(b, a). Both false
        // means the two are equivalent; both true would break the strict ordering that sorting
        // algorithms require.
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");

        QTest::newRow("system before folder") << "templates"
                                              << "lib" << true << false;
        QTest::newRow("system before file") << "src"
                                            << "chronos.s" << true << false;
        // System folders are not ranked among themselves, so their relative order is left to the
        // sort that uses this rule.
        QTest::newRow("systems are equivalent") << "src"
                                                << "build" << false << false;
        QTest::newRow("folder before file") << "lib"
                                            << "chronos.s" << true << false;
        QTest::newRow("folders by name ignoring case") << "Build"
                                                       << "lib" << true << false;
        // Compared by name because neither lies directly below the root. The root's own src and
        // build, two rows up, come out as equivalent instead.
        QTest::newRow("src below the root is an ordinary folder") << "lib/build"
                                                                  << "lib/src" << true << false;
        QTest::newRow("output and folder") << "build/obj"
                                           << "build/out.o" << true << false;
    }

    void ordering()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, before);
        QFETCH(bool, after);
        Tree tree;
        // Asked in both directions, so a rule that answers true whichever way round it is called
        // is caught.
        QCOMPARE(TreeRules::orderBefore(tree.at(a), tree.at(b)), before);
        QCOMPARE(TreeRules::orderBefore(tree.at(b), tree.at(a)), after);
    }
};

QUORLIX_TEST_MAIN(TestTreeRules)
#include "tst_treerules.moc"
