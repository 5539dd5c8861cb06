/*
 * Checks the three-way save prompt, whose result is a number: 0 for save, 1 for discard and 2 for
 * cancel. Each row answers the dialog from a handler registered before the prompt is opened, then
 * compares the returned code.
 */
#include "styledsaveprompt.h"
#include "testenv.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

using testenv::onNextDialog;

namespace {

// Finds a button by its exact visible text and gives nullptr when none matches. The dialog must
// contain a button box, since the lookup result is used directly.
QPushButton *button(QDialog *d, const QString &text)
{
    for (QAbstractButton *b : d->findChild<QDialogButtonBox *>()->buttons())
        if (b->text() == text)
            return qobject_cast<QPushButton *>(b);
    return nullptr;
}

} // namespace

class TestStyledSavePrompt : public QObject
{
    Q_OBJECT

private slots:
    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("code");
        QTest::newRow("save") << "Enregistrer" << 0;
        QTest::newRow("discard") << "Ignorer" << 1;
        QTest::newRow("cancel") << "Annuler" << 2;
        QTest::newRow("return saves") << "return" << 0;
        // Escape and closing the window count as saving, not cancelling; only the explicit
        // "Annuler" button yields 2.
        QTest::newRow("escape saves") << "escape" << 0;
        QTest::newRow("closing saves") << "close" << 0;
    }
    void answers()
    {
        QFETCH(QString, how);
        QFETCH(int, code);
        onNextDialog([how](QDialog *d) {
            QCOMPARE(d->minimumWidth(), 460);
            QCOMPARE(d->windowTitle(), QString("Fichier non enregistré"));
            QStringList order;
            for (QAbstractButton *b : d->findChild<QDialogButtonBox *>()->buttons()) {
                QVERIFY(b->icon().isNull());
                order << b->text();
            }
            QCOMPARE(order.size(), 3);
            QVERIFY(button(d, "Enregistrer")->isDefault());
            // Rows that are not a key or a close carry the button's label in "how", so the last
            // branch clicks the button with that text.
            if (how == "return")
                QTest::keyClick(d, Qt::Key_Return);
            else if (how == "escape")
                QTest::keyClick(d, Qt::Key_Escape);
            else if (how == "close")
                d->close();
            else
                button(d, how)->click();
        });
        QCOMPARE(showStyledSavePrompt(nullptr, "Fichier non enregistré", "Ce fichier a été modifié.",
                                      QIcon(":/icons/ic_dialog_question.svg")),
                 code);
    }
};

QUORLIX_TEST_MAIN(TestStyledSavePrompt)
#include "tst_styledsaveprompt.moc"
