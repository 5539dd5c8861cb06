// The documentation's screenshots, taken from the real window in each
// language: a project made with the window's own commands, built and run
// with the real tools and runner, and the update notice raised by a local
// update server. Runs on a real X server (Xvfb) so that a grab of the
// screen also shows the notice's own tool window.
#include "applicationstartup.h"
#include "buildcommandlines.h"
#include "buildcontroller.h"
#include "editorcontroller.h"
#include "executioncontroller.h"
#include "mainwindow.h"
#include "pluginplatform.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectstore.h"
#include "registercontroller.h"
#include "settingscontroller.h"
#include "settingsstores.h"
#include "targetvocabulary.h"
#include "testenv.h"
#include "testhttpserver.h"
#include "treecontroller.h"
#include "uiconstants.h"
#include "updateinfo.h"
#include "windowhost.h"
#include "zuhost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDockWidget>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QTranslator>
#include <QTreeView>
#include <QTreeWidget>

#include <memory>

namespace TV = TargetVocabulary;

namespace {

// Only the width is limited. A 1200 by 760 shot of the welcome page becomes 900 by 570, while an
// image 480 wide is kept pixel for pixel, however tall it is.
constexpr int maxImageWidth = 900;
// The welcome page's shots: narrow enough to keep their text readable at that width.
constexpr QSize welcomeSize(1200, 760);

QString artefactRoot()
{
    // QStringLiteral accepts only a string literal, so the macro has to expand to a quoted path.
    return QStringLiteral(QUORLIX_ARTEFACT_ROOT);
}

// Saves one image, narrowed to the documentation's width when wider.
bool saveImage(const QString &folder, const QString &name, QImage image)
{
    // Refusing a null image turns a failed grab into a false result, which the callers' QVERIFY
    // then reports.
    if (image.isNull())
        return false;
    if (image.width() > maxImageWidth)
        image = image.scaledToWidth(maxImageWidth, Qt::SmoothTransformation);
    // QImage::save() does not create folders, and screenshots() has removed the language's folder
    // beforehand, so the path is made again here.
    QDir().mkpath(folder);
    return image.save(folder + QLatin1Char('/') + name);
}

QImage grabbed(QWidget *widget)
{
    // Pending layout and repaint events are handled first, so that the picture shows the state the
    // last command led to. The widget draws itself into the pixmap: other windows lying over it do
    // not appear, unlike in captureUpdateNotice().
    QCoreApplication::processEvents();
    return widget->grab().toImage();
}

// Images one above the other, on the window's background.
QImage stacked(const QList<QImage> &parts)
{
    // The result is as wide as the widest part and as tall as all parts together: 700 by 300 over
    // 650 by 200 gives 700 by 500, with a strip 50 wide of the background colour to the right of
    // the second part.
    int width = 0;
    int height = 0;
    for (const QImage &part : parts) {
        width = qMax(width, part.width());
        height += part.height();
    }
    QImage out(width, height, QImage::Format_RGB32);
    out.fill(QColor(30, 30, 30));
    QPainter painter(&out);
    int y = 0;
    for (const QImage &part : parts) {
        painter.drawImage(0, y, part);
        y += part.height();
    }
    return out;
}

// The guide's first program: the indented lines of its first chapter.
QString guideProgram(const QString &lang)
{
    // Level 2 headings are counted, so chapter 1 runs from the first "## " line to the second. A
    // "### " line does not match that prefix and leaves the count alone. An empty result stands
    // for an unreadable guide or a chapter without indented lines; screenshots() verifies against
    // it.
    QFile file(QStringLiteral(":/docs/%1/user_guide.md").arg(lang));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    int chapter = 0;
    int first = -1;
    int last = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("## ")))
            ++chapter;
        if (chapter == 1 && lines.at(i).startsWith(QLatin1String("    "))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return {};
    return lines.mid(first, last - first + 1).join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The code names the test row, the output folder and the catalogues to load; the memo is the text
// typed beside the program in that language.
struct Language
{
    QString code;
    QString memo;
};

const QList<Language> &languages()
{
    // Built once and returned by reference. A position in this list is the index that
    // screenshots_data() hands to screenshots(), so a language added here gets its own row without
    // further change.
    static const QList<Language> all = {
        {QStringLiteral("fr"),
         QStringLiteral("write(1, msg, len) par l'appel système 64, puis retour au runner avec X0 = 0.\n"
                        "À faire : afficher aussi la longueur du texte.")},
        {QStringLiteral("en"), QStringLiteral("write(1, msg, len) through system call 64, then back to the runner "
                                              "with X0 = 0.\nTo do: also print the length of the text.")},
        {QStringLiteral("es"), QStringLiteral("write(1, msg, len) con la llamada al sistema 64 y vuelta al runner "
                                              "con X0 = 0.\nPendiente: mostrar también la longitud del texto.")},
        {QStringLiteral("de"), QStringLiteral("write(1, msg, len) über den Systemaufruf 64, dann zurück zum Runner "
                                              "mit X0 = 0.\nOffen: auch die Länge des Textes ausgeben.")},
    };
    return all;
}

// Nests the plug-in list the way a manifest is served: platforms, then the running platform's
// name, then families, the family, and its plugins array. An empty array gives a family that
// offers nothing.
QByteArray manifest(const QString &family, const QJsonArray &plugins)
{
    const QJsonObject families{{family, QJsonObject{{QStringLiteral("plugins"), plugins}}}};
    const QJsonObject platform{{QStringLiteral("families"), families}};
    return QJsonDocument(QJsonObject{{QStringLiteral("platforms"), QJsonObject{{pluginPlatformName(), platform}}}})
        .toJson();
}

// What the update server answers: application 3.5.10, the network plug-in
// at 3.5.1004 in the core manifest, nothing new in the extra one.
void serveUpdates(TestHttpServer &server, const QByteArray &fixture)
{
    const QString networkId = QStringLiteral("com.quorlix.core.network");
    TestHttpRoute check;
    const QJsonObject app{{QStringLiteral("version"), QStringLiteral("3.5.10")},
                          {QStringLiteral("url"), QStringLiteral("https://downloads.quorlix.test/QUORLIX-3.5.10")}};
    // Here the platform's name is the top-level key, without the "platforms" level that manifest()
    // adds.
    check.body = QJsonDocument(QJsonObject{{pluginPlatformName(), QJsonObject{{QStringLiteral("app"), app}}}}).toJson();
    server.setRoute("/api/update/check", check);

    const QString file = networkId + QStringLiteral(".3.5.1004") + pluginFileSuffix();
    // The digest is computed from the very bytes served by the download route below, so the
    // manifest and the file agree whatever fixture the build supplies.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(fixture, QCryptographicHash::Sha256).toHex());
    TestHttpRoute core;
    core.body = manifest(QStringLiteral("core"), {QJsonObject{{QStringLiteral("id"), networkId},
                                                              {QStringLiteral("version"), QStringLiteral("3.5.1004")},
                                                              {QStringLiteral("file"), file},
                                                              {QStringLiteral("hash"), hash}}});
    server.setRoute("/api/manifest/core", core);
    TestHttpRoute download;
    download.contentType = "application/octet-stream";
    download.body = fixture;
    // The path is put together from the same platform name and file name that the manifest
    // announces; changing one without the other would leave the announced file without a route.
    server.setRoute(("/api/download/core/" + pluginPlatformName() + QLatin1Char('/') + file).toUtf8(), download);
    TestHttpRoute extra;
    extra.body = manifest(QStringLiteral("extra"), {});
    server.setRoute("/api/manifest/extra", extra);
}

bool selectItem(QComboBox *combo, const QString &textOrId)
{
    // Item data is tried before the visible text, so one helper serves both stable identifiers
    // such as TV::ELF_LINUX and labels such as "Generic AArch64". Without a match the selection
    // stays as it was and the caller gets false.
    int row = combo->findData(textOrId);
    if (row < 0)
        row = combo->findText(textOrId);
    if (row < 0)
        return false;
    combo->setCurrentIndex(row);
    return true;
}

} // namespace

// Each language is one data row with a fresh Session, while the update server is started once and
// shared by all rows. The helpers that use QVERIFY return only from themselves on failure, so
// screenshots() asks currentTestFailed() after those whose result it cannot do without.
class TestDocScreenshots : public QObject
{
    Q_OBJECT

    // One language's run: its own window, host and project folder.
    struct Session
    {
        QString lang;
        QString folder;
        // Set by createProject() from skipReason(). When it is not empty, screenshots() skips
        // everything that needs a build.
        QString missingTool;
        // Members are destroyed after the destructor's body has run, so the project folder is
        // deleted only once the window and the host are gone.
        QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/projects-XXXXXX")};
        QTranslator appCatalogue;
        QTranslator toolkitCatalogue;
        std::unique_ptr<zuhost> host;
        std::unique_ptr<MainWindow> window;

        // The window is closed and deleted before the host, because it was given a plain pointer
        // to it. The translators are taken out of the application last, while they still exist.
        // Since the Session is a local variable, this also runs when a row fails or is skipped
        // halfway.
        ~Session()
        {
            if (window)
                window->close();
            window.reset();
            host.reset();
            QCoreApplication::removeTranslator(&appCatalogue);
            QCoreApplication::removeTranslator(&toolkitCatalogue);
        }
        // Searches the whole tree of children by type and object name and gives null when there is
        // none. Callers use the result directly, so the names passed must be those the window
        // sets.
        template <typename T> T *named(const char *name) const { return window->findChild<T *>(name); }
        QAction *action(const char *name) const { return named<QAction>(name); }
        // The side bar's button of a page.
        QAction *page(UiConstants::Page type) const
        {
            // The button is recognised by its page property and not by its text, which changes
            // with the language.
            for (QAction *a : named<QToolBar>(UiConstants::mainToolBarName)->actions())
                if (a->property(UiConstants::pageTypeProperty) == int(type))
                    return a;
            return nullptr;
        }
        ProjectController *project() const { return window->findChild<ProjectController *>(); }
        QDockWidget *dock(const char *name) const { return named<QDockWidget>(name); }
        bool save(const QString &name, const QImage &image) const { return saveImage(folder, name, image); }
        // A dock with the tab that names it when it shares its place.
        QImage dockWithTab(QDockWidget *dock) const
        {
            // Looks for a visible tab bar touching the dock's top edge, within 2 pixels, and
            // overlapping it sideways. QRect::bottom() is the last row inside, hence the + 1: a
            // bar at top 100 with height 25 has bottom 124, and a dock starting at 125 matches.
            // QMainWindow keeps the bars of its tabbed docks as direct children, so deeper tab
            // bars, such as those of the editor, are left out.
            QRect area = dock->geometry();
            for (QTabBar *bar : window->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
                if (bar->isVisible() && qAbs(bar->geometry().bottom() + 1 - area.top()) <= 2 &&
                    bar->geometry().left() < area.right() && bar->geometry().right() > area.left())
                    area = area.united(QRect(area.left(), bar->geometry().top(), area.width(), 1));
            QCoreApplication::processEvents();
            return window->grab(area).toImage();
        }
    };

    QString skipReason(ProjectController *project, const ProjectConfig &cfg) const;
    void createProject(Session &s, const QString &name);
    void makeEarlierProjects(Session &s);
    ProjectNode *addSource(Session &s, const QString &source, const QString &memo);
    // Build & Run of the current tab; the ABI verdict: 0 respected, 1 violated.
    int run(Session &s);

    void captureUpdateNotice(Session &s);

    TestHttpServer server;

private slots:
    void initTestCase();
    void screenshots_data();
    void screenshots();
};

void TestDocScreenshots::initTestCase()
{
    // A skip in initTestCase() skips every row, so nothing is written on the other platforms.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a real X server: the update notice is a window of its own, seen only in a grab of the screen");
    // A fixed style and the application's own fonts keep the images from depending on the desktop
    // they are taken on. Both are set before the first window is made.
    QApplication::setStyle(QStringLiteral("Fusion"));
    ApplicationStartup::applyFonts(ApplicationStartup::registerFonts());
    QSettings app(SettingsStores::appOrganisation, SettingsStores::appName);
    app.setValue(QStringLiteral("license_v3_accepted"), true);

    // Done before any request, so that a proxy set in the environment does not come between the
    // application and the local server.
    TestHttpServer::clearProxyEnvironment();
    QVERIFY(server.listen());
    const QByteArray fixture = testenv::readFile(QStringLiteral(UPDATE_FIXTURE));
    QVERIFY2(!fixture.isEmpty(), UPDATE_FIXTURE);
    serveUpdates(server, fixture);
    // Stored once for all rows: screenshots() rewrites only the language, the window geometry and
    // the recent projects, so this address lasts from one language to the next.
    app.setValue(QStringLiteral("updateServerUrl"), server.baseUrl());
}

// The notice is a tool window of its own: only a grab of the screen shows it over the page.
void TestDocScreenshots::captureUpdateNotice(Session &s)
{
    auto *notice = s.window->findChild<updateInfo *>();
    QVERIFY(notice);
    // The notice depends on an exchange with the local server, so it is given up to 15 seconds to
    // appear.
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 15000);
    // The notice slides in from below the window's edge.
    QTRY_VERIFY(s.window->frameGeometry().contains(notice->frameGeometry()));
    // The check above can succeed while the notice is still moving inside the frame; the pause
    // lets it come to rest.
    QTest::qWait(500);
    QScreen *screen = s.window->screen();
    const QRect frame = s.window->frameGeometry();
    // Window id 0 means the whole screen, so the rectangle is in screen coordinates and includes
    // whatever lies over the window. This is why screenshots() places the window at the origin,
    // inside the screen.
    const QImage whole = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    // The same picture is kept twice: here under a name carrying the language, beside those of the
    // other languages, and below under a fixed name in the language's own documentation folder.
    QVERIFY(saveImage(artefactRoot() + QStringLiteral("/welcome"), QStringLiteral("update_%1.png").arg(s.lang), whole));
    // The update button and the notice together, where the window shows them.
    QVERIFY(s.save(QStringLiteral("update_notice.png"), whole));
    notice->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    QVERIFY(!notice->isVisible());
}

QString TestDocScreenshots::skipReason(ProjectController *project, const ProjectConfig &cfg) const
{
    for (const QString &name : {BuildCommandLines::assemblerToolName(cfg), BuildCommandLines::linkerToolName(cfg)}) {
        QString reason = name + QStringLiteral(": not installed");
        for (const QString &candidate : BuildCommandLines::toolCandidates(name, cfg)) {
            const toolInfo t = project->getToolInfo(candidate);
            if (t.available)
                return {};
            // A text reported for an unavailable candidate replaces the general "not installed"
            // message; when several candidates have one, the last is kept.
            if (!t.reservedText3.isEmpty())
                reason = t.name + QStringLiteral(": ") + t.reservedText3;
        }
        return reason;
    }
    return {};
}

// The guide's first steps: the configuration dialog filled as its chapter 1 says.
void TestDocScreenshots::createProject(Session &s, const QString &name)
{
    bool filled = false;
    // The handler is registered before the click, because the click returns only once the dialog
    // has been closed. That is also what keeps the captured references valid and lets filled be
    // tested right after it.
    testenv::onNextDialog([&](QDialog *dialog) {
        const auto combo = [dialog](const char *objectName) { return dialog->findChild<QComboBox *>(objectName); };
        dialog->findChild<QLineEdit *>("editProjectName")->setText(name);
        dialog->findChild<QPlainTextEdit *>("editDescription")->setPlainText(QStringLiteral("Bonjour QUORLIX"));
        dialog->findChild<QLineEdit *>("editProjectPath")->setText(s.dir.path());
        // The chain stops at the first choice the dialog does not offer and leaves the remaining
        // boxes untouched, so the saved picture shows how far the filling went.
        filled = selectItem(combo("cmbTargetArch"), QStringLiteral("ARM64 / ARMv8-A (Standard)")) &&
                 selectItem(combo("cmbCpuModel"), QStringLiteral("Generic AArch64")) &&
                 selectItem(combo("cmbObjectFormat"), QString::fromLatin1(TV::ELF_LINUX)) &&
                 selectItem(combo("cmbTargetABI"), QString::fromLatin1(TV::ABI_AAPCS_ARM64)) &&
                 selectItem(combo("cmbProjectType"), QString::fromLatin1(TV::PROJ_EXE)) &&
                 selectItem(combo("cmbAssembler"), QString::fromLatin1(TV::ASM_GNU_AS)) &&
                 selectItem(combo("cmbLinkerEngine"), QString::fromLatin1(TV::LINKER_GNU_LD));
        // What the guide tells to leave as it is.
        for (const char *box : {"chkAutoDetectEntry", "chkTrampoline", "chkStrictABI"})
            filled = filled && dialog->findChild<QCheckBox *>(box)->isChecked();
        dialog->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
        // The result is not verified here: a QVERIFY would return from this handler and leave the
        // dialog open. The file's existence is checked after the click instead.
        saveImage(s.folder, QStringLiteral("project_config.png"), grabbed(dialog));
        // The dialog is closed in both cases, since otherwise the click that opened it would not
        // return.
        if (filled)
            dialog->accept();
        else
            dialog->reject();
    });
    s.named<QPushButton>("btnNewProject")->click();
    QVERIFY2(filled, "the configuration dialog does not offer what the guide's first steps name");
    QVERIFY(QFile::exists(s.folder + QStringLiteral("/project_config.png")));
    QVERIFY(s.project()->isProjectOpen());
    // Index 1 is the page shown while a project is open; index 0 is the welcome page, as the end
    // of screenshots() checks.
    QTRY_COMPARE(s.named<QStackedWidget>("stackedWidget")->currentIndex(), 1);
    s.missingTool = skipReason(s.project(), s.project()->getConfig());
}

// Two projects of an earlier session, so that the welcome page lists something from the start.
void TestDocScreenshots::makeEarlierProjects(Session &s)
{
    // A separate pair of controllers writes these projects before the main window is built. The
    // settings are declared first because the project controller holds a pointer to them and must
    // be destroyed earlier.
    SettingsController settings;
    ProjectController earlier(&settings, s.host.get());
    for (const QString &name : {QStringLiteral("uart_echo"), QStringLiteral("tri_bulles")}) {
        ProjectConfig cfg;
        cfg.name = name;
        cfg.path = s.dir.path();
        QVERIFY(earlier.createProject(cfg));
        // The path is read while the project is still open; one controller then makes both
        // projects in turn, closing the first before creating the second.
        settings.addRecentProject(earlier.getProjectPath());
        QVERIFY(earlier.closeProject());
    }
}

// The guide's next steps: a new file main.s in src, the program typed in and saved.
ProjectNode *TestDocScreenshots::addSource(Session &s, const QString &source, const QString &memo)
{
    // This function returns a value, so QVERIFY cannot be used in it. Each missing piece gives a
    // null node instead, and the caller's check reports it.
    ProjectModel *model = s.project()->getModel();
    ProjectNode *src = model->findChild(QStringLiteral("src"), NodeType::Folder, nullptr, false);
    if (!src)
        return nullptr;
    // The command for a new file works from the tree's selection; the lookup of main.s under src
    // further down confirms that the file landed there.
    s.named<QTreeView>("projectTreeView")->setCurrentIndex(model->indexFromNode(src));
    testenv::onNextDialog([](QDialog *dialog) {
        if (auto *name = dialog->findChild<QLineEdit *>())
            name->setText(QStringLiteral("main.s"));
        dialog->accept();
    });
    s.window->findChild<TreeController *>()->nouveauFichier();
    ProjectNode *node = model->findChild(QStringLiteral("main.s"), NodeType::File, src, false);
    if (!node)
        return nullptr;
    // The new file is expected to be open in the current tab, whose page is a splitter with the
    // code editor at 0 and the memo side at 1.
    auto *page = qobject_cast<QSplitter *>(s.named<QTabWidget>("editorTabs")->currentWidget());
    if (!page || page->count() < 2)
        return nullptr;
    if (auto *code = qobject_cast<QPlainTextEdit *>(page->widget(0)))
        code->setPlainText(source);
    s.window->findChild<EditorController *>()->setMemoVisible(true);
    if (auto *memoPane = page->widget(1)->findChild<QPlainTextEdit *>())
        memoPane->setPlainText(memo);
    s.action("actionFileSave")->trigger();
    return node;
}

int TestDocScreenshots::run(Session &s)
{
    // Returns the ABI status, or -1 when no run finished in time or no status came with it. Both
    // spies are set up before the action is triggered, so that an early signal is recorded.
    auto *execution = s.window->findChild<ExecutionController *>();
    QSignalSpy finished(execution, &ExecutionController::executionFinished);
    QSignalSpy verdict(s.window->findChild<RegisterController *>(), &RegisterController::abiStatusChanged);
    s.action("actionRun")->trigger();
    const auto consoles = [&s] {
        return s.named<QPlainTextEdit>("compileOutput")->toPlainText() + QLatin1Char('\n') +
               s.named<QPlainTextEdit>("appOutput")->toPlainText();
    };
    if (!finished.wait(30000) || verdict.isEmpty()) {
        // What the tools and the program printed is the only trace of why a run gave no verdict,
        // so it goes into the test log.
        qWarning().noquote() << consoles();
        return -1;
    }
    QTest::qWait(100);
    // If the status was sent more than once since the trigger, the first one counts.
    return verdict.first().first().toInt();
}

void TestDocScreenshots::screenshots_data()
{
    // The rows carry the language's code as their name, so a single language can be run alone, for
    // example screenshots:de.
    QTest::addColumn<int>("index");
    for (int i = 0; i < languages().size(); ++i)
        QTest::newRow(qPrintable(languages().at(i).code)) << i;
}

void TestDocScreenshots::screenshots()
{
    QFETCH(int, index);
    const Language language = languages().at(index);
    Session s;
    s.lang = language.code;
    s.folder = artefactRoot() + QStringLiteral("/docs/") + s.lang;
    // Images of an earlier run are removed, so that the existence check in createProject() cannot
    // be met by an old file.
    QDir(s.folder).removeRecursively();
    {
        // The block ends the life of the settings object, which writes its changes out before the
        // window is made. The saved geometry and recent projects are dropped so that nothing from
        // the previous language shows in this one's pictures.
        QSettings app(SettingsStores::appOrganisation, SettingsStores::appName);
        app.setValue(QStringLiteral("preferredLanguage"), s.lang);
        app.remove(QStringLiteral("window/geometry"));
        SettingsController().clearRecentProjects();
    }
    // The catalogues are installed before the window is constructed, so that texts translated
    // during construction already come out in this language.
    if (!ApplicationStartup::loadApplicationCatalogue(s.appCatalogue, s.lang).isEmpty())
        QCoreApplication::installTranslator(&s.appCatalogue);
    if (ApplicationStartup::loadToolkitCatalogue(s.toolkitCatalogue, s.lang))
        QCoreApplication::installTranslator(&s.toolkitCatalogue);

    // The order matters: the host exists first, receives its plug-ins, serves the earlier projects
    // and is then handed to the window.
    s.host = std::make_unique<zuhost>();
    deployBundlePlugins(*s.host);
    makeEarlierProjects(s);
    s.window = std::make_unique<MainWindow>(nullptr, s.host.get());
    QVERIFY(waitUntilAssembled(*s.window));
    s.window->setGeometry(0, 0, welcomeSize.width(), welcomeSize.height());
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    // The toolchain plug-in answers over the bus.
    QTRY_VERIFY_WITH_TIMEOUT(!s.project()->getToolInfo(QStringLiteral("GNU AS")).name.isEmpty(), 10000);
    captureUpdateNotice(s);
    if (QTest::currentTestFailed())
        return;

    // The working views need more room than the welcome page, so the window grows only after the
    // notice has been captured.
    s.window->setGeometry(0, 0, 1600, 1000);
    createProject(s, QStringLiteral("hello"));
    if (QTest::currentTestFailed())
        return;
    // The update notice and the configuration dialog are already saved at this point; only the
    // pictures that need the tools are given up.
    if (!s.missingTool.isEmpty())
        QSKIP(qPrintable(s.missingTool));

    const QString program = guideProgram(s.lang);
    QVERIFY(!program.isEmpty());
    ProjectNode *node = addSource(s, program, language.memo);
    QVERIFY(node);
    // Reading the file back from the store shows that the save took the whole text, final line
    // feed included.
    QCOMPARE(s.project()->getStore()->readFile(node->storeId), program);
    // Each size belongs to the dock at the same position in the list: 300 wide for the store, 480
    // for the inspection. The next call shares out heights in the same way.
    s.window->resizeDocks({s.dock("dockStore"), s.dock("dockInspection")}, {300, 480}, Qt::Horizontal);
    s.window->resizeDocks({s.dock("dockSymbole"), s.dock("dockInspection")}, {240, 700}, Qt::Vertical);
    QTest::qWait(50);
    QVERIFY(s.save(QStringLiteral("editor_memo.png"), grabbed(s.named<QTabWidget>("editorTabs"))));

    // Build, with the window's own command.
    auto *build = s.window->findChild<BuildController *>();
    QSignalSpy built(build, &BuildController::buildFinished);
    s.action("actionBuild")->trigger();
    QVERIFY(built.wait(30000));
    // The signal's first argument is the build's success; on failure the compiler's console
    // becomes the test's message.
    QVERIFY2(built.first().first().toBool(), qPrintable(s.named<QPlainTextEdit>("compileOutput")->toPlainText()));
    QVERIFY(s.save(QStringLiteral("compile_console.png"), grabbed(s.named<QTabWidget>("consoleTab"))));

    // A clean run: both lights green.
    QCOMPARE(run(s), 0);
    s.dock("dockRegs")->raise();
    s.named<QTreeWidget>("treeWidget")->topLevelItem(0)->setExpanded(true);
    QVERIFY(s.save(QStringLiteral("registers_clean.png"), s.dockWithTab(s.dock("dockRegs"))));

    // The binary views need their width; a few rows of each tell what they show.
    s.window->resizeDocks({s.dock("dockStore"), s.dock("dockInspection")}, {300, 700}, Qt::Horizontal);
    QTest::qWait(50);
    QVERIFY(s.save(QStringLiteral("symbols.png"), grabbed(s.dock("dockSymbole"))));
    s.window->resizeDocks({s.dock("dockSymbole"), s.dock("dockInspection")}, {560, 340}, Qt::Vertical);
    s.dock("dockInspection")->raise();
    QTest::qWait(200);
    // The two docks are raised and grabbed one after the other, because a dock hidden behind
    // another's tab has to come to the front to be drawn.
    const QImage disassembly = grabbed(s.dock("dockInspection"));
    s.dock("dockMemory")->raise();
    const QImage hex = grabbed(s.dock("dockMemory"));
    s.dock("dockInspection")->raise();
    QVERIFY(s.save(QStringLiteral("disassembly_hex.png"), stacked({disassembly, hex})));

    // X19 is callee-saved: a line that clobbers it, typed before the ret and
    // left unsaved (Run saves the tab first), turns the ABI light red.
    auto *page = qobject_cast<QSplitter *>(s.named<QTabWidget>("editorTabs")->currentWidget());
    QVERIFY(page);
    auto *code = qobject_cast<QPlainTextEdit *>(page->widget(0));
    QVERIFY(code);
    QTextCursor at = code->document()->find(QStringLiteral("    ret"));
    QVERIFY(!at.isNull());
    // find() returns a cursor with the match selected. Moving it without KeepAnchor drops that
    // selection, so the typing goes in front of the line instead of replacing the ret.
    at.movePosition(QTextCursor::StartOfBlock);
    code->setTextCursor(at);
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("    mov x19, #7"));
    QTest::keyClick(code, Qt::Key_Escape); // the completion list, if one opened
    // The typed text sits in front of the old line until Return splits the two, putting ret back
    // on a line of its own below the mov. An open completion list could take this key for itself,
    // hence the Escape.
    QTest::keyClick(code, Qt::Key_Return);
    // Confirms that the change is still unsaved, so the red light below depends on Run saving the
    // tab.
    QVERIFY(code->document()->isModified());
    QCOMPARE(run(s), 1);
    QVERIFY(s.named<QPlainTextEdit>("appOutput")->toPlainText().contains(QStringLiteral("X19")));
    s.dock("dockRegs")->raise();
    s.named<QTreeWidget>("treeWidget")->topLevelItem(0)->setExpanded(true);
    QVERIFY(s.save(QStringLiteral("registers_x19.png"), s.dockWithTab(s.dock("dockRegs"))));

    // The help page, as the side bar's Help shows it.
    s.page(UiConstants::HelpPage)->trigger();
    QVERIFY(saveImage(artefactRoot() + QStringLiteral("/welcome"), QStringLiteral("help_%1.png").arg(s.lang),
                      grabbed(s.window.get())));

    // Back home, the recent list holds the three projects.
    s.action("actionFileCloseProject")->trigger();
    QVERIFY(!s.project()->isProjectOpen());
    QCOMPARE(s.named<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    // Back to the welcome size: reduced from 1200 to 900 the text stays readable, which it would
    // be less from 1600.
    s.window->resize(welcomeSize);
    QTest::qWait(50);
    QVERIFY(s.save(QStringLiteral("welcome.png"), grabbed(s.window.get())));
}

QUORLIX_TEST_MAIN(TestDocScreenshots)
#include "tst_docscreenshots.moc"
