/*
 * Drives a search panel as a user would, through child widgets looked up by object name, and
 * checks its sizes, texts and signals. One test embeds the panel in a host widget and switches
 * replace mode on and off; the other attaches signal spies, then sends keys and clicks. The object
 * names are part of the contract, so renaming a child breaks these lookups.
 */
#include "asmsearchpanel.h"
#include "testenv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

class TestAsmSearchPanel : public QObject
{
    Q_OBJECT

private slots:
    void modes()
    {
        QWidget host;
        host.resize(600, 300);
        auto *panel = new AsmSearchPanel(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(panel->objectName(), QString("SearchPanel"));
        QVERIFY(!panel->isWindow());
        QVERIFY(panel->findChild<QWidget *>("replaceWidget")->isHidden());

        panel->setReplaceMode(true);
        // The width stays 400 in both modes, while the height is 65 with the replace row and 40
        // without it.
        QCOMPARE(panel->size(), QSize(400, 65));
        QVERIFY(!panel->findChild<QWidget *>("replaceWidget")->isHidden());
        panel->setReplaceMode(false);
        QCOMPARE(panel->size(), QSize(400, 40));
        QVERIFY(panel->findChild<QWidget *>("replaceWidget")->isHidden());

        auto *findEdit = panel->findChild<QLineEdit *>("findEdit");
        QCOMPARE(findEdit->placeholderText(), QString("Rechercher..."));
        QCOMPARE(panel->findChild<QLineEdit *>("replaceEdit")->placeholderText(), QString("Remplacer par..."));
        for (const char *name : {"btnUp", "btnDown", "btnClose", "btnReplace"}) {
            auto *button = panel->findChild<QPushButton *>(name);
            QVERIFY(button->isFlat());
            QVERIFY(button->text().isEmpty());
            QVERIFY(!button->icon().isNull());
            QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
        }
    }

    void signals_()
    {
        AsmSearchPanel panel;
        panel.setReplaceMode(true);
        panel.show();
        auto *findEdit = panel.findChild<QLineEdit *>("findEdit");
        auto *replaceEdit = panel.findChild<QLineEdit *>("replaceEdit");
        QSignalSpy finds(&panel, &AsmSearchPanel::findNext);
        QSignalSpy replaces(&panel, &AsmSearchPanel::replaceRequested);
        QSignalSpy closes(&panel, &AsmSearchPanel::closed);
        QSignalSpy texts(&panel, &AsmSearchPanel::textChanged);

        // Keys are sent one at a time, so two characters give two textChanged signals.
        QTest::keyClicks(findEdit, "ab");
        QCOMPARE(texts.count(), 2);
        QTest::keyClick(findEdit, Qt::Key_Return);
        QTest::keyClick(findEdit, Qt::Key_Return, Qt::ShiftModifier);
        panel.findChild<QPushButton *>("btnDown")->click();
        panel.findChild<QPushButton *>("btnUp")->click();
        QCOMPARE(finds.count(), 4);
        // The four searches come from Return, Shift+Return, btnDown and btnUp, in that order. The
        // second argument is true for the first three, so Shift+Return searches the same way as
        // Return, and btnUp is the one that sends false.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(finds.at(i).at(0).toString(), QString("ab"));
            QCOMPARE(finds.at(i).at(1).toBool(), i < 3);
        }

        replaceEdit->setText("cd");
        // Return in the replace field must neither replace nor search; the click on btnReplace
        // below does the replacing and sends the texts of both fields.
        QTest::keyClick(replaceEdit, Qt::Key_Return);
        QCOMPARE(replaces.count(), 0);
        QCOMPARE(finds.count(), 4);
        panel.findChild<QPushButton *>("btnReplace")->click();
        QCOMPARE(replaces.count(), 1);
        QCOMPARE(replaces.first(), (QList<QVariant>{"ab", "cd"}));

        findEdit->clear();
        QCOMPARE(texts.last().first().toString(), QString());
        panel.findChild<QPushButton *>("btnClose")->click();
        QCOMPARE(closes.count(), 1);
    }
};

QUORLIX_TEST_MAIN(TestAsmSearchPanel)
#include "tst_asmsearchpanel.moc"
