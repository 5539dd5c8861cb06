/*
 * Checks the About dialog, its logo animation and the end-user agreement by driving the real
 * widgets and looking up their children by object name. A modal dialog blocks its caller, so each
 * modal check first hands testenv::onNextDialog a callback that inspects the dialog and clicks its
 * button. One helper saves a PNG of a dialog into the artefact folder, and the other tells a drawn
 * picture from a blank one.
 */
#include "aboutdialog.h"
#include "mainwindow.h"
#include "testenv.h"
#include "zuhost.h"

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSettings>

namespace {

// Saves a capture of the widget; the test fails only when none can be written.
void capture(QWidget *widget, const QString &name)
{
    // A failed QVERIFY2 in here marks the running test as failed but returns only from this
    // function, so the caller carries on.
    QDir().mkpath(QUORLIX_ARTEFACT_DIR);
    const QImage image = widget->grab().toImage();
    QVERIFY2(!image.isNull(), qPrintable(name));
    QVERIFY2(image.save(QStringLiteral(QUORLIX_ARTEFACT_DIR "/") + name), qPrintable(name));
}

// A real picture: not empty and not all one colour.
bool hasContent(const QImage &image)
{
    if (image.isNull())
        return false;
    // The top left pixel is the reference: the scan stops at the first pixel that differs, and a
    // picture of a single colour is read to its end.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

// The About box and the end-user agreement as the user meets them.
class TestAboutAgreement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A default-constructed QSettings picks its store from these two names, so they are set
        // before the first test runs.
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("App");
    }

    void logoResource()
    {
        const QImage logo(":/icons/logo.png");
        QCOMPARE(logo.size(), QSize(300, 300));
        QVERIFY(hasContent(logo));
        QVERIFY(!QIcon(":/icons/ic_file_code.svg").pixmap(16, 16).isNull());
    }

    void aboutShowsVersionAndPulses()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QPointer<QPropertyAnimation> pulse;
        {
            // The inner block destroys the dialog before the final check, while the QPointer
            // declared outside it lives on to show that the animation is gone too.
            AboutDialog dialog(&window);
            QCOMPARE(dialog.parentWidget(), &window);
            QCOMPARE(dialog.windowTitle(), QString("À propos de QUORLIX"));
            QCOMPARE(dialog.findChild<QLabel *>("aboutVersion")->text(), QString("<h2>3.5.2</h2>"));
            auto *logo = dialog.findChild<QLabel *>("aboutLogo");
            QVERIFY(hasContent(logo->pixmap().toImage()));
            QCOMPARE(logo->pixmap().size(), QSize(150, 150));

            pulse = dialog.logoAnimation();
            QVERIFY(pulse);
            auto *effect = qobject_cast<QGraphicsOpacityEffect *>(logo->graphicsEffect());
            QVERIFY(effect);
            QCOMPARE(pulse->targetObject(), effect);
            QCOMPARE(pulse->propertyName(), QByteArray("opacity"));
            QCOMPARE(pulse->duration(), 4000);
            // A loop count of -1 repeats until the animation is stopped.
            QCOMPARE(pulse->loopCount(), -1);
            QCOMPARE(pulse->easingCurve().type(), QEasingCurve::InOutSine);
            QCOMPARE(pulse->state(), QAbstractAnimation::Running);

            // Running on its own: within a second the logo has faded a little.
            dialog.show();
            QTRY_VERIFY_WITH_TIMEOUT(effect->opacity() < 0.99, 2000);
            QVERIFY(effect->opacity() >= 0.7);
            capture(&dialog, "about.png");

            // Down to 0.7 at half the period and back to 1.0 at its end, again and again.
            for (int loop = 0; loop < 2; ++loop) {
                // The time counts across loops, so the second pass uses 6000, 5000 and 7999 ms.
                // The last sample stops 1 ms short of the period, because 4000 would already be
                // the start of the next loop. Setting the time updates the opacity at once, with
                // no event loop in between.
                pulse->setCurrentTime(loop * 4000 + 2000);
                QCOMPARE(effect->opacity(), 0.7);
                pulse->setCurrentTime(loop * 4000 + 1000);
                QVERIFY(effect->opacity() > 0.7 && effect->opacity() < 1.0);
                pulse->setCurrentTime(loop * 4000 + 3999);
                QVERIFY(effect->opacity() > 0.99);
            }
            QCOMPARE(pulse->state(), QAbstractAnimation::Running);

            // Modal as the window runs it, and OK closes it.
            dialog.hide();
            bool modal = false;
            // Registered before exec(), which does not return until the callback's click on OK has
            // closed the dialog.
            testenv::onNextDialog([&](QDialog *shown) {
                modal = shown == &dialog;
                shown->findChild<QPushButton *>("aboutOk")->click();
            });
            QCOMPARE(dialog.exec(), int(QDialog::Accepted));
            QVERIFY(modal);
        }
        QVERIFY(!pulse); // went with the dialog
    }

    void agreementShowsLogo()
    {
        zuhost host;
        MainWindow window(nullptr, &host);
        bool shown = false;
        testenv::onNextDialog([&](QDialog *dialog) {
            shown = true;
            QCOMPARE(dialog->objectName(), QString("endUserAgreement"));
            QCOMPARE(dialog->parentWidget(), &window);
            QCOMPARE(dialog->size(), QSize(500, 600));
            const QPixmap logo = dialog->findChild<QLabel *>("agreementLogo")->pixmap();
            QCOMPARE(logo.size(), QSize(100, 100));
            QVERIFY(hasContent(logo.toImage()));
            QVERIFY(!dialog->findChild<QPlainTextEdit *>("agreementText")->toPlainText().isEmpty());
            capture(dialog, "agreement.png");
            // Comes last, since accepting ends the dialog the checks above read from.
            dialog->findChild<QPushButton *>("acceptAgreement")->click();
        });
        QVERIFY(window.showEndUserAgreement());
        // The return value alone would not tell whether the callback ever ran; this flag does.
        QVERIFY(shown);
    }
};

QUORLIX_TEST_MAIN(TestAboutAgreement)
#include "tst_aboutagreement.moc"
