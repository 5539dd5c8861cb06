// Drives the bundled QUORLIX program on its own X server with real key
// events, the way a keyboard user does, and captures the whole screen at
// each stage. Every check is an effect a user or the disk can see: window
// titles, files, settings, processes.
#include "aarch64project.h"
#include "editortabkeys.h"
#include "projectcontroller.h"
#include "projectlayout.h"
#include "projectmodel.h"
#include "projectstore.h"
#include "sessioncontroller.h"
#include "settingscontroller.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace {

// Starts a private X server and walks the program through one continuous session: licence, failed
// build, second project, typing, dialogs, change of language and relaunch. The helpers turn titles
// into search patterns and text into key names, hand them to xdotool, then poll windows, files and
// /proc until the effect shows. The test slots share one running program and the projects prepared
// at the start, so each depends on the state the previous one left and their order must be kept.
constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;
// Milliseconds, as upper limits: the polling waits return as soon as their condition holds.
// Building and running a project gets the longer limit.
constexpr int windowTimeout = 20000;
constexpr int toolTimeout = 60000;

// Help is the last menu, one step left of the first (the View menu comes
// and goes with a project), and About its second entry.
const QStringList helpKeys{"alt", "Left", "Down"};
// helpKeys stops on the first entry of Help, so one more Down reaches the second. These lists
// build on helpKeys and must stay below it, as file-level objects are initialised in the order
// they are written.
const QStringList aboutKeys = helpKeys + QStringList{"Down", "Return"};
// Langues is the third entry of Help, Anglais the second of Langues.
const QStringList englishKeys = helpKeys + QStringList{"Down", "Down", "Right", "Down", "Return"};

// Every title the main window carries, and no dialog's.
const QString mainWindowTitle = QStringLiteral("^QUORLIX( - .*)?$");

// xdotool matches titles as POSIX extended expressions, against the
// window's old-style name too, where a letter outside ASCII is not UTF-8.
QString exact(const QString &title)
{
    // Without both anchors a search for "QUORLIX" would also find "QUORLIX - failing", since
    // xdotool accepts a match anywhere in the title.
    QString pattern = QStringLiteral("^");
    for (const QChar c : title) {
        if (c.unicode() > 0x7f) {
            // One letter may count as several bytes, so the pattern allows one to four: "À propos"
            // becomes "^.{1,4} propos$".
            pattern += QStringLiteral(".{1,4}");
            continue;
        }
        // Characters with a meaning in the pattern get a backslash, so "a.b" becomes "a\.b" and
        // does not match "axb".
        if (QStringLiteral("\\.[]()*+?{}|^$").contains(c))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return pattern + QLatin1Char('$');
}

// xdotool names a key by its X keysym.
QStringList keysFor(const QString &text)
{
    // One list entry per key press: "/tmp/a-1" gives slash, t, m, p, slash, a, minus, 1. Letters
    // and digits are their own keysym names and pass through the default case; other punctuation
    // needs a case here before a path or typed text can use it.
    QStringList keys;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '/':
            keys << "slash";
            break;
        case '-':
            keys << "minus";
            break;
        case '_':
            keys << "underscore";
            break;
        case '.':
            keys << "period";
            break;
        case ' ':
            keys << "space";
            break;
        default:
            keys << QString(c);
        }
    }
    return keys;
}

ProjectConfig aarch64Project(const QString &name, const QString &parent)
{
    return aarch64ClangProject(name, parent);
}

} // namespace

// Qt Test runs the private slots in the order they are written, with cleanup() after each test,
// and goes on after a failed one. The temporary folder is declared first so that it is destroyed
// last, after the process objects whose programs use it.
class TestWindowLook : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QProcess xvfb;
    QString display;
    QString home;
    QString shots;
    QString stderrPath;
    // Byte offset up to which the stderr file has been examined, so that a warning counts against
    // the slot during which it was written.
    qint64 stderrRead = 0;
    QProcess app;
    // Zero while there is no relaunched process to end; alive() refuses it, so the final cleanup
    // then leaves it out.
    qint64 relaunchedPid = 0;

    QString failingProject;
    QString runningProject;
    QString mainStoreId; // the running project's main.s
    QString mainStoreFile;

    // Shared by the program and the tools. Home and the XDG folders point into the temporary
    // folder, so the settings of whoever runs the test are neither read nor changed, and the
    // program begins as on a first start.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        env.insert("XDG_STATE_HOME", home + "/.local/state");
        env.insert("XDG_RUNTIME_DIR", home + "/runtime");
        env.insert("TMPDIR", work.filePath("tmp"));
        env.insert("DISPLAY", display);
        // xdotool only reaches X windows, so the platform is forced whatever the caller's
        // environment says.
        env.insert("QT_QPA_PLATFORM", "xcb");
        // Puts the message type at the start of the line, where newWarnings() looks for it.
        env.insert("QT_MESSAGE_PATTERN", "%{type}: %{message}");
        // The titles expected before the relaunch are French. LC_ALL is removed below because it
        // would override LANG.
        env.insert("LANG", "fr_FR.UTF-8");
        env.remove("LC_ALL");
        // Without a desktop or a platform theme Qt opens its own file
        // dialogs, which take typed keys like any other window.
        env.remove("XDG_CURRENT_DESKTOP");
        env.remove("QT_QPA_PLATFORMTHEME");
        env.remove("WAYLAND_DISPLAY");
        return env;
    }

    struct Outcome
    {
        // The defaults describe a tool that did not start or ran out of time. A crash also leaves
        // finished false, so callers test it before the exit code.
        bool finished = false;
        int exitCode = -1;
        QByteArray output;
    };

    Outcome runTool(const QString &program, const QStringList &arguments, int timeout = windowTimeout) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(program, arguments);
        Outcome outcome;
        if (!tool.waitForStarted(5000))
            return outcome;
        if (!tool.waitForFinished(timeout)) {
            // The second wait collects the killed process before the QProcess goes out of scope.
            tool.kill();
            tool.waitForFinished(5000);
            return outcome;
        }
        outcome.finished = tool.exitStatus() == QProcess::NormalExit;
        outcome.exitCode = tool.exitCode();
        // Both streams are joined so that callers can look for an X error without knowing where
        // the tool printed it.
        outcome.output = tool.readAllStandardOutput() + tool.readAllStandardError();
        return outcome;
    }

    // Focuses the first visible window whose title matches, once it shows,
    // then types the keys into it. xdotool stops on any X error, also for
    // a window that goes away while it looks (a dialog closed by the key,
    // a tool tip): the focus is tried again, and the keys, sent through the
    // X test extension, count as typed once xdotool has run them.
    bool keys(const QString &title, const QStringList &keyNames) const
    {
        Outcome o;
        for (int attempt = 0; attempt < 5; ++attempt) {
            // --sync blocks until a matching window exists, and the tool's own time limit ends
            // that wait. A timeout returns empty output, which holds no BadWindow, so it is not
            // tried again.
            o = runTool("xdotool", {"search", "--sync", "--onlyvisible", "--name", title, "windowfocus", "--sync"});
            if (!o.output.contains("BadWindow"))
                break;
            QTest::qWait(200);
        }
        if (!o.finished || o.exitCode != 0) {
            qWarning().noquote() << "xdotool could not focus" << title << o.output;
            return false;
        }
        // No window is named here: the keys go to whatever has the focus, which is why the
        // focusing step must succeed first.
        o = runTool("xdotool", QStringList{"key", "--delay", "40"} + keyNames);
        // A BadWindow at this point is accepted, because a key such as Return may already have
        // closed the window it was sent to.
        if (!o.finished || (o.exitCode != 0 && !o.output.contains("BadWindow"))) {
            qWarning().noquote() << "xdotool could not type" << keyNames.join(' ') << o.output;
            return false;
        }
        return true;
    }

    QStringList visibleWindows(const QString &title) const
    {
        const Outcome o = runTool("xdotool", {"search", "--onlyvisible", "--name", title}, 5000);
        // xdotool search exits with a nonzero code when nothing matches, so an empty list is the
        // normal answer for an absent window.
        if (!o.finished || o.exitCode != 0)
            return {};
        // The output holds one window id per line.
        return QString::fromLatin1(o.output).split('\n', Qt::SkipEmptyParts);
    }

    bool waitForWindow(const QString &title, int timeout = windowTimeout) const
    {
        return QTest::qWaitFor([&] { return !visibleWindows(title).isEmpty(); }, timeout);
    }

    bool waitForNoWindow(const QString &title, int timeout = windowTimeout) const
    {
        return QTest::qWaitFor([&] { return visibleWindows(title).isEmpty(); }, timeout);
    }

    qint64 windowPid(const QString &window) const
    {
        const Outcome o = runTool("xdotool", {"getwindowpid", window}, 5000);
        // Zero stands for failure, also when the output is not a number, as toLongLong() then
        // returns 0.
        return o.finished && o.exitCode == 0 ? o.output.trimmed().toLongLong() : 0;
    }

    // The processes a program has started and not yet seen end: the
    // assembler, the linker, the runner.
    static QStringList childrenOf(qint64 pid)
    {
        QStringList children;
        // Linux lists children under the thread that started them, so every thread of the process
        // is visited; looking at the main thread alone would miss a tool launched from a worker. A
        // process that has ended has no task folder and gives an empty list.
        const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
        for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            children +=
                QString::fromLatin1(testenv::readFile(tasks + "/" + task + "/children")).split(' ', Qt::SkipEmptyParts);
        return children;
    }

    static bool waitForIdle(qint64 pid, int timeout = toolTimeout)
    {
        // Idle means more than 500 ms in a row without a child. Assembler, linker and program
        // follow one another with short gaps: if one ends at 2000 ms and the next starts at 2100,
        // the clock restarts instead of ending the wait between them.
        QElapsedTimer quiet;
        quiet.start();
        return QTest::qWaitFor(
            [&] {
                if (!childrenOf(pid).isEmpty())
                    quiet.restart();
                return quiet.elapsed() > 500;
            },
            timeout);
    }

    // The checks in here return only from this helper: a failed capture marks the slot as failed,
    // but its remaining steps still run.
    void capture(const QString &name)
    {
        // The last repaint of what was just shown.
        QTest::qWait(400);
        const QString file = shots + "/" + name;
        // A picture kept from an earlier run must not pass for the new one.
        QFile::remove(file);
        const Outcome o = runTool(QStringLiteral(SCREENGRAB_PROGRAM), {file});
        QVERIFY2(o.finished && o.exitCode == 0, o.output.constData());
        const QImage image(file);
        QVERIFY2(!image.isNull(), qPrintable(file));
        QCOMPARE(image.size(), QSize(screenWidth, screenHeight));
        const QRgb first = image.pixel(0, 0);
        bool varied = false;
        // Every third pixel in both directions is compared with the corner one, at most 640 x 360
        // samples, and the search stops at the first difference. A blank screen would pass the
        // size check but not this one.
        for (int y = 0; y < image.height() && !varied; y += 3)
            for (int x = 0; x < image.width() && !varied; x += 3)
                varied = image.pixel(x, y) != first;
        QVERIFY2(varied, qPrintable(name + " is all one colour"));
    }

    // Built anew on each call so that polling sees what the other process has written since.
    // QSettings cannot be copied; returning the temporary directly constructs it in the caller.
    QSettings appStore() const { return QSettings(home + "/.config/quorlix/quorlix-App.conf", QSettings::IniFormat); }

    // True means that the path and Return were typed, not that the project is open: callers wait
    // for the new window title afterwards.
    bool openProject(const QString &folder)
    {
        if (!keys(mainWindowTitle, {"ctrl+o"}))
            return false;
        return keys(exact("Ouvrir un projet"), keysFor(folder) << "Return");
    }

    static QDateTime modified(const QString &path)
    {
        return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
    }

    // The earlier time must be read before the action that saves, or a quick save would already be
    // in it and the wait would run out. Any different time counts, and a file missing for a moment
    // does not.
    static bool waitForChange(const QString &path, const QDateTime &before, int timeout = windowTimeout)
    {
        return QTest::qWaitFor(
            [&] {
                QFileInfo info(path);
                info.refresh();
                return info.exists() && info.fileTime(QFileDevice::FileModificationTime) != before;
            },
            timeout);
    }

    // Typed at the top of the running project's main.s, a line each.
    static constexpr char firstLine[] = "// un";
    static constexpr char secondLine[] = "// deux";
    // Gives "// un\n// deux\n", 6 + 8 = 14 bytes. The text is plain ASCII, so its byte count also
    // serves as the expected cursor position.
    static QByteArray typedText() { return QByteArray(firstLine) + "\n" + secondLine + "\n"; }

    // Signal 0 only asks whether the process exists. The test for a positive pid matters because
    // kill() takes 0 and negative values as process groups.
    static bool alive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

    // Prepares both projects on disk with the project's own controllers, inside the test process
    // and before the program starts. One controller serves both, so the first project is saved and
    // closed before the second is created.
    void makeFixtures()
    {
        SettingsController settings;
        ProjectController project(&settings, nullptr);
        const QString parent = work.filePath("projects");
        QDir().mkpath(parent);

        // Its assembler stops at an unknown instruction; no tab is left open.
        QVERIFY(project.createProject(aarch64Project("failing", parent)));
        failingProject = project.getProjectPath();
        addSource(project, ".text\n.globl main\nmain:\n  frobnicate x0, #3\n  ret\n");
        QVERIFY(project.saveStore());
        QVERIFY(project.closeProject());
        // Left by an earlier build: a new build empties the folder first.
        testenv::writeFile(failingProject + "/" + ProjectLayout::defaultBuildDir + "/stale.o", "stale");

        QVERIFY(project.createProject(aarch64Project("running", parent)));
        runningProject = project.getProjectPath();
        ProjectNode *main = addSource(project, ".text\n.globl main\nmain:\n  mov x0, #3\n  ret\n");
        QVERIFY(main);
        // Ids and paths are copied into members because the controller, local to this function, is
        // gone once the slots need them.
        mainStoreId = main->storeId;
        // The file on disk is named after the store id, not "main.s", so later checks must read
        // this path.
        mainStoreFile = project.getStore()->getPhysicalPath(main->storeId + ".s");
        QVERIFY2(QFileInfo::exists(mainStoreFile), qPrintable(mainStoreFile));
        namespace Key = EditorTabKeys::Session;
        // One active tab for main.s in the saved session, so that opening the project brings up
        // the editor the typing test relies on.
        const QJsonObject tab{{Key::storeId, main->storeId}, {Key::isActive, true}};
        QVERIFY(project.saveSession(QJsonObject{{SessionController::editorsKey, QJsonArray{tab}}}));
        QVERIFY(project.saveStore());
        QVERIFY(project.closeProject());
    }

    // Files the text as "main.s" under the project's "src" folder and returns its node, from which
    // the caller takes the store id.
    static ProjectNode *addSource(ProjectController &project, const QString &text)
    {
        ProjectModel *model = project.getModel();
        ProjectNode *src = model->findChild("src", NodeType::Folder, nullptr, false);
        const QModelIndex at = ProjectController::addStoredFile(model, project.getStore(), model->indexFromNode(src),
                                                                "main.s", QString(), text);
        return model->nodeFromIndex(at);
    }

    // The warning and error lines both processes wrote since the last look.
    QStringList newWarnings()
    {
        QFile file(stderrPath);
        QStringList found;
        // Before the program is launched there is no such file, which counts as no warnings.
        if (!file.open(QIODevice::ReadOnly))
            return found;
        file.seek(stderrRead);
        const QByteArray text = file.readAll();
        // Counted in raw bytes before decoding, since seek() works in bytes and an accented letter
        // takes more than one.
        stderrRead += text.size();
        for (const QString &line : QString::fromUtf8(text).split('\n')) {
            if (line.startsWith("warning:") || line.startsWith("critical:") || line.startsWith("fatal:"))
                found << line;
        }
        return found;
    }

    // Short-lived servers of other tests take the low display numbers, and
    // one that ends removes its socket: this one starts higher, at the
    // first free number.
    bool startXvfb()
    {
        // Gives a start between 300 and 799, so that tests running side by side spread out:
        // process 12345 starts at 645 and tries up to 664.
        const int first = 300 + int(QCoreApplication::applicationPid() % 500);
        for (int number = first; number < first + 20; ++number) {
            // With -displayfd 1 the server writes its display number to standard output once it
            // accepts connections, which replaces a guess at how long it needs.
            xvfb.start("Xvfb", {QStringLiteral(":%1").arg(number), "-displayfd", "1", "-screen", "0",
                                QStringLiteral("%1x%2x24").arg(screenWidth).arg(screenHeight), "-nolisten", "tcp"});
            // If the program itself cannot be started, another display number would not help.
            if (!xvfb.waitForStarted(5000))
                return false;
            QByteArray ready;
            // The number may arrive in pieces, so reading goes on to the newline. It stops early
            // if the server exits or stays silent for five seconds.
            while (!ready.contains('\n') && xvfb.waitForReadyRead(5000))
                ready += xvfb.readAllStandardOutput();
            if (ready.trimmed() == QByteArray::number(number)) {
                display = QStringLiteral(":%1").arg(number);
                return true;
            }
            // The same QProcess is used for the next number, and it cannot be started again while
            // it is still running.
            xvfb.kill();
            xvfb.waitForFinished(5000);
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips all the tests, not just this slot.
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            QSKIP("Xvfb is not installed");
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("xdotool is not installed");
        // The relaunched program is detached from its parent: as the
        // subreaper this test inherits it and can read its exit code.
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

        QVERIFY2(startXvfb(), "Xvfb did not start");
        home = work.filePath("home");
        QDir().mkpath(home + "/runtime");
        // Qt expects the runtime folder to be open to its owner only and prints a warning
        // otherwise, which cleanup() would report as a failure.
        QFile::setPermissions(home + "/runtime",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(work.filePath("tmp"));
        shots = QDir::cleanPath(QStringLiteral(QUORLIX_ARTEFACT_DIR "/../windowactions"));
        QDir().mkpath(shots);
        stderrPath = work.filePath("stderr.txt");
        makeFixtures();
    }

    void cleanup()
    {
        // Runs after each test, so a step whose visible effects were right still fails if the
        // program printed a warning.
        const QStringList found = newWarnings();
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    void cleanupTestCase()
    {
        // A step that failed may leave the program open: it is asked to end
        // as a desktop session would, so its single-instance segment goes too.
        if (app.state() != QProcess::NotRunning) {
            ::kill(pid_t(app.processId()), SIGTERM);
            if (!app.waitForFinished(15000)) {
                app.kill();
                app.waitForFinished(5000);
            }
        }
        // This process was not started through a QProcess, so it is ended and collected with plain
        // system calls.
        if (alive(relaunchedPid)) {
            ::kill(pid_t(relaunchedPid), SIGKILL);
            ::waitpid(pid_t(relaunchedPid), nullptr, 0);
        }
        // The X server goes last, because the program needs its display to close down normally.
        if (xvfb.state() != QProcess::NotRunning) {
            xvfb.terminate();
            xvfb.waitForFinished(5000);
        }
    }

    void agreementAcceptedWithReturn()
    {
        const QString program = qEnvironmentVariable("QUORLIX_BUNDLE_DIR") + "/bin/QUORLIX";
        // With the bundle variable unset the path becomes "/bin/QUORLIX", and this check stops the
        // slot before anything is launched.
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        app.setProcessEnvironment(environment());
        // A file, not a pipe: the relaunched process inherits it and writes on.
        app.setStandardErrorFile(stderrPath);
        app.setStandardOutputFile(QProcess::nullDevice());
        app.start(program, {});
        QVERIFY2(app.waitForStarted(5000), qPrintable(app.errorString()));

        const QString agreement = exact("Contrat de Licence QUORLIX");
        QVERIFY2(waitForWindow(agreement), "the agreement did not show");
        capture("agreement.png");
        QVERIFY(keys(agreement, {"Return"}));
        QVERIFY2(waitForNoWindow(agreement), "Return did not close the agreement");
        // Read from the settings file, since the program is another process, and polled because
        // the window may vanish before the file is written.
        QVERIFY2(QTest::qWaitFor([&] { return appStore().value("license_v3_accepted").toBool(); }, windowTimeout),
                 "the acceptance was not stored");
        QVERIFY2(waitForWindow(exact("QUORLIX - Environnement de développement en assembleur AArch64")),
                 "the main window did not show after the agreement");
        // No window manager runs here to maximise it, as a user would.
        const Outcome o =
            runTool("xdotool", {"search", "--onlyvisible", "--name", mainWindowTitle, "windowmove", "0", "0",
                                "windowsize", QString::number(screenWidth), QString::number(screenHeight)});
        QVERIFY2(o.finished && o.exitCode == 0, o.output.constData());
    }

    void failingProjectOpenedAndBuilt()
    {
        // Stops at once when an earlier slot has lost the program, instead of sitting through the
        // window timeouts.
        QCOMPARE(app.state(), QProcess::Running);
        QVERIFY2(openProject(failingProject), "the folder dialog did not show or take the typed path");
        QVERIFY2(waitForWindow(exact("QUORLIX - failing")), "the typed folder was not opened");
        const QString buildDir = failingProject + "/" + ProjectLayout::defaultBuildDir;
        QVERIFY(keys(mainWindowTitle, {"ctrl+b"}));
        // The removal of stale.o shows that the build has begun. Waiting for idle straight after
        // the key could succeed before any tool was started, and the missing files below would
        // then prove nothing.
        QVERIFY2(QTest::qWaitFor([&] { return !QFileInfo::exists(buildDir + "/stale.o"); }, windowTimeout),
                 "Ctrl+B did not start a build");
        QVERIFY(waitForIdle(app.processId()));
        QVERIFY2(!QFileInfo::exists(buildDir + "/main.o"), "the assembler was expected to fail");
        QVERIFY(!QFileInfo::exists(buildDir + "/failing"));
        capture("failed-build.png");
    }

    void secondProjectOpenedAndRun()
    {
        QCOMPARE(app.state(), QProcess::Running);
        const QString treeFile = failingProject + "/" + ProjectLayout::storeFile;
        // Taken before Ctrl+W, so that the save made by closing shows as a change.
        const QDateTime treeSaved = modified(treeFile);
        QVERIFY(keys(mainWindowTitle, {"ctrl+w"}));
        QVERIFY2(waitForWindow(exact("QUORLIX")), "Ctrl+W did not close the project");
        QVERIFY2(waitForChange(treeFile, treeSaved), "closing did not save the tree file");

        QVERIFY2(openProject(runningProject), "the folder dialog did not show or take the typed path");
        QVERIFY2(waitForWindow(exact("QUORLIX - running")), "the typed folder was not opened");
        const QString buildDir = runningProject + "/" + ProjectLayout::defaultBuildDir;
        QVERIFY(keys(mainWindowTitle, {"ctrl+r"}));
        // The program file appears when linking is done, but the run comes after it, so the idle
        // wait below is still needed before the capture.
        QVERIFY2(QTest::qWaitFor([&] { return QFileInfo::exists(buildDir + "/running"); }, toolTimeout),
                 "Ctrl+R did not build the program");
        QVERIFY(QFileInfo::exists(buildDir + "/main.o"));
        QVERIFY(waitForIdle(app.processId()));
        capture("run.png");
    }

    void typedTextSaved()
    {
        QCOMPARE(app.state(), QProcess::Running);
        const QString window = exact("QUORLIX - running");
        // The saved session has made main.s the active tab, with the cursor at the top, so the
        // keys land in front of ".text".
        QVERIFY(keys(window, keysFor(firstLine) << "Return"));
        // Leaves time for an unwanted save to reach the disk before its absence is checked.
        QTest::qWait(300);
        QVERIFY2(!testenv::readFile(mainStoreFile).contains(firstLine), "typing alone must not save");
        QVERIFY(keys(window, {"ctrl+s"}));
        // The file must now begin "// un\n.text": the typed line and its newline come first, and
        // the old text follows untouched.
        QVERIFY2(QTest::qWaitFor(
                     [&] { return testenv::readFile(mainStoreFile).startsWith(QByteArray(firstLine) + "\n.text"); },
                     windowTimeout),
                 testenv::readFile(mainStoreFile).constData());

        // The cursor still stands after the first line, so this one goes below it and the file
        // begins "// un\n// deux\n.text". It is saved through the other shortcut, to cover both.
        QVERIFY(keys(window, keysFor(secondLine) << "Return"));
        QVERIFY(keys(window, {"ctrl+shift+s"}));
        QVERIFY2(QTest::qWaitFor([&] { return testenv::readFile(mainStoreFile).startsWith(typedText() + ".text"); },
                                 windowTimeout),
                 testenv::readFile(mainStoreFile).constData());
    }

    void newProjectDialogEscaped()
    {
        QCOMPARE(app.state(), QProcess::Running);
        QVERIFY(keys(mainWindowTitle, {"ctrl+n"}));
        const QString dialog = exact("Configuration du projet");
        QVERIFY2(waitForWindow(dialog), "Ctrl+N did not open the project dialog");
        QVERIFY(keys(dialog, {"Escape"}));
        QVERIFY2(waitForNoWindow(dialog), "Escape did not close the project dialog");
        // The open project must survive the cancelled dialog, and its name in the title shows that
        // it did.
        QVERIFY(waitForWindow(exact("QUORLIX - running")));
    }

    void aboutBoxThroughTheMenus()
    {
        QCOMPARE(app.state(), QProcess::Running);
        QVERIFY(keys(mainWindowTitle, aboutKeys));
        const QString about = exact("À propos de QUORLIX");
        QVERIFY2(waitForWindow(about), "the menu keys did not open the About box");
        capture("about.png");
        QVERIFY(keys(about, {"Return"}));
        QVERIFY2(waitForNoWindow(about), "Return did not close the About box");
    }

    void englishChosenThroughTheMenus()
    {
        QCOMPARE(app.state(), QProcess::Running);
        QVERIFY(keys(mainWindowTitle, englishKeys));
        const QString question = exact("Changement de langue");
        QVERIFY2(waitForWindow(question), "choosing Anglais did not ask to restart");
        // "Non" is the default: Tab moves to "Oui", the space bar presses it.
        QVERIFY(keys(question, {"Tab", "space"}));
        // The first process has to end by itself; the new window belongs to another one, which the
        // next slot looks for.
        QVERIFY2(app.waitForFinished(windowTimeout), "the program did not end for its relaunch");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        // The choice must be on disk by now, as it is the only way it reaches the relaunched
        // process.
        QCOMPARE(appStore().value("preferredLanguage").toString(), QString("en"));
        // The session left on disk reopens main.s where the typing ended.
        const QJsonObject session =
            QJsonDocument::fromJson(
                testenv::readFile(runningProject + "/" + ProjectLayout::storeFolder + "/" + ProjectLayout::sessionFile))
                .object();
        const QJsonArray tabs = session.value(SessionController::editorsKey).toArray();
        QCOMPARE(tabs.size(), 1);
        namespace Key = EditorTabKeys::Session;
        QCOMPARE(tabs.first()[Key::storeId].toString(), mainStoreId);
        // Fourteen, the length of the two typed lines: the cursor was left at the start of
        // ".text".
        QCOMPARE(tabs.first()[Key::cursorPos].toInt(), int(typedText().size()));
        // Window geometry and splitter positions live in a separate settings file, and both keys
        // must be there once the program has closed.
        const QSettings env(home + "/.config/org.quorlix/quorlixEnv.conf", QSettings::IniFormat);
        QVERIFY(env.contains("window/geometry"));
        QVERIFY(env.contains("splitter/workspace"));
    }

    void relaunchedInEnglish()
    {
        QVERIFY2(waitForWindow(mainWindowTitle), "no window came up after the relaunch");
        const QStringList windows = visibleWindows(mainWindowTitle);
        QVERIFY(!windows.isEmpty());
        // Stored before any further check, so that the final cleanup can end this process if a
        // later step fails.
        relaunchedPid = windowPid(windows.first());
        QVERIFY2(relaunchedPid > 0 && relaunchedPid != app.processId(), "the window is not a new process");
        QVERIFY(alive(relaunchedPid));
        capture("relaunch-en.png");

        QVERIFY(keys(mainWindowTitle, aboutKeys));
        // The environment still says French, so an English title can only come from the stored
        // preference.
        const QString about = exact("About QUORLIX");
        QVERIFY2(waitForWindow(about), "the relaunched program does not speak English");
        QVERIFY(keys(about, {"Escape"}));
        QVERIFY(waitForNoWindow(about));

        QVERIFY(keys(mainWindowTitle, {"ctrl+q"}));
        int status = 0;
        // WNOHANG returns 0 while the process runs, which lets the wait poll and time out instead
        // of blocking. Success also collects the process and fills in its status.
        QVERIFY2(QTest::qWaitFor([&] { return ::waitpid(pid_t(relaunchedPid), &status, WNOHANG) == relaunchedPid; },
                                 windowTimeout),
                 "Ctrl+Q did not end the relaunched program");
        // The pid is free for reuse once collected; keeping it could make the final cleanup kill
        // an unrelated process.
        relaunchedPid = 0;
        // An exit code has meaning only after a normal exit, so death by a signal is ruled out
        // first.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QUORLIX_TEST_MAIN(TestWindowLook)
#include "tst_windowlook.moc"
