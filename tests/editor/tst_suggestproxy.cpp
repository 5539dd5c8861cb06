/*
 * Types into a shown code editor and checks which words the completion popup offers, how they are
 * ordered and what choosing one does to the text. Each case gets a fresh host with a scripted
 * proxy module, an editor and the proxy under test. Words go in through the module's reply and a
 * change of architecture, keys go to the editor, and the result is read back from the completer
 * and the module's request list.
 */
#include "asmcodeeditor.h"
#include "proxymodule.h"
#include "suggestproxy.h"
#include "testenv.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QStringListModel>

namespace {

ProjectConfig configFor(const QString &arch)
{
    ProjectConfig config;
    config.arch = arch;
    return config;
}

} // namespace

class TestSuggestProxy : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProxyHost> fixture;
    std::unique_ptr<AsmCodeEditor> editor;
    // Not deleted by the test: cleanup() drops only the editor it was built on and the host it
    // talks to.
    SuggestProxy *proxy = nullptr;

    QCompleter *completer() const { return editor->findChild<QCompleter *>(); }
    QAbstractItemView *popup() const { return completer()->popup(); }
    // Reads the completer's source model, not its filtered one, so a test sees exactly what the
    // proxy put there.
    QStringList offered() const { return qobject_cast<QStringListModel *>(completer()->model())->stringList(); }
    // The reply has to be set before setArch(), which sends the request; the event pass lets an
    // answer that comes later arrive. Loading twice needs two architectures, because one whose
    // words are already there is not asked for again.
    void loadWords(const QVariant &reply, const QString &arch = "x86_64 (PC / Desktop)")
    {
        fixture->module->reply = reply;
        proxy->setArch(configFor(arch));
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        fixture = std::make_unique<ProxyHost>("suggest");
        editor = std::make_unique<AsmCodeEditor>();
        proxy = new SuggestProxy(editor.get(), &fixture->host);
        editor->resize(500, 300);
        editor->show();
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    }
    void cleanup()
    {
        // The editor goes first, since the proxy built on it still points at the fixture's host.
        editor.reset();
        fixture.reset();
    }

    void popupSetUp()
    {
        QCOMPARE(popup()->objectName(), QString("suggestMePopup"));
        QCOMPARE(completer()->caseSensitivity(), Qt::CaseInsensitive);
        QCOMPARE(completer()->completionMode(), QCompleter::PopupCompletion);
        QCOMPARE(completer()->widget(), editor.get());
    }

    void offers_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        const QStringList some{"movz", "MOV", "mov", ".global", "@PAGE", "loop:", "ldr"};
        // Case is ignored for matching, and words that differ only in case are listed with
        // capitals first: MOV, mov, movz.
        QTest::newRow("sorted, any case") << some << "mo" << QStringList{"MOV", "mov", "movz"};
        // Three words begin with m, yet a popup needs at least two typed characters.
        QTest::newRow("one character: nothing") << some << "m" << QStringList{};
        QTest::newRow("dot word") << some << ".gl" << QStringList{".global"};
        QTest::newRow("at word") << some << "@PA" << QStringList{"@PAGE"};
        QTest::newRow("colon word") << some << "loop:" << QStringList{"loop:"};
        // Only the word at the cursor counts, here "ld", not the whole line.
        QTest::newRow("word after operands") << some << "add x0, ld" << QStringList{"ldr"};
        QTest::newRow("no candidate") << some << "zz" << QStringList{};
    }
    void offers()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        loadWords(words);
        QTest::keyClicks(editor.get(), typed);
        QCOMPARE(popup()->isVisible(), !expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(offered(), expected);
    }

    void atMost21Candidates()
    {
        QStringList words;
        // Filled from ab29 down to ab00, so the ascending order checked below can only come from
        // sorting.
        for (int i = 29; i >= 0; --i)
            words << QString("ab%1").arg(i, 2, 10, QChar('0'));
        loadWords(words);
        QTest::keyClicks(editor.get(), "ab");
        QCOMPARE(offered().size(), SuggestProxy::maxCandidates);
        QCOMPARE(offered().first(), QString("ab00"));
        // Of 30 matches the first 21 stay, ab00 to ab20.
        QCOMPARE(offered().last(), QString("ab20"));
        // The prefix is now "ab0", which ab00 to ab09 match.
        QTest::keyClicks(editor.get(), "0");
        QCOMPARE(offered().size(), 10);
    }

    void backspaceFiltersAndArrowHides()
    {
        loadWords(QStringList{"mov", "movz", "msr"});
        QTest::keyClicks(editor.get(), "mov");
        QCOMPARE(offered(), (QStringList{"mov", "movz"}));
        QTest::keyClick(editor.get(), Qt::Key_Backspace);
        QTest::keyClicks(editor.get(), "");
        QCOMPARE(offered(), (QStringList{"mov", "movz"}));
        // Leaves "m", too short for a list; the "s" typed next makes "ms".
        QTest::keyClick(editor.get(), Qt::Key_Backspace);
        QVERIFY(!popup()->isVisible());
        QTest::keyClicks(editor.get(), "s");
        QCOMPARE(offered(), (QStringList{"msr"}));
        QTest::keyClick(editor.get(), Qt::Key_Left);
        QVERIFY(!popup()->isVisible());
    }

    void choosingReplacesTheWord()
    {
        loadWords(QStringList{"movz", "mov"});
        QTest::keyClicks(editor.get(), "x: mo");
        QVERIFY(popup()->isVisible());
        // Row 1 of the sorted list is movz, although it was loaded first.
        popup()->setCurrentIndex(completer()->completionModel()->index(1, 0));
        // The key is sent to the editor itself, and still no line break may end up in the text.
        QTest::keyClick(editor.get(), Qt::Key_Return);
        QCOMPARE(editor->toPlainText(), QString("x: movz"));
        QCOMPARE(editor->textCursor().position(), 7);
        QVERIFY(!popup()->isVisible());
    }

    void numbersBecomeTexts()
    {
        // "10" is a prefix of 100 and 105 as text, but not of 120 or 3.
        loadWords(QVariantList{120, 105, 100, 3});
        QTest::keyClicks(editor.get(), "10");
        QCOMPARE(offered(), (QStringList{"100", "105"}));
    }

    void missingPayloadLeavesNoWords()
    {
        loadWords(QStringList{"mov"});
        // The reply without a payload must also remove the words of the first load, or "mo" would
        // still offer mov.
        loadWords(QVariant(), "RISC-V (Open ISA)");
        QTest::keyClicks(editor.get(), "mo");
        QVERIFY(!popup()->isVisible());
    }

    void requestsFollowTheArchitecture()
    {
        ProxyModule *module = fixture->module;
        proxy->setArch(configFor(""));
        QCOMPARE(module->requests.size(), 0);
        loadWords(QStringList{"mov"}, "RISC-V (Open ISA)");
        QCOMPARE(module->requests.size(), 1);
        QCOMPARE(module->requests.last(), (QVariantMap{{"arch", "RISC-V (Open ISA)"}, {"request", "runScript"}}));
        // Same architecture with its words present: the count stays at 1.
        loadWords(QStringList{"mov"}, "RISC-V (Open ISA)");
        QCOMPARE(module->requests.size(), 1);

        // A new architecture empties the list until its reply arrives.
        module->answer = false;
        proxy->setArch(configFor("x86_64 (PC / Desktop)"));
        QCOMPARE(module->requests.size(), 2);
        QTest::keyClicks(editor.get(), "mo");
        QVERIFY(!popup()->isVisible());
        // The same architecture again, but its reply never came, so it is asked for once more.
        proxy->setArch(configFor("x86_64 (PC / Desktop)"));
        QCOMPARE(module->requests.size(), 3);
    }

    void withoutHostNothingHappens()
    {
        AsmCodeEditor lone;
        SuggestProxy alone(&lone, nullptr);
        alone.setArch(configFor("x86_64 (PC / Desktop)"));
        lone.show();
        QTest::keyClicks(&lone, "mov");
        QVERIFY(!lone.findChild<QCompleter *>()->popup()->isVisible());
    }
};

QUORLIX_TEST_MAIN(TestSuggestProxy)
#include "tst_suggestproxy.moc"
