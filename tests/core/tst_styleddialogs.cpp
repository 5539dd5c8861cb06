/*
 * Drives the three styled dialog helpers through simulated user input and checks what they return.
 * Each test first registers a handler with onNextDialog, then calls the helper, which opens the
 * dialog; the handler inspects it and then answers it by key, button or close. The order matters,
 * because the handler has to be waiting before the helper is called.
 */
#include "styleddialogs.h"
#include "testenv.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using testenv::onNextDialog;

class TestStyledDialogs : public QObject
{
    Q_OBJECT

private slots:
    void questionAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        // Return must not confirm: the question dialog answers No unless Yes is chosen explicitly.
        QTest::newRow("return gives No") << "return" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("close") << "close" << false;
        QTest::newRow("no") << "no" << false;
        QTest::newRow("yes") << "yes" << true;
    }
    void questionAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, answer);
        // The row's action is captured by value, so the handler keeps its own copy whenever it
        // runs.
        onNextDialog([how](QDialog *d) {
            QCOMPARE(d->minimumWidth(), 300);
            QCOMPARE(d->minimumHeight(), 100);
            QCOMPARE(d->windowTitle(), QString("Question"));
            auto *box = d->findChild<QDialogButtonBox *>();
            // Standard buttons can get icons from the platform style, and these dialogs must show
            // none.
            for (QAbstractButton *b : box->buttons())
                QVERIFY(b->icon().isNull());
            // Keys go to the dialog itself, not to a button, so these rows test its own default
            // and reject handling.
            if (how == "return")
                QTest::keyClick(d, Qt::Key_Return);
            else if (how == "escape")
                QTest::keyClick(d, Qt::Key_Escape);
            else if (how == "close")
                d->close();
            else if (how == "no")
                box->button(QDialogButtonBox::No)->click();
            else
                box->button(QDialogButtonBox::Yes)->click();
        });
        QCOMPARE(showStyledQuestion(nullptr, "Question", "Continuer ?", QIcon(":/icons/ic_dialog_question.svg")),
                 answer);
    }

    void nameDialogAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("result");
        QTest::newRow("ok") << "ok" << true << "typed.s";
        QTest::newRow("return") << "return" << true << "typed.s";
        // Dismissing the dialog gives back the initial text, not what was typed before cancelling.
        QTest::newRow("cancel") << "cancel" << false << "start";
        QTest::newRow("escape") << "escape" << false << "start";
    }
    void nameDialogAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, accepted);
        QFETCH(QString, result);
        onNextDialog([how](QDialog *d) {
            QCOMPARE(d->windowTitle(), QString("Renommer"));
            QCOMPARE(d->minimumWidth(), 250);
            auto *edit = d->findChild<QLineEdit *>();
            QVERIFY(edit);
            QCOMPARE(edit->text(), QString("start"));
            QCOMPARE(edit->placeholderText(), QString("Nouveau nom :"));
            // Password mode differs from the line edit's default, so this shows that the caller's
            // echo mode is passed on.
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            auto *box = d->findChild<QDialogButtonBox *>();
            for (QAbstractButton *b : box->buttons())
                QVERIFY(b->icon().isNull());
            // The text is changed before every answer, so "typed.s" and "start" tell an accepted
            // edit from a discarded one.
            edit->setText("typed.s");
            if (how == "ok")
                box->button(QDialogButtonBox::Ok)->click();
            else if (how == "return")
                QTest::keyClick(edit, Qt::Key_Return);
            else if (how == "cancel")
                box->button(QDialogButtonBox::Cancel)->click();
            else
                QTest::keyClick(d, Qt::Key_Escape);
        });
        // Starts as the opposite of the expected value, so the test passes only if the helper
        // writes to ok in both outcomes. For "cancel" it starts true and must come back false.
        bool ok = !accepted;
        QCOMPARE(showStyledNameDialog(nullptr, "Renommer", "Nouveau nom :", QLineEdit::Password, "start", &ok), result);
        QCOMPARE(ok, accepted);
    }

    void messageIsRichTextAndCloses()
    {
        // The message helper's result isn't checked, so this flag is the proof that the dialog
        // appeared and the handler ran. Capturing it by reference works because it outlives the
        // call below.
        bool seen = false;
        onNextDialog([&seen](QDialog *d) {
            seen = true;
            QCOMPARE(d->minimumWidth(), 250);
            auto *label = d->findChild<QLabel *>("dialogMessage");
            QVERIFY(label);
            QCOMPARE(label->textFormat(), Qt::RichText);
            QVERIFY(label->wordWrap());
            // The message is inserted into the wrapper as markup, unescaped, so the caller's bold
            // tag stays active. The comparison is exact, including the two spaces after the
            // opening div.
            QCOMPARE(label->text(), QString("<div>  <p style='font-size: 12px; opacity: 0.8; margin: "
                                            "0;'><b>gras</b></p></div>"));
            QVERIFY(!d->findChild<QLabel *>("dialogIcon")->pixmap().isNull());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        showStyledMessage(nullptr, "Info", "<b>gras</b>", QIcon(":/icons/ic_dialog_warning.svg"));
        QVERIFY(seen);
    }
};

QUORLIX_TEST_MAIN(TestStyledDialogs)
#include "tst_styleddialogs.moc"
