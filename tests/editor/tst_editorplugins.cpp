/*
 * Checks the way from a deployed plug-in to its visible result: colours in a document and words in
 * a completion popup. The setup prepares one host that both tests share. Each test attaches a
 * proxy to it, picks an architecture with setArch and then polls, because the plug-in's data can
 * arrive later through the event loop.
 */
#include "asmcodeeditor.h"
#include "plugindeployment.h"
#include "plugindispatcher.h"
#include "suggestproxy.h"
#include "syntaxproxy.h"
#include "testenv.h"
#include "zuhost.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

ProjectConfig configFor(const QString &arch)
{
    ProjectConfig config;
    config.arch = arch;
    return config;
}

// Takes the first layout format that covers the column; a range includes its start but not its
// end. Without one it returns an invalid colour, which matches none of the expected values.
QColor colourAt(const QTextBlock &block, int column)
{
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        if (column >= range.start && column < range.start + range.length)
            return range.format.foreground().color();
    return {};
}

} // namespace

// The highlighting and completion plug-ins deployed from the bundle like the
// delivered ones, loaded by the host and reached through the dispatcher.
class TestEditorPlugins : public QObject
{
    Q_OBJECT

    std::unique_ptr<zuhost> host;

private slots:
    void initTestCase()
    {
        // Qt derives its standard data and settings locations from these two names, so they are
        // set before the host exists.
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("Core");
        const QString bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR");
        QVERIFY(!bundle.isEmpty());
        host = std::make_unique<zuhost>();
        // Empties the plug-in root so that leftovers from an earlier run cannot make the tests
        // pass. Deployment then has to come before the scan, which looks for the deployed
        // plug-ins.
        QDir(host->pluginRoot()).removeRecursively();
        QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", host->pluginRoot()));
        host->loadRegistries();
        host->scanPlugins();
        host->reconcileCatalogue();
        host->dispatcher = new PluginDispatcher(host.get(), host.get());
    }
    void cleanupTestCase()
    {
        // The modules are put to sleep while the host that loaded them still exists.
        host->sleepAll();
        host.reset();
    }

    void highlightRulesReachTheDocument()
    {
        QTextDocument doc;
        doc.setPlainText("loop:\tadd\tx0, x0, #1\t// step\n\t.ascii \"a;b\"");
        auto *proxy = new SyntaxProxy(&doc, host.get());
        proxy->setArch(configFor("ARM64 / ARMv8-A (Standard)"));
        QVERIFY(host->loadedModule("com.quorlix.tools.highlight"));
        QTRY_VERIFY(!doc.firstBlock().layout()->formats().isEmpty());
        // Columns count from 0 and a tab takes one: loop: fills 0 to 4, add starts at 6, x0 at 10,
        // #1 at 18 and the comment at 21. On the second line, column 9 is the first character
        // inside the quotes.
        const QTextBlock first = doc.firstBlock();
        QCOMPARE(colourAt(first, 0), QColor("#C586C0"));        // label
        QCOMPARE(colourAt(first, 6), QColor("#DCDCAA"));        // mnemonic
        QCOMPARE(colourAt(first, 10), QColor("#569CD6"));       // register
        QCOMPARE(colourAt(first, 18), QColor("#B5CEA8"));       // number
        QCOMPARE(colourAt(first, 21), QColor("#6A9955"));       // comment
        QCOMPARE(colourAt(first.next(), 1), QColor("#C586C0")); // directive
        QCOMPARE(colourAt(first.next(), 9), QColor("#CE9178")); // string
    }

    void completionWordsReachThePopup()
    {
        AsmCodeEditor editor;
        auto *proxy = new SuggestProxy(&editor, host.get());
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        proxy->setArch(configFor("RISC-V (Open ISA)"));
        QVERIFY(host->loadedModule("com.quorlix.tools.suggest"));
        QCompleter *completer = editor.findChild<QCompleter *>();
        // Typing opens the popup, and the words may not be there at the first try, so every
        // attempt types the prefix again. Without the clear, a second attempt would leave "adad".
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     editor.clear();
                                     QTest::keyClicks(&editor, "ad");
                                     return completer->popup()->isVisible();
                                 }()),
                                 5000);
        const QStringList offered = qobject_cast<QStringListModel *>(completer->model())->stringList();
        QVERIFY(offered.contains("addi"));
        QVERIFY(!offered.contains("adrp")); // an AArch64 word
        // Return accepts the first word offered, which replaces the typed "ad" instead of adding a
        // line break.
        QTest::keyClick(&editor, Qt::Key_Return);
        QCOMPARE(editor.toPlainText(), offered.first());
    }
};

QUORLIX_TEST_MAIN(TestEditorPlugins)
#include "tst_editorplugins.moc"
