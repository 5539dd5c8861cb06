// The main window as a user sees it, on a real X server: mainwindowshots
// builds it on its own Xvfb and saves the captures; this test fails only on
// real faults (a crash, an effect that never came, a warning, a capture
// missing, of the wrong size or of one colour), never on pixels.
#include "testenv.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Keeps the lines that begin with a severity, which run() puts there through QT_MESSAGE_PATTERN.
// Lines starting with debug: or info: are dropped, and so are the further lines of a message that
// spans several.
QStringList warnings(const QByteArray &stderrText)
{
    QStringList found;
    for (const QString &line : QString::fromUtf8(stderrText).split('\n'))
        if (line.startsWith("warning:") || line.startsWith("critical:") || line.startsWith("fatal:"))
            found << line;
    return found;
}

// Compares every third pixel in both directions with the top-left one and stops at the first
// difference. The image must not be null, which checkCapture() tests beforehand.
bool oneColour(const QImage &image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

// Expects [x, y, width, height]. A missing key gives four zeros, hence a null rectangle, which
// QRect::contains() refuses.
QRect rectFrom(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt());
}

// mainwindowshots on an Xvfb screen of that size, with a fresh home: no
// saved geometry, no settings.
struct Shots
{
    // Members are destroyed in reverse order, so the shots process goes before the home it works
    // in and before its X server.
    QProcess xvfb;
    QTemporaryDir home;
    QProcess shots;
    QByteArray errors;
    QByteArray output;
    // Stays false when mainwindowshots had to be killed for running over its limit.
    bool ended = false;

    QString at(const char *sub) const { return home.path() + "/" + sub; }

    // False means that a process did not start or that no display number came. True says only that
    // mainwindowshots was started; how it ended is left to checkEnded().
    bool run(const QSize &screen, const QStringList &arguments)
    {
        // With -displayfd 1 Xvfb picks a free display itself and writes its number to standard
        // output once it is ready, so no number is fixed here and no delay is guessed.
        xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0",
                            QString("%1x%2x24").arg(screen.width()).arg(screen.height()), "-nolisten", "tcp"});
        if (!xvfb.waitForStarted(5000))
            return false;
        QByteArray number;
        // The number may come in pieces, so reading goes on up to the newline. Five seconds of
        // silence or the end of Xvfb stops the loop too.
        while (!number.contains('\n') && xvfb.waitForReadyRead(5000))
            number += xvfb.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return false;

        QDir().mkpath(at("runtime"));
        // Qt warns about a runtime folder that others can access, and a warning on standard error
        // fails the test.
        QFile::setPermissions(at("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(at("tmp"));
        QDir().mkpath(at("work"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", at(".config"));
        env.insert("XDG_DATA_HOME", at(".local/share"));
        env.insert("XDG_CACHE_HOME", at(".cache"));
        env.insert("XDG_STATE_HOME", at(".local/state"));
        env.insert("XDG_RUNTIME_DIR", at("runtime"));
        env.insert("GIT_CONFIG_GLOBAL", at("gitconfig"));
        // The single-instance segment's key file lives in the temporary folder.
        env.insert("TMPDIR", at("tmp"));
        env.insert("QT_QPA_PLATFORM", "xcb");
        // The number "99" becomes the display ":99".
        env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
        env.insert("QT_MESSAGE_PATTERN", "%{type}: %{message}");
        // Either variable can make Qt take up a desktop's theme, and the look would then depend on
        // the machine.
        env.remove("QT_QPA_PLATFORMTHEME");
        env.remove("XDG_CURRENT_DESKTOP");

        shots.setProcessEnvironment(env);
        shots.start(MAINWINDOWSHOTS_PATH, QStringList{QUORLIX_CAPTURE_DIR, at("work")} + arguments);
        if (!shots.waitForStarted(5000))
            return false;
        ended = shots.waitForFinished(150000);
        if (!ended)
            shots.kill();
        // Collects the process after a kill, so that its last output can be read; it returns at
        // once when the process has already ended.
        shots.waitForFinished(5000);
        errors = shots.readAllStandardError();
        output = shots.readAllStandardOutput();
        // Xvfb stops only after its client, which would otherwise lose its display and fail for
        // that reason.
        xvfb.terminate();
        xvfb.waitForFinished(5000);
        return true;
    }
};

} // namespace

// Each capture test deletes its old files, runs mainwindowshots through Shots, checks how the
// process ended and only then looks at the images.
class TestMainWindowLook : public QObject
{
    Q_OBJECT

    void checkEnded(const Shots &s)
    {
        QVERIFY2(s.ended, s.errors.constData());
        // The exit code means something only after a normal exit, so this comes before it.
        QVERIFY2(s.shots.exitStatus() == QProcess::NormalExit, s.errors.constData());
        QVERIFY2(s.shots.exitCode() == 0, s.errors.constData());
        const QStringList found = warnings(s.errors);
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    // The default size is invalid and turns the size check off. A file that is missing or cannot
    // be decoded gives a null image.
    static void checkCapture(const QString &name, const QSize &size = QSize())
    {
        const QImage image(QString(QUORLIX_CAPTURE_DIR) + "/" + name);
        QVERIFY2(!image.isNull(), qPrintable(name));
        if (size.isValid())
            QCOMPARE(image.size(), size);
        QVERIFY2(!oneColour(image), qPrintable(name));
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips all the tests of the class.
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            QSKIP("Xvfb is not installed");
        for (const char *tool : {"clang", "ld.lld"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP(qPrintable(QString(tool) + " is not installed"));
    }

    void captures()
    {
        const QSize screenSize(1280, 1024);
        const QStringList screens = {"welcome.png", "project.png", "floating-dock.png", "help.png"};
        const QStringList closeUps = {"assembly-dock.png", "log-toolbar.png"};
        // A capture left by an earlier run must not pass for a new one.
        for (const QString &name : screens + closeUps)
            QFile::remove(QString(QUORLIX_CAPTURE_DIR) + "/" + name);
        Shots s;
        QVERIFY2(s.run(screenSize, {}), "Xvfb or mainwindowshots did not start");
        checkEnded(s);
        for (const QString &name : screens)
            checkCapture(name, screenSize);
        for (const QString &name : closeUps)
            checkCapture(name);
    }

    // Without a saved geometry the window opens centred on the larger of
    // its form's size and most of the screen, and the editor column keeps
    // room to work once the docks show.
    void firstStart_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void firstStart()
    {
        QFETCH(QSize, screen);
        const QString name = QString("%1x%2").arg(screen.width()).arg(screen.height());
        for (const QString &file : {"first-start-" + name + ".png", "first-start-" + name + "-project.png"})
            QFile::remove(QString(QUORLIX_CAPTURE_DIR) + "/" + file);
        Shots s;
        QVERIFY2(s.run(screen, {"--first-start", name}), "Xvfb or mainwindowshots did not start");
        checkEnded(s);
        checkCapture("first-start-" + name + ".png", screen);
        checkCapture("first-start-" + name + "-project.png", screen);

        // Standard output must hold one JSON object and nothing else; any other text parses to an
        // empty object and is shown as the failure message.
        const QJsonObject facts = QJsonDocument::fromJson(s.output.trimmed()).object();
        QVERIFY2(!facts.isEmpty(), s.output.constData());
        const QRect available = rectFrom(facts["available"]);
        const QRect opened = rectFrom(facts["openedAt"]);
        QVERIFY2(available.contains(opened), s.output.constData());
        // At least 80% of the available width, and no less than 973: 1024 for 1280 pixels, 1536
        // for 1920.
        QVERIFY2(opened.width() >= qMax(973, int(available.width() * 0.8)), s.output.constData());
        // The floor of 706 wins on a low screen: 80% of 800 is 640, so 706 is asked, while 1080
        // gives 864. qMin keeps the demand within the height there is.
        QVERIFY2(opened.height() >= qMin(available.height(), qMax(706, int(available.height() * 0.8))),
                 s.output.constData());
        // Centres are whole pixels, so rounding may move them slightly.
        QVERIFY2(qAbs(opened.center().x() - available.center().x()) <= 2, s.output.constData());
        QVERIFY2(qAbs(opened.center().y() - available.center().y()) <= 2, s.output.constData());
        QVERIFY2(facts["central"].toInt() >= 560, s.output.constData());
        QVERIFY2(facts["consoles"].toInt() >= 560, s.output.constData());
    }
};

// A core application is enough, since the widgets live in the mainwindowshots process and this one
// only reads images.
QUORLIX_TEST_MAIN_APP(TestMainWindowLook, QCoreApplication)
#include "tst_mainwindowlook.moc"
