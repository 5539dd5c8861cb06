// The main window as a user sees it, on a real X server: mainwindowshots
// builds it on its own Xvfb and saves the captures; this test fails only on
// real faults (a crash, an effect that never came, a warning, a capture
// missing, of the wrong size or of one colour), never on pixels.
#include "testenv.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QSize screenSize(1280, 1024);

QStringList warnings(const QByteArray &stderrText)
{
    QStringList found;
    for (const QString &line : QString::fromUtf8(stderrText).split('\n'))
        if (line.startsWith("warning:") || line.startsWith("critical:") || line.startsWith("fatal:"))
            found << line;
    return found;
}

bool oneColour(const QImage &image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

} // namespace

class TestMainWindowLook : public QObject
{
    Q_OBJECT

private slots:
    void captures()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            QSKIP("Xvfb is not installed");
        for (const char *tool : {"clang", "ld.lld"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP(qPrintable(QString(tool) + " is not installed"));

        QProcess xvfb;
        xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0",
                            QString("%1x%2x24").arg(screenSize.width()).arg(screenSize.height()), "-nolisten", "tcp"});
        QVERIFY(xvfb.waitForStarted(5000));
        QByteArray number;
        while (!number.contains('\n') && xvfb.waitForReadyRead(5000))
            number += xvfb.readAllStandardOutput();
        QVERIFY2(!number.trimmed().isEmpty(), "Xvfb gave no display");

        QTemporaryDir home;
        const auto at = [&home](const char *sub) { return home.path() + "/" + sub; };
        QDir().mkpath(at("runtime"));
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
        env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
        env.insert("QT_MESSAGE_PATTERN", "%{type}: %{message}");
        env.remove("QT_QPA_PLATFORMTHEME");
        env.remove("XDG_CURRENT_DESKTOP");

        const QString folder = QUORLIX_CAPTURE_DIR;
        for (const char *name : {"welcome.png", "project.png", "floating-dock.png"})
            QFile::remove(folder + "/" + name);
        QProcess shots;
        shots.setProcessEnvironment(env);
        shots.start(MAINWINDOWSHOTS_PATH, {folder, at("work")});
        QVERIFY2(shots.waitForStarted(5000), qPrintable(shots.errorString()));
        const bool ended = shots.waitForFinished(150000);
        if (!ended)
            shots.kill();
        shots.waitForFinished(5000);
        const QByteArray errors = shots.readAllStandardError();
        xvfb.terminate();
        xvfb.waitForFinished(5000);

        QVERIFY2(ended, errors.constData());
        QVERIFY2(shots.exitStatus() == QProcess::NormalExit, errors.constData());
        QVERIFY2(shots.exitCode() == 0, errors.constData());
        const QStringList found = warnings(errors);
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
        for (const char *name : {"welcome.png", "project.png", "floating-dock.png"}) {
            const QImage image(folder + "/" + name);
            QVERIFY2(!image.isNull(), name);
            QCOMPARE(image.size(), screenSize);
            QVERIFY2(!oneColour(image), name);
        }
    }
};

QUORLIX_TEST_MAIN_APP(TestMainWindowLook, QCoreApplication)
#include "tst_mainwindowlook.moc"
