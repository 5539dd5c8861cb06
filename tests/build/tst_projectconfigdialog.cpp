/*
 * Checks the project configuration dialog from outside: the widgets it builds, how a ProjectConfig
 * goes in through setConfig() and comes back from getConfig(), which rows follow which choice, and
 * which input accept() refuses. Widgets are found by object name and driven as a user would, by
 * clicks and selections. File pickers are replaced through setFileDialogs(), and message boxes are
 * read and closed by a handler registered before they open. Fonts and the style manager are set up
 * once, before any dialog exists. Tests that leave the form as it is share one dialog; the others
 * make their own.
 */
#include "projectconfigdialog.h"
#include "stylemanager.h"
#include "targetvocabulary.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTranslator>

#include <memory>

namespace TV = TargetVocabulary;

namespace {

// Marks the rows of acceptChecks() that expect no message at all. It is compared with the expected
// text and never looked for in the dialog.
const QString noMessage = QStringLiteral("(accepted)");
// Written as plain text: captureNextMessage() strips the markup from the shown message before the
// two are compared.
const QString emptyMessage = QStringLiteral("Veuillez saisir un nom et un chemin pour le projet.");
const QString badNameMessage =
    QStringLiteral("Caractères interdits : \\ / : * ? \" < > | ou terminer par '.' ou espace.");

// Translates the interface for the length of a scope. It has to be created before the dialog under
// test, because a dialog takes its texts when it is built. An empty language leaves the source
// texts in place and counts as loaded.
class ScopedTranslator
{
public:
    explicit ScopedTranslator(const QString &language)
    {
        if (language.isEmpty())
            return;
        loaded = translator.load(QStringLiteral(":/i18n/i18n/quorlix_") + language);
        if (loaded)
            QCoreApplication::installTranslator(&translator);
    }
    // Removing a translator that was never installed does nothing, so the empty and the failed
    // case need no test here. The body runs before the member is destroyed, so the application
    // never keeps a pointer to a dead translator.
    ~ScopedTranslator() { QCoreApplication::removeTranslator(&translator); }
    // Starts as true so that a test with an empty language passes its check of this flag; only a
    // failed load turns it false.
    bool loaded = true;

private:
    QTranslator translator;
};

// Searches the whole widget tree for an object of type T with this name. If there is none it
// returns null, and the warning puts the name into the test log.
template <typename T> T *child(const QWidget &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("missing %s", name);
    return found;
}

// Lists the texts in row order, so comparing two lists checks the number of rows, their texts and
// their order at once.
QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The tab page index a widget sits on, -1 outside the tab widget.
int tabOf(const QWidget &dialog, const QWidget *widget)
{
    const auto *tabs = child<QTabWidget>(dialog, "tabWidget");
    // Climbs from the widget towards the dialog. The tab widget knows the index of a page itself
    // but not of the widgets inside it, so the first ancestor with an index is the page.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const int index = tabs->indexOf(const_cast<QWidget *>(w));
        if (index >= 0)
            return index;
    }
    return -1;
}

// Apart from strictABI, a value set here differs from the one defaults() expects of a fresh
// dialog. A field that setConfig() or getConfig() drops therefore shows up in roundTrip(). The
// combination is no real target; the dialog is expected to keep each choice as given. watchdogMs
// and reservedFlag are left at their own defaults.
ProjectConfig everythingSet()
{
    ProjectConfig c;
    c.name = QStringLiteral("demo");
    // The blanks around the text are deliberate: the description has to come back unchanged,
    // unlike the name, which is trimmed.
    c.description = QStringLiteral("  two lines\n  with blanks  ");
    c.path = QStringLiteral("/tmp/projects/demo");
    c.arch = QStringLiteral("RISC-V (Open ISA)");
    c.cpu = QStringLiteral("SiFive-U54");
    c.format = QString::fromLatin1(TV::MACHO);
    c.abi = QString::fromLatin1(TV::ABI_X64_MINGW);
    c.type = QString::fromLatin1(TV::PROJ_ISO);
    c.syntax = QString::fromLatin1(TV::SYN_ATT);
    c.assembler = QString::fromLatin1(TV::CUSTOM);
    c.customPath = QStringLiteral("/opt/bin/special-as");
    c.entryPoint = QStringLiteral("main");
    c.autoDetect = false;
    c.trampoline = false;
    c.strictABI = true;
    c.linkerEngine = QString::fromLatin1(TV::CUSTOM);
    c.exportGlobal = true;
    c.linkerPath = QStringLiteral("/opt/bin/special-ld");
    c.asmFlags = QStringLiteral("-g -I $INCDIR");
    c.linkFlags = QStringLiteral("-static $OBJS");
    // libm.a is listed twice because order and repetition must both survive; with static libraries
    // they can decide whether a link works.
    c.libraries = {QStringLiteral("/l/libm.a"), QStringLiteral("/l/libc.so"), QStringLiteral("/l/libm.a")};
    c.runnerMode = 1;
    c.customRunnerPath = QStringLiteral("/usr/bin/qemu-riscv64");
    c.customRunnerArgs = QStringLiteral("-L /usr/riscv64-linux-gnu");
    c.useSandbox = true;
    return c;
}

// Compares field by field, so that a failure names the field. A field added to ProjectConfig goes
// unchecked until it gets a line here. A failed QCOMPARE leaves this function only: the caller
// runs on, but the test is already recorded as failed.
void compareConfigs(const ProjectConfig &a, const ProjectConfig &b)
{
    QCOMPARE(a.name, b.name);
    QCOMPARE(a.description, b.description);
    QCOMPARE(a.path, b.path);
    QCOMPARE(a.arch, b.arch);
    QCOMPARE(a.cpu, b.cpu);
    QCOMPARE(a.format, b.format);
    QCOMPARE(a.abi, b.abi);
    QCOMPARE(a.type, b.type);
    QCOMPARE(a.assembler, b.assembler);
    QCOMPARE(a.customPath, b.customPath);
    QCOMPARE(a.syntax, b.syntax);
    QCOMPARE(a.entryPoint, b.entryPoint);
    QCOMPARE(a.autoDetect, b.autoDetect);
    QCOMPARE(a.trampoline, b.trampoline);
    QCOMPARE(a.strictABI, b.strictABI);
    QCOMPARE(a.linkerEngine, b.linkerEngine);
    QCOMPARE(a.exportGlobal, b.exportGlobal);
    QCOMPARE(a.linkerPath, b.linkerPath);
    QCOMPARE(a.asmFlags, b.asmFlags);
    QCOMPARE(a.linkFlags, b.linkFlags);
    QCOMPARE(a.libraries, b.libraries);
    QCOMPARE(a.runnerMode, b.runnerMode);
    QCOMPARE(a.watchdogMs, b.watchdogMs);
    QCOMPARE(a.customRunnerPath, b.customRunnerPath);
    QCOMPARE(a.customRunnerArgs, b.customRunnerArgs);
    QCOMPARE(a.useSandbox, b.useSandbox);
    QCOMPARE(a.reservedFlag, b.reservedFlag);
}

// Filled by the handler of captureNextMessage() while the message is open, so it has to outlive
// that message.
struct ShownMessage
{
    QString title;
    QString text;
    bool hasIcon = false;
};

// Reads the next styled message as plain text and closes it.
void captureNextMessage(ShownMessage *shown)
{
    // The handler has to be registered before the call that opens the message, since that call
    // blocks until the message is closed. It keeps the pointer it is given and writes through it
    // later.
    testenv::onNextDialog([shown](QDialog *d) {
        shown->title = d->windowTitle();
        if (auto *label = d->findChild<QLabel *>(QStringLiteral("dialogMessage"))) {
            QTextDocument doc;
            // The label holds HTML, where signs such as < and > are escaped. Passing it through a
            // document gives back the readable text, which badNameMessage can be compared with.
            doc.setHtml(label->text());
            shown->text = doc.toPlainText();
        }
        if (auto *icon = d->findChild<QLabel *>(QStringLiteral("dialogIcon")))
            shown->hasIcon = !icon->pixmap().isNull();
        // Closes the message, so that the blocked call under test can return.
        d->accept();
    });
}

} // namespace

// Slots ending in _data fill the rows of the slot with the same name. The dialog held at the end
// of the class is made once and shared, so a test that uses it must not change anything another
// one reads.
class TestProjectConfigDialog : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. The fonts are loaded before the style manager is given their
    // family names, and the shared dialog comes last because it takes its look from both.
    void initTestCase()
    {
        QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Regular.ttf");
        QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Bold.ttf");
        QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Light.ttf");
        QFontDatabase::addApplicationFont(":/fonts/fonts/JetBrainsMono-Regular.ttf");
        StyleManager::init(QStringLiteral("Inter"), QStringLiteral("JetBrains Mono"));
        readOnlyDialog = std::make_unique<ProjectConfigDialog>();
    }
    // Destroys the shared dialog while the application object still exists, as widgets require.
    void cleanupTestCase() { readOnlyDialog.reset(); }

    // One row for each widget the form must have: object name, exact class, tab index, and one
    // property with its expected value. An empty property name means that only the first three are
    // checked.
    void formObjects_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("text");
        // The object name also serves as the row's name, so a failure in the log points straight
        // at the widget.
        auto row = [](const char *name, const char *cls, int tab, const char *prop, const QString &text) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(cls) << tab
                                << QString::fromLatin1(prop) << text;
        };
        row("lblProjectName", "QLabel", 0, "text", "Nom du projet *");
        row("editProjectName", "QLineEdit", 0, "placeholderText", "Ex: MyAsmProjet");
        // Object names are matched letter by letter. lnlDescription here and gprLink further down
        // are the names the form uses, and renaming one there needs the same change here.
        row("lnlDescription", "QLabel", 0, "text", "Description *");
        row("editDescription", "QPlainTextEdit", 0, "placeholderText", "Description du projet...");
        row("lblLocation", "QLabel", 0, "text", "Eplacement du projet *");
        row("pathContainer", "QWidget", 0, "", "");
        row("editProjectPath", "QLineEdit", 0, "text", "");
        row("btnBrowsePath", "QPushButton", 0, "text", "Parcourir...");
        row("grpArch", "QGroupBox", 1, "title", "Architecture cible");
        row("cmbTargetArch", "QComboBox", 1, "", "");
        row("grpCpu", "QGroupBox", 1, "title", "Modèle de CPU");
        row("cmbCpuModel", "QComboBox", 1, "", "");
        row("grpFormat", "QGroupBox", 1, "title", "Format d'objet");
        row("cmbObjectFormat", "QComboBox", 1, "", "");
        row("grpAbi", "QGroupBox", 1, "title", "Modèle d'ABI");
        row("cmbTargetABI", "QComboBox", 1, "", "");
        row("grpTypeProject", "QGroupBox", 1, "title", "Type de projet");
        row("cmbProjectType", "QComboBox", 1, "", "");
        row("grpAssembler", "QGroupBox", 2, "title", "Assembleur");
        row("cmbAssembler", "QComboBox", 2, "", "");
        row("lblCustomPath", "QLabel", 2, "", "");
        row("editCustomAsmPath", "QLineEdit", 2, "placeholderText", "ex: C:/Tools/my-asm.exe or /opt/bin/special-as");
        row("btnBrowseCustomAsm", "QPushButton", 2, "text", "Parcourir...");
        row("grpSyntaxe", "QGroupBox", 2, "title", "Syntaxe ASM");
        row("cmbAsmSyntax", "QComboBox", 2, "", "");
        row("grpEntry", "QGroupBox", 2, "title", "Point d'entrée");
        row("editEntryPoint", "QLineEdit", 2, "placeholderText", "_start");
        row("chkAutoDetectEntry", "QCheckBox", 2, "text", "Détection auto.");
        row("grpFlags", "QGroupBox", 2, "title", "Drapeaux Assembleur");
        row("editAsmFlags", "QLineEdit", 2, "", "");
        row("grpLibraries", "QGroupBox", 3, "title", "Bibliothèques à lier au projet");
        row("listLibraries", "QListWidget", 3, "", "");
        row("frame", "QFrame", 3, "", "");
        row("btnAddLib", "QPushButton", 3, "text", "");
        row("btnRemoveLib", "QPushButton", 3, "text", "");
        row("btnMoveUp", "QPushButton", 3, "text", "");
        row("btnMoveDown", "QPushButton", 3, "text", "");
        row("grpLinker", "QGroupBox", 3, "title", "Moteur de liaison");
        row("cmbLinkerEngine", "QComboBox", 3, "", "");
        row("lblCustomLinkerPath", "QLabel", 3, "", "");
        row("editCustomLinkerPath", "QLineEdit", 3, "placeholderText", "ex: opt/bin/special-ld");
        row("btnBrowseCustomLinker", "QPushButton", 3, "text", "Parcourir...");
        row("gprLink", "QGroupBox", 3, "title", "Options de liaison");
        row("chkExportGlobals", "QCheckBox", 3, "text", "Exporter les symboles globaux");
        row("grpLinkerFlags", "QGroupBox", 3, "title", "Drapeaux Linker");
        row("editLinkFlags", "QLineEdit", 3, "", "");
        row("grpLink", "QGroupBox", 4, "title", "Configuration de l'environnement d'exécution");
        row("comboRunnerMode", "QComboBox", 4, "", "");
        row("containerCustomRunner", "QWidget", 4, "", "");
        row("editRunnerPath", "QLineEdit", 4, "placeholderText", "Chemin vers le binaire (ex: QEMU)");
        row("btnBrowseRunner", "QPushButton", 4, "text", "Parcourir...");
        row("grpRunnerArgs", "QGroupBox", 4, "title", "Arguments additionnels");
        row("editRunnerArgs", "QLineEdit", 4, "placeholderText", "(ports, debug, etc.)");
        row("useSandboxCheck", "QCheckBox", 4, "text", "Isoler l'exécution (Sandbox)");
        row("chkTrampoline", "QCheckBox", 4, "text", "Activer l'introspection (Trampoline)");
        row("chkStrictABI", "QCheckBox", 4, "text", "Vérification stricte de l'ABI");
        row("label", "QLabel", 4, "text",
            "Note sur l'exécution :\n"
            "Le Runner est l'environnement qui accueille votre binaire après son assemblage.\n"
            "Mode Auto : Utilise le moteur natif de QUORLIX pour votre architecture actuelle.\n\n"
            "Mode Custom (Simulateur) : Permet d'émuler une autre plateforme (ex: QEMU pour RISC-V ou x86_64 sur "
            "Mac). \n\n"
            "Note : Le programme sera exécuté systématiquement dans le dossier (Sandbox) de votre projet pour "
            "isoler ses fichiers temporaires et protéger vos sources.");
        // The button box lies below the tabs, not on a page, so tabOf() finds no page for it and
        // returns -1.
        row("buttonBox", "QDialogButtonBox", -1, "", "");
    }
    void formObjects()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(int, tab);
        QFETCH(QString, property);
        QFETCH(QString, text);
        const ProjectConfigDialog &dialog = *readOnlyDialog;
        auto *widget = dialog.findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        // Compares the name of the actual class, so a widget replaced by a subclass of the
        // expected type fails here.
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        QCOMPARE(tabOf(dialog, widget), tab);
        // Reads the value through the meta-object by name, which lets one line check labels,
        // titles and placeholders alike.
        if (!property.isEmpty())
            QCOMPARE(widget->property(property.toLatin1()).toString(), text);
    }

    // Checks what formObjects() cannot express in a row: sizes, alignment, fonts, icons, layout
    // and the contents of the fixed lists. The dialog is never shown, so the size is the one it
    // gives itself.
    void formShape()
    {
        ProjectConfigDialog dialog;
        QCOMPARE(dialog.objectName(), QString("ProjectConfigDialog"));
        QCOMPARE(dialog.size(), QSize(470, 601));
        QCOMPARE(dialog.windowTitle(), QString("Configuration du projet"));
        // Without a parent there is no sheet to take over; parentStyleSheetIsTaken() checks the
        // other case.
        QVERIFY(dialog.styleSheet().isEmpty());

        auto *tabs = child<QTabWidget>(dialog, "tabWidget");
        // Tab titles must not be shortened with dots. fitsInEveryLanguage() checks that the tab
        // bar still fits in each language.
        QCOMPARE(tabs->elideMode(), Qt::ElideNone);
        const QStringList pages = {"tabProject", "tabArch", "tabBuild", "tabLibraries", "tabRunner"};
        const QStringList titles = {"Projet", "Cible", "Build", "Liaison", "Runner"};
        QCOMPARE(tabs->count(), pages.size());
        for (int i = 0; i < pages.size(); ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), pages.at(i));
            QCOMPARE(tabs->tabText(i), titles.at(i));
        }
        QVERIFY(qobject_cast<QFormLayout *>(tabs->widget(0)->layout()));

        auto *box = child<QDialogButtonBox>(dialog, "buttonBox");
        QCOMPARE(box->orientation(), Qt::Horizontal);
        QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // Some desktop styles give standard buttons an icon of their own, so its absence has to be
        // checked for each button.
        for (QAbstractButton *button : box->buttons())
            QVERIFY(button->icon().isNull());

        QCOMPARE(child<QLineEdit>(dialog, "editProjectName")->minimumHeight(), 26);
        QCOMPARE(child<QPlainTextEdit>(dialog, "editDescription")->minimumHeight(), 300);
        auto *location = child<QLabel>(dialog, "lblLocation");
        QCOMPARE(location->minimumWidth(), 100);
        QCOMPARE(location->maximumWidth(), 200);
        QVERIFY(location->wordWrap());
        QVERIFY(location->alignment() & Qt::AlignRight);
        QVERIFY(child<QLabel>(dialog, "lblProjectName")->alignment() & Qt::AlignLeft);
        QVERIFY(child<QLabel>(dialog, "lnlDescription")->alignment() & Qt::AlignLeft);
        auto *path = child<QLineEdit>(dialog, "editProjectPath");
        // The field is filled by the browse button and cannot be typed into, though code can still
        // set its text.
        QVERIFY(path->isReadOnly());
        QCOMPARE(path->minimumHeight(), 26);
        QCOMPARE(path->parentWidget()->objectName(), QString("pathContainer"));

        QCOMPARE(child<QGroupBox>(dialog, "grpLibraries")->minimumHeight(), 200);
        QCOMPARE(child<QListWidget>(dialog, "listLibraries")->frameShape(), QFrame::NoFrame);
        QCOMPARE(child<QFrame>(dialog, "frame")->frameShape(), QFrame::NoFrame);
        for (const char *name : {"btnAddLib", "btnRemoveLib", "btnMoveUp", "btnMoveDown"}) {
            auto *button = child<QPushButton>(dialog, name);
            QVERIFY2(!button->icon().isNull(), name);
            // An icon made from a path that cannot be loaded is not null in itself. Asking for a
            // pixmap shows whether there is an image behind it.
            QVERIFY2(!button->icon().pixmap(16, 16).isNull(), name);
            QVERIFY2(button->minimumWidth() >= 50, name);
            QCOMPARE(button->parentWidget()->objectName(), QString("frame"));
        }

        auto *note = child<QLabel>(dialog, "label");
        // Plain text keeps the line breaks of the note and shows its signs as written, instead of
        // letting the label guess at markup.
        QCOMPARE(note->textFormat(), Qt::PlainText);
        QVERIFY(note->wordWrap());
        QCOMPARE(note->alignment() & (Qt::AlignLeft | Qt::AlignTop), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(note->minimumHeight(), 180);
        // The size and the family come from the style set up in initTestCase(); without the loaded
        // font the family check would have nothing to match.
        QCOMPARE(note->font().pixelSize(), 12);
        QCOMPARE(note->font().family(), QString("Inter"));
        QCOMPARE(static_cast<int>(note->font().weight()), 400);
        QCOMPARE(child<QGroupBox>(dialog, "grpArch")->font().pixelSize(), 12);

        // The lists are compared with the vocabulary itself, so adding an entry there needs no
        // change in this test as long as the dialog shows it too.
        QCOMPARE(comboTexts(child<QComboBox>(dialog, "cmbTargetArch")), TV::architectures());
        QCOMPARE(comboTexts(child<QComboBox>(dialog, "cmbAssembler")), TV::assemblers());
        QCOMPARE(comboTexts(child<QComboBox>(dialog, "cmbLinkerEngine")), TV::linkerEngines());
        QCOMPARE(comboTexts(child<QComboBox>(dialog, "comboRunnerMode")), TV::runnerModes());

        auto *cpu = child<QComboBox>(dialog, "cmbCpuModel");
        // A CPU can only be picked from the list, never typed, so a result always names one of the
        // models offered.
        QVERIFY(!cpu->isEditable());
        QCOMPARE(cpu->insertPolicy(), QComboBox::NoInsert);
        QCOMPARE(cpu->focusPolicy(), Qt::StrongFocus);
    }

    // Each combo's popup is a plain list of its own, styled with the dialog
    // sheet, so the popup window carries no native frame.
    void comboPopupViews()
    {
        ProjectConfigDialog dialog;
        const QList<QComboBox *> combos = dialog.findChildren<QComboBox *>();
        // The nine are architecture, CPU, format, ABI, project type, assembler, syntax, linker
        // engine and runner mode. A new combo needs the same popup setup, and then both counts
        // here change.
        QCOMPARE(combos.size(), 9);
        QSet<QAbstractItemView *> views;
        for (QComboBox *combo : combos) {
            QAbstractItemView *view = combo->view();
            QVERIFY(view);
            // The exact class name matters: the view a combo creates by itself is a subclass of
            // QListView and would pass a cast.
            QCOMPARE(QString::fromLatin1(view->metaObject()->className()), QString("QListView"));
            QCOMPARE(qobject_cast<QListView *>(view)->frameShape(), QFrame::NoFrame);
            QVERIFY(view->windowFlags() & Qt::FramelessWindowHint);
            // The sheet is set on the combo itself, so that its popup, which is a window of its
            // own, is styled with it.
            QVERIFY2(combo->styleSheet().contains("QComboBox"), qPrintable(combo->objectName()));
            views.insert(view);
        }
        // A set drops repeated pointers, so nine entries mean that no two combos share a view.
        QCOMPARE(views.size(), 9);
    }

    // The dialog copies the parent's sheet as its own text, so both strings have to be equal. The
    // check before it makes sure that two empty strings do not pass.
    void parentStyleSheetIsTaken()
    {
        QWidget window;
        StyleManager::applyStyleSheet(&window, QStringLiteral("dark_mainwindow.qss"));
        QVERIFY(!window.styleSheet().isEmpty());
        ProjectConfigDialog dialog(&window);
        QCOMPARE(dialog.styleSheet(), window.styleSheet());
    }

    // States what a new project starts with, first as the config the dialog returns and then as
    // what the form shows. The expected values are the first entries of the lists, so reordering
    // the vocabulary changes them.
    void defaults()
    {
        ProjectConfigDialog dialog;
        const ProjectConfig c = dialog.getConfig();
        QCOMPARE(c.arch, QString("ARMv7-M (32-bit)"));
        QCOMPARE(c.cpu, QString("Cortex-M0"));
        QCOMPARE(c.format, QString(TV::ELF));
        QCOMPARE(c.abi, QString(TV::ABI_AAPCS_ARM));
        QCOMPARE(c.type, QString(TV::PROJ_EXE));
        QCOMPARE(c.syntax, QString(TV::SYN_UAL));
        QCOMPARE(c.assembler, QString("GNU AS (gas)"));
        QCOMPARE(c.linkerEngine, QString("CLANG"));
        QCOMPARE(c.runnerMode, 0);
        QVERIFY(c.autoDetect);
        QVERIFY(c.trampoline);
        QVERIFY(c.strictABI);
        QVERIFY(!c.useSandbox);
        QVERIFY(!c.exportGlobal);
        QVERIFY(c.libraries.isEmpty());
        QVERIFY(c.name.isEmpty() && c.path.isEmpty() && c.description.isEmpty());
        // The form has no field for this limit; the value comes from the default of ProjectConfig.
        QCOMPARE(c.watchdogMs, 4500);

        QCOMPARE(child<QComboBox>(dialog, "cmbObjectFormat")->currentText(), QString("ELF (Bare Metal)"));
        QCOMPARE(child<QComboBox>(dialog, "cmbTargetABI")->currentText(), QString("AAPCS32 (ARM)"));
        QCOMPARE(child<QComboBox>(dialog, "cmbProjectType")->currentText(), QString("Executable Application"));
        QCOMPARE(child<QComboBox>(dialog, "cmbAsmSyntax")->currentText(), QString("ARM Unified Syntax (UAL)"));
        QCOMPARE(child<QComboBox>(dialog, "comboRunnerMode")->currentText(), QString("Auto (Natif)"));
        // The CPU list must already match the preselected architecture, without any change of
        // selection to trigger it.
        QCOMPARE(comboTexts(child<QComboBox>(dialog, "cmbCpuModel")), TV::cpuModelsFor("ARMv7-M (32-bit)"));
        QCOMPARE(child<QTabWidget>(dialog, "tabWidget")->currentIndex(), 0);
        // Detection of the entry point is on by default, so there is nothing to type here until it
        // is switched off.
        QVERIFY(!child<QLineEdit>(dialog, "editEntryPoint")->isEnabled());
        QVERIFY(child<QLineEdit>(dialog, "editProjectName")->isEnabled());
        QVERIFY(child<QPushButton>(dialog, "btnBrowsePath")->isEnabled());
        // Asks for isHidden() because the dialog is not on screen: isVisible() would be false for
        // every widget in it, whereas isHidden() tells which ones were hidden on purpose.
        for (const char *name : {"lblCustomPath", "editCustomAsmPath", "btnBrowseCustomAsm", "lblCustomLinkerPath",
                                 "editCustomLinkerPath", "btnBrowseCustomLinker", "containerCustomRunner"})
            QVERIFY2(child<QWidget>(dialog, name)->isHidden(), name);

        // The id combos hold the vocabulary's ids in its order.
        const QList<QPair<const char *, QList<TV::IdRow>>> sets = {{"cmbProjectType", TV::projectTypes()},
                                                                   {"cmbAsmSyntax", TV::assemblerSyntaxes()},
                                                                   {"cmbObjectFormat", TV::objectFormats()},
                                                                   {"cmbTargetABI", TV::abis()}};
        // In these four combos the stored value is the id in the item's user data and the label is
        // only shown. Labels can thus change or be translated without touching saved projects.
        for (const auto &set : sets) {
            auto *combo = child<QComboBox>(dialog, set.first);
            QCOMPARE(combo->count(), set.second.size());
            for (int i = 0; i < combo->count(); ++i) {
                QCOMPARE(combo->itemData(i, Qt::UserRole).toString(), QString(set.second.at(i).id));
                QCOMPARE(combo->itemText(i), QString::fromUtf8(set.second.at(i).label));
            }
        }
    }

    // Two openings of the same dialog: empty for a new project, and filled by setConfig() for an
    // existing one.
    void nameFieldHasTheFocus_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new project") << false;
        QTest::newRow("properties of a project") << true;
    }

    // In a new project the name is the first thing to type. With an existing one setConfig()
    // disables that field, so it cannot hold the focus and another widget must.
    void nameFieldHasTheFocus()
    {
        QFETCH(bool, existing);
        ProjectConfigDialog dialog;
        if (existing) {
            ProjectConfig config;
            config.name = "demo";
            config.path = QDir::tempPath();
            dialog.setConfig(config);
        }
        dialog.show();
        // The focus is settled when the window is shown, so it is read only after the window has
        // appeared.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QWidget *name = child<QLineEdit>(dialog, "editProjectName");
        // The properties of a project keep their name: the focus goes elsewhere.
        QCOMPARE(dialog.focusWidget() == name, !existing);
        QVERIFY(dialog.focusWidget());
    }

    // The rows pin down how the text of an architecture leads to its CPU list, including the order
    // of the tests. "ARMv7" is looked for first, "v8-M" and "Apple" match in any case and come
    // before the general 64-bit ARM list, and a text that matches nothing gives the single entry
    // "Generic".
    void cpuRule_data()
    {
        QTest::addColumn<QString>("architecture");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("row 0") << "ARMv7-M (32-bit)"
                               << "Cortex-M0" << 7;
        QTest::newRow("row 1: v8-M before ARMv8") << "ARMv8-M (32-bit Secure Embedded)"
                                                  << "Cortex-M23 (Baseline)" << 4;
        // This text contains ARMv8, ARM64 and Apple. If the ARM64 test came first, the Apple
        // models could never be reached.
        QTest::newRow("row 2: Apple before ARM64") << "ARMv8 / ARM64 / Apple Silicon"
                                                   << "Apple M1 (Tonga)" << 6;
        QTest::newRow("row 3") << "ARM64 / ARMv8-A (Standard)"
                               << "Cortex-A53 (RPi 3)" << 6;
        QTest::newRow("row 4") << "x86_64 (PC / Desktop)"
                               << "Generic x86_64" << 9;
        QTest::newRow("row 5") << "RISC-V (Open ISA)"
                               << "RV32I (Base)" << 8;
        // The rule looks for a part of the text, so the French "32 bits" and the English "32-bit"
        // lead to the same list.
        QTest::newRow("french row 0") << "ARMv7-M (32 bits)"
                                      << "Cortex-M0" << 7;
        QTest::newRow("french row 1") << "ARMv8-M (32 bits Secure Embedded)"
                                      << "Cortex-M23 (Baseline)" << 4;
        QTest::newRow("APPLE") << "my APPLE board"
                               << "Apple M1 (Tonga)" << 6;
        QTest::newRow("apple inside") << "xapplex"
                                      << "Apple M1 (Tonga)" << 6;
        // Both words occur here, and the ARMv7 test wins because it comes first.
        QTest::newRow("ARMv7 before apple") << "ARMv7 apple"
                                            << "Cortex-M0" << 7;
        QTest::newRow("armv7 is case-sensitive") << "armv7"
                                                 << "Generic" << 1;
        QTest::newRow("v8-m any case") << "V8-m"
                                       << "Cortex-M23 (Baseline)" << 4;
        QTest::newRow("arm64 lower case") << "arm64"
                                          << "Generic" << 1;
        QTest::newRow("ARMv8 alone") << "ARMv8"
                                     << "Cortex-A53 (RPi 3)" << 6;
        QTest::newRow("X86 upper case") << "X86"
                                        << "Generic" << 1;
        QTest::newRow("risc-v lower case") << "risc-v"
                                           << "Generic" << 1;
        QTest::newRow("empty") << ""
                               << "Generic" << 1;
    }
    // Checks the rule in the vocabulary first, then that the dialog fills its list by the same
    // rule and selects the first row.
    void cpuRule()
    {
        QFETCH(QString, architecture);
        QFETCH(QString, first);
        QFETCH(int, count);
        const QStringList models = TV::cpuModelsFor(architecture);
        QCOMPARE(models.size(), count);
        QCOMPARE(models.first(), first);

        ProjectConfigDialog &dialog = *readOnlyDialog; // only its CPU list changes here
        dialog.updateCpuModels(architecture);
        auto *cpu = child<QComboBox>(dialog, "cmbCpuModel");
        QCOMPARE(comboTexts(cpu), models);
        QCOMPARE(cpu->currentIndex(), 0);
        // CPU models are stored by their text. User data here would suggest an id, as the format
        // and ABI combos have one.
        for (int i = 0; i < cpu->count(); ++i)
            QVERIFY(!cpu->itemData(i, Qt::UserRole).isValid());
    }

    // Each change of architecture rebuilds the CPU list and selects its first row. The earlier
    // choice is not remembered: the M4 picked in row 3 is gone after a visit to x86_64 and back.
    void changingArchitectureAndBackSelectsFirstCpu()
    {
        ProjectConfigDialog dialog;
        auto *arch = child<QComboBox>(dialog, "cmbTargetArch");
        auto *cpu = child<QComboBox>(dialog, "cmbCpuModel");
        cpu->setCurrentIndex(3);
        QCOMPARE(cpu->currentText(), QString("Cortex-M4 (FPU)"));
        arch->setCurrentIndex(4);
        QCOMPARE(cpu->currentText(), QString("Generic x86_64"));
        cpu->setCurrentIndex(5);
        arch->setCurrentIndex(0);
        QCOMPARE(comboTexts(cpu), TV::cpuModelsFor("ARMv7-M (32-bit)"));
        QCOMPARE(cpu->currentText(), QString("Cortex-M0"));

        // Edit mode too: the stored CPU is only taken when setConfig selects it.
        ProjectConfig c = everythingSet();
        dialog.setConfig(c);
        QCOMPARE(cpu->currentText(), QString("SiFive-U54"));
        // Row 5 is RISC-V, the architecture just loaded. Leaving it and coming back gives its
        // first model, not the stored SiFive-U54.
        arch->setCurrentIndex(2);
        arch->setCurrentIndex(5);
        QCOMPARE(cpu->currentText(), QString("RV32I (Base)"));
    }

    // The second row has blanks around the name, which come back trimmed while the other fields
    // are unchanged.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("plain name") << "demo"
                                    << "demo";
        QTest::newRow("outer blanks") << "  demo  "
                                      << "demo";
    }
    // A config put in with setConfig() must come back equal from getConfig(), except for the
    // trimmed name. The test then checks how the form looks for an existing project.
    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, expectedName);
        ProjectConfig stored = everythingSet();
        stored.name = name;
        // Set to the value the dialog always returns, so that the comparison of all fields can
        // include it. watchdogIsNeverTaken() uses a different one.
        stored.watchdogMs = 4500;
        ProjectConfigDialog dialog;
        dialog.setConfig(stored);

        ProjectConfig expected = stored;
        expected.name = expectedName;
        compareConfigs(dialog.getConfig(), expected);
        QCOMPARE(dialog.getConfig().description, QString("  two lines\n  with blanks  "));

        // The title shows the name as it was stored, with its blanks; trimming happens in
        // getConfig().
        QCOMPARE(dialog.windowTitle(), QString("Propriétés : ") + name);
        // Name and location identify a project that is already on disk, so they and the browse
        // button are locked in this mode.
        QVERIFY(!child<QLineEdit>(dialog, "editProjectName")->isEnabled());
        QVERIFY(!child<QLineEdit>(dialog, "editProjectPath")->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "btnBrowsePath")->isEnabled());
        // Detection is off in this config, so the entry point can be edited.
        QVERIFY(child<QLineEdit>(dialog, "editEntryPoint")->isEnabled());
        for (const char *shown : {"lblCustomPath", "editCustomAsmPath", "btnBrowseCustomAsm", "lblCustomLinkerPath",
                                  "editCustomLinkerPath", "btnBrowseCustomLinker", "containerCustomRunner"})
            QVERIFY2(!child<QWidget>(dialog, shown)->isHidden(), shown);
        QCOMPARE(listTexts(child<QListWidget>(dialog, "listLibraries")), stored.libraries);
    }

    // The dialog never keeps a watchdog limit: whatever the caller's record
    // holds, the result has the default.
    void watchdogIsNeverTaken()
    {
        ProjectConfig stored = everythingSet();
        // 100 goes in and 4500 must come out. The reserved flag is treated the same way: true goes
        // in, false comes out.
        stored.watchdogMs = 100;
        stored.reservedFlag = true;
        ProjectConfigDialog dialog;
        dialog.setConfig(stored);
        QCOMPARE(dialog.getConfig().watchdogMs, 4500);
        QCOMPARE(dialog.getConfig().reservedFlag, false);
    }

    // The single-line fields lose their outer blanks on the way out, here for the eight set below.
    // Trimming happens when the config is read, so the fields themselves keep what was typed.
    void getConfigTrimsTexts()
    {
        ProjectConfigDialog dialog;
        // The field is read-only for the user, but setText() still works on it.
        child<QLineEdit>(dialog, "editProjectPath")->setText("  /tmp/p  ");
        child<QLineEdit>(dialog, "editCustomAsmPath")->setText(" /a ");
        child<QLineEdit>(dialog, "editEntryPoint")->setText(" _main ");
        child<QLineEdit>(dialog, "editAsmFlags")->setText(" -g ");
        child<QLineEdit>(dialog, "editCustomLinkerPath")->setText(" /l ");
        child<QLineEdit>(dialog, "editLinkFlags")->setText(" -s ");
        child<QLineEdit>(dialog, "editRunnerPath")->setText(" /r ");
        child<QLineEdit>(dialog, "editRunnerArgs")->setText(" -x ");
        auto *list = child<QListWidget>(dialog, "listLibraries");
        // Each library entry is trimmed by itself, but none is dropped: the empty one and the
        // repeated one both stay, so three entries go in and three come out.
        list->addItems({" /lib/a.a ", "", "/lib/a.a"});
        const ProjectConfig c = dialog.getConfig();
        QCOMPARE(c.path, QString("/tmp/p"));
        QCOMPARE(c.customPath, QString("/a"));
        QCOMPARE(c.entryPoint, QString("_main"));
        QCOMPARE(c.asmFlags, QString("-g"));
        QCOMPARE(c.linkerPath, QString("/l"));
        QCOMPARE(c.linkFlags, QString("-s"));
        QCOMPARE(c.customRunnerPath, QString("/r"));
        QCOMPARE(c.customRunnerArgs, QString("-x"));
        QCOMPARE(c.libraries, QStringList({"/lib/a.a", "", "/lib/a.a"}));
    }

    // Each row watches one of the four combos that store ids, with the label and id it must fall
    // back to.
    void unknownIdsSelectRowZero_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("id");
        QTest::newRow("format") << "cmbObjectFormat"
                                << "ELF (Bare Metal)" << QString(TV::ELF);
        QTest::newRow("type") << "cmbProjectType"
                              << "Executable Application" << QString(TV::PROJ_EXE);
        QTest::newRow("syntax") << "cmbAsmSyntax"
                                << "ARM Unified Syntax (UAL)" << QString(TV::SYN_UAL);
        QTest::newRow("abi") << "cmbTargetABI"
                             << "AAPCS32 (ARM)" << QString(TV::ABI_AAPCS_ARM);
    }
    // An id the vocabulary does not know selects row 0 instead of leaving the earlier selection.
    // unknownArchitectureKeepsRow() shows that architectures behave differently.
    void unknownIdsSelectRowZero()
    {
        QFETCH(QString, combo);
        QFETCH(QString, shown);
        QFETCH(QString, id);
        ProjectConfigDialog dialog;
        auto *box = dialog.findChild<QComboBox *>(combo);
        // Moves away from row 0 first, so that ending there has to be the work of setConfig().
        box->setCurrentIndex(2);
        ProjectConfig c = everythingSet();
        // Ids compare whole and by case: a lower-case or padded id is unknown.
        c.format = QStringLiteral("macho");
        // The space at the end makes this an unknown id, because nothing is trimmed before the
        // comparison.
        c.type = QStringLiteral("PROJ_ISO ");
        c.syntax = QString();
        c.abi = QStringLiteral("ABI_AAPCS");
        dialog.setConfig(c);
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(box->currentText(), shown);
        const ProjectConfig back = dialog.getConfig();
        // All four ids are wrong at once, and this picks the field that belongs to the combo of
        // the current row.
        const QString got = combo == "cmbObjectFormat"  ? back.format
                            : combo == "cmbProjectType" ? back.type
                            : combo == "cmbAsmSyntax"   ? back.syntax
                                                        : back.abi;
        QCOMPARE(got, id);
    }

    // An architecture that is not in the list leaves the row that was selected before. The CPU is
    // then looked up in that row's list: with x86_64 kept, the stored Skylake model is found and
    // selected.
    void unknownArchitectureKeepsRow()
    {
        ProjectConfigDialog dialog;
        auto *arch = child<QComboBox>(dialog, "cmbTargetArch");
        arch->setCurrentIndex(4);
        ProjectConfig c = everythingSet();
        c.arch = QStringLiteral("Itanium (IA-64)");
        c.cpu = QStringLiteral("Skylake (Intel 6th Gen)");
        dialog.setConfig(c);
        QCOMPARE(arch->currentIndex(), 4);
        QCOMPARE(dialog.getConfig().arch, QString("x86_64 (PC / Desktop)"));
        QCOMPARE(dialog.getConfig().cpu, QString("Skylake (Intel 6th Gen)"));
    }

    // A model from another list, one in the wrong case and an empty one all fall back to the first
    // row. The "known" row is the counterpart: its model is not the first, so it must really have
    // been looked up.
    void cpuNotInListSelectsFirst_data()
    {
        QTest::addColumn<QString>("arch");
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("expected");
        QTest::newRow("other list's cpu") << "ARM64 / ARMv8-A (Standard)"
                                          << "Cortex-M0"
                                          << "Cortex-A53 (RPi 3)";
        QTest::newRow("case differs") << "RISC-V (Open ISA)"
                                      << "rv64i"
                                      << "RV32I (Base)";
        QTest::newRow("empty") << "ARMv8 / ARM64 / Apple Silicon"
                               << ""
                               << "Apple M1 (Tonga)";
        QTest::newRow("known") << "ARMv8 / ARM64 / Apple Silicon"
                               << "Apple M6"
                               << "Apple M6";
    }
    // The architecture has to be applied before the CPU, because applying it rebuilds the list in
    // which the CPU is then searched.
    void cpuNotInListSelectsFirst()
    {
        QFETCH(QString, arch);
        QFETCH(QString, cpu);
        QFETCH(QString, expected);
        ProjectConfig c;
        c.arch = arch;
        c.cpu = cpu;
        ProjectConfigDialog dialog;
        dialog.setConfig(c);
        QCOMPARE(dialog.getConfig().arch, arch);
        QCOMPARE(dialog.getConfig().cpu, expected);
    }

    // The assembler and the linker each have a label, a field and a button that are shown for the
    // choice "Custom" alone.
    void customRowsFollowSelection_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("other");
        QTest::newRow("assembler") << "cmbAssembler"
                                   << QStringList{"lblCustomPath", "editCustomAsmPath", "btnBrowseCustomAsm"} << "NASM";
        QTest::newRow("linker") << "cmbLinkerEngine"
                                << QStringList{"lblCustomLinkerPath", "editCustomLinkerPath", "btnBrowseCustomLinker"}
                                << "GNU ld";
    }
    // Starts with both engines on "Custom", moves one to another engine and checks that its three
    // widgets disappear and come back.
    void customRowsFollowSelection()
    {
        QFETCH(QString, combo);
        QFETCH(QStringList, row);
        QFETCH(QString, other);
        ProjectConfigDialog dialog;
        const ProjectConfig stored = everythingSet();
        dialog.setConfig(stored);
        auto *box = dialog.findChild<QComboBox *>(combo);
        QCOMPARE(box->currentText(), QString("Custom"));
        for (const QString &name : row)
            QVERIFY2(!dialog.findChild<QWidget *>(name)->isHidden(), qPrintable(name));

        box->setCurrentText(other);
        for (const QString &name : row)
            QVERIFY2(dialog.findChild<QWidget *>(name)->isHidden(), qPrintable(name));
        // Hiding the row does not clear it. The paths are still returned, so going back to
        // "Custom" finds the path typed before.
        const ProjectConfig back = dialog.getConfig();
        QCOMPARE(back.customPath, stored.customPath);
        QCOMPARE(back.linkerPath, stored.linkerPath);
        QCOMPARE(combo == "cmbAssembler" ? back.assembler : back.linkerEngine, other);

        // "custom" in another case is another item text, not the custom row.
        box->addItem(QStringLiteral("custom"));
        // The item had to be added first: on a combo that cannot be edited, setCurrentText() with
        // an unknown text changes nothing. The row then stays hidden, because the comparison is by
        // case.
        box->setCurrentText(QStringLiteral("custom"));
        QVERIFY(dialog.findChild<QWidget *>(row.first())->isHidden());
        box->setCurrentText(QStringLiteral("Custom"));
        QVERIFY(!dialog.findChild<QWidget *>(row.first())->isHidden());
    }

    // Modes 7 and -1 lie outside the two rows and are shown as row 0, the automatic mode.
    void runnerModeShowsContainer_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("shownIndex");
        QTest::addColumn<bool>("visible");
        QTest::newRow("auto") << 0 << 0 << false;
        QTest::newRow("custom") << 1 << 1 << true;
        QTest::newRow("unknown mode") << 7 << 0 << false;
        QTest::newRow("negative mode") << -1 << 0 << false;
    }
    // The container with the runner's path and arguments is visible in custom mode alone. An
    // unknown mode is also returned as 0, so saving the dialog replaces it.
    void runnerModeShowsContainer()
    {
        QFETCH(int, mode);
        QFETCH(int, shownIndex);
        QFETCH(bool, visible);
        ProjectConfig c = everythingSet();
        c.runnerMode = mode;
        ProjectConfigDialog dialog;
        dialog.setConfig(c);
        QCOMPARE(child<QComboBox>(dialog, "comboRunnerMode")->currentIndex(), shownIndex);
        QCOMPARE(!child<QWidget>(dialog, "containerCustomRunner")->isHidden(), visible);
        QCOMPARE(dialog.getConfig().runnerMode, shownIndex);
        // The path is returned even while its container is hidden, as with the custom tool rows.
        QCOMPARE(dialog.getConfig().customRunnerPath, c.customRunnerPath);

        // With the two modes 0 and 1, subtracting from 1 gives the other one. Switching by hand
        // must turn the visibility round.
        child<QComboBox>(dialog, "comboRunnerMode")->setCurrentIndex(1 - shownIndex);
        QCOMPARE(!child<QWidget>(dialog, "containerCustomRunner")->isHidden(), !visible);
    }

    // Switching detection on disables the field but keeps its text, so getConfig() still returns
    // "_go" and the user finds it again after switching back.
    void entryPointFollowsDetection()
    {
        ProjectConfigDialog dialog;
        auto *detect = child<QCheckBox>(dialog, "chkAutoDetectEntry");
        auto *entry = child<QLineEdit>(dialog, "editEntryPoint");
        detect->setChecked(false);
        QVERIFY(entry->isEnabled());
        entry->setText("_go");
        detect->setChecked(true);
        QVERIFY(!entry->isEnabled());
        QCOMPARE(dialog.getConfig().entryPoint, QString("_go"));
    }

    // A project saved under one interface language and opened under another
    // must keep its architecture and CPU.
    void architectureUnderOtherLanguage_data()
    {
        // The columns are the interface language, the text saved in the project, the row it must
        // select, the text then shown, and a CPU. None of the CPUs is the first in its list, so
        // finding it again cannot be the fallback to row 0.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("cpu");
        // The French text says "32 bits" and the English one "32-bit". A plain comparison with the
        // shown items would not find it.
        QTest::newRow("french row 0 under en") << "en"
                                               << "ARMv7-M (32 bits)" << 0 << "ARMv7-M (32-bit)"
                                               << "Cortex-M7 (DP-FPU)";
        QTest::newRow("french row 1 under en")
            << "en"
            << "ARMv8-M (32 bits Secure Embedded)" << 1 << "ARMv8-M (32-bit Secure Embedded)"
            << "Cortex-M55 (Helium)";
        QTest::newRow("french row 1 under de")
            << "de"
            << "ARMv8-M (32 bits Secure Embedded)" << 1 << "ARMv8-M (32-bit Secure Embedded)"
            << "Cortex-M55 (Helium)";
        // The empty language installs no translator, so the form shows its source texts.
        QTest::newRow("french row 1 untranslated")
            << ""
            << "ARMv8-M (32 bits Secure Embedded)" << 1 << "ARMv8-M (32-bit Secure Embedded)"
            << "Cortex-M55 (Helium)";
        QTest::newRow("english row 0 under fr") << "fr"
                                                << "ARMv7-M (32-bit)" << 0 << "ARMv7-M (32 bits)"
                                                << "Cortex-M7 (DP-FPU)";
        QTest::newRow("english row 1 under fr")
            << "fr"
            << "ARMv8-M (32-bit Secure Embedded)" << 1 << "ARMv8-M (32 bits Secure Embedded)"
            << "Cortex-M55 (Helium)";
        QTest::newRow("french row 1 under fr")
            << "fr"
            << "ARMv8-M (32 bits Secure Embedded)" << 1 << "ARMv8-M (32 bits Secure Embedded)"
            << "Cortex-M55 (Helium)";
        // This text is the same in both languages and has to keep working by direct comparison.
        QTest::newRow("row 3 under fr") << "fr"
                                        << "ARM64 / ARMv8-A (Standard)" << 3 << "ARM64 / ARMv8-A (Standard)"
                                        << "Cortex-X1";
    }
    void architectureUnderOtherLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, stored);
        QFETCH(int, row);
        QFETCH(QString, shown);
        QFETCH(QString, cpu);
        // Installed before the dialog is built, since the items of the architecture list are
        // translated at that moment.
        ScopedTranslator translator(language);
        QVERIFY(translator.loaded);
        ProjectConfigDialog dialog;
        auto *arch = child<QComboBox>(dialog, "cmbTargetArch");
        // Row 4 is not expected by any data row. If the stored text were not recognised, the
        // selection would stay here and the test would fail.
        arch->setCurrentIndex(4);
        ProjectConfig c = everythingSet();
        c.arch = stored;
        c.cpu = cpu;
        dialog.setConfig(c);
        QCOMPARE(arch->currentIndex(), row);
        const ProjectConfig back = dialog.getConfig();
        // getConfig() returns the text shown in the current language, so saving replaces the
        // stored spelling by this one.
        QCOMPARE(back.arch, shown);
        QCOMPARE(back.cpu, cpu);
    }

    // The chosen files are added at the end as they come: these paths need not exist, and one that
    // is already listed is added again.
    void libraryPickerAppendsWithoutTest()
    {
        ProjectConfigDialog dialog;
        QStringList calls;
        QList<QWidget *> parents;
        // Each click takes the next answer: two files, then one already in the list, then an empty
        // list, which is what a cancelled picker returns.
        QList<QStringList> answers = {{"/l/libm.a", "/l/libc.so"}, {"/l/libm.a"}, {}};
        ProjectConfigDialog::FileDialogs pickers;
        pickers.openFileNames = [&](QWidget *parent, const QString &title, const QString &dir, const QString &filter) {
            calls << title + "|" + dir + "|" + filter;
            parents << parent;
            return answers.takeFirst();
        };
        // Only the picker for several files is filled in, because the add button uses no other.
        dialog.setFileDialogs(pickers);
        auto *add = child<QPushButton>(dialog, "btnAddLib");
        add->click();
        add->click();
        add->click(); // cancelled
        QCOMPARE(calls.size(), 3);
        QCOMPARE(parents.first(), &dialog);
        // Title, start folder and filter are joined with "|" into one string, so that a single
        // comparison covers all three.
        QCOMPARE(calls.first(), QString("Ajouter des bibliothèques|") + QDir::homePath() +
                                    "|Bibliothèques (*.a *.so *.dylib *.lib);;Tous les fichiers (*)");
        const QStringList expected = {"/l/libm.a", "/l/libc.so", "/l/libm.a"};
        QCOMPARE(listTexts(child<QListWidget>(dialog, "listLibraries")), expected);
        QCOMPARE(dialog.getConfig().libraries, expected);
    }

    // Each row starts from the list a, b, c. A current row of -1 means that nothing is selected;
    // an expected row of -2 means that the selection afterwards is not checked.
    void libraryListOperations_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("expectedCurrent");
        QTest::newRow("remove middle") << 1 << "btnRemoveLib" << QStringList{"a", "c"} << -2;
        QTest::newRow("remove last") << 2 << "btnRemoveLib" << QStringList{"a", "b"} << -2;
        QTest::newRow("remove without row") << -1 << "btnRemoveLib" << QStringList{"a", "b", "c"} << -1;
        // b changes places with a, and the selection follows it to row 0, so that repeated clicks
        // keep moving the same entry.
        QTest::newRow("up middle") << 1 << "btnMoveUp" << QStringList{"b", "a", "c"} << 0;
        QTest::newRow("up last") << 2 << "btnMoveUp" << QStringList{"a", "c", "b"} << 1;
        // The first entry cannot go further up: list and selection stay as they are. The last
        // entry behaves the same way on the way down.
        QTest::newRow("up first") << 0 << "btnMoveUp" << QStringList{"a", "b", "c"} << 0;
        QTest::newRow("up without row") << -1 << "btnMoveUp" << QStringList{"a", "b", "c"} << -1;
        QTest::newRow("down first") << 0 << "btnMoveDown" << QStringList{"b", "a", "c"} << 1;
        QTest::newRow("down middle") << 1 << "btnMoveDown" << QStringList{"a", "c", "b"} << 2;
        QTest::newRow("down last") << 2 << "btnMoveDown" << QStringList{"a", "b", "c"} << 2;
        QTest::newRow("down without row") << -1 << "btnMoveDown" << QStringList{"a", "b", "c"} << -1;
    }
    // Clicks the real buttons and then compares the list, the selection and the config, so a move
    // that is only visible on screen would be noticed.
    void libraryListOperations()
    {
        QFETCH(int, current);
        QFETCH(QString, button);
        QFETCH(QStringList, expected);
        QFETCH(int, expectedCurrent);
        ProjectConfig c;
        c.libraries = {"a", "b", "c"};
        ProjectConfigDialog dialog;
        dialog.setConfig(c);
        auto *list = child<QListWidget>(dialog, "listLibraries");
        // Passing -1 clears the current row. The check after it makes sure that the list starts
        // from the state the data row describes.
        list->setCurrentRow(current);
        QCOMPARE(list->currentRow(), current);
        dialog.findChild<QPushButton *>(button)->click();
        QCOMPARE(listTexts(list), expected);
        if (expectedCurrent != -2) // after a removal the list picks the next row itself
            QCOMPARE(list->currentRow(), expectedCurrent);
        QCOMPARE(dialog.getConfig().libraries, expected);
    }

    // There is no current row in an empty list, so each button has to do nothing instead of
    // reaching for an entry that is not there.
    void libraryOperationsOnEmptyList()
    {
        ProjectConfigDialog dialog;
        for (const char *name : {"btnRemoveLib", "btnMoveUp", "btnMoveDown"})
            child<QPushButton>(dialog, name)->click();
        QCOMPARE(child<QListWidget>(dialog, "listLibraries")->count(), 0);
    }

    // Each row gives the button, the field it fills, the field's text before and after, and the
    // title, folder and filter the picker must be called with. An empty answer stands for a
    // cancelled picker and must leave the field alone.
    void filePickers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("fieldBefore");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("fieldAfter");
        const QString home = QDir::homePath();
        const QString all = QStringLiteral("Tous les fichiers (*)");
        // The folder picker starts at the current location and takes no filter. The answer is put
        // in as it is, with its final slash.
        QTest::newRow("location") << "btnBrowsePath"
                                  << "editProjectPath"
                                  << "/srv/old"
                                  << "Choisir l'emplacement du projet"
                                  << "/srv/old"
                                  << ""
                                  << "/srv/new/"
                                  << "/srv/new/";
        QTest::newRow("location cancelled") << "btnBrowsePath"
                                            << "editProjectPath"
                                            << "/srv/old"
                                            << "Choisir l'emplacement du projet"
                                            << "/srv/old"
                                            << ""
                                            << ""
                                            << "/srv/old";
        // This picker starts in the home folder even though the field already holds a path. The
        // runner's picker does the same.
        QTest::newRow("assembler") << "btnBrowseCustomAsm"
                                   << "editCustomAsmPath"
                                   << "/x/as"
                                   << "Sélectionner l'assembleur custom" << home << all << "/opt/as"
                                   << "/opt/as";
        QTest::newRow("assembler cancelled") << "btnBrowseCustomAsm"
                                             << "editCustomAsmPath"
                                             << "/x/as"
                                             << "Sélectionner l'assembleur custom" << home << all << ""
                                             << "/x/as";
        // This picker starts in the folder of the current path: "/opt/tools/ld.lld" gives
        // "/opt/tools". With an empty field it falls back to the home folder, as the next row
        // shows.
        QTest::newRow("linker from its folder") << "btnBrowseCustomLinker"
                                                << "editCustomLinkerPath"
                                                << "/opt/tools/ld.lld"
                                                << "Sélectionner le linker custom"
                                                << "/opt/tools" << all << "/usr/bin/ld"
                                                << "/usr/bin/ld";
        QTest::newRow("linker from home") << "btnBrowseCustomLinker"
                                          << "editCustomLinkerPath"
                                          << ""
                                          << "Sélectionner le linker custom" << home << all << "/usr/bin/ld"
                                          << "/usr/bin/ld";
        QTest::newRow("linker cancelled") << "btnBrowseCustomLinker"
                                          << "editCustomLinkerPath"
                                          << "/opt/ld"
                                          << "Sélectionner le linker custom"
                                          << "/opt" << all << ""
                                          << "/opt/ld";
        QTest::newRow("runner") << "btnBrowseRunner"
                                << "editRunnerPath"
                                << ""
                                << "Sélectionner le simulateur (QEMU ou autre)" << home << all
                                << "/usr/bin/qemu-aarch64"
                                << "/usr/bin/qemu-aarch64";
        QTest::newRow("runner cancelled") << "btnBrowseRunner"
                                          << "editRunnerPath"
                                          << "/q"
                                          << "Sélectionner le simulateur (QEMU ou autre)" << home << all << ""
                                          << "/q";
    }
    // Replaces both kinds of picker with functions that note their arguments and return the
    // prepared answer, so that no system dialog opens.
    void filePickers()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, fieldBefore);
        QFETCH(QString, title);
        QFETCH(QString, dir);
        QFETCH(QString, filter);
        QFETCH(QString, answer);
        QFETCH(QString, fieldAfter);
        ProjectConfigDialog dialog;
        QStringList calls;
        ProjectConfigDialog::FileDialogs pickers;
        // A folder picker has no filter, so its record ends with "|" and nothing after it. That
        // matches the empty filter in the data row.
        pickers.existingDirectory = [&](QWidget *, const QString &t, const QString &d) {
            calls << t + "|" + d + "|";
            return answer;
        };
        pickers.openFileName = [&](QWidget *, const QString &t, const QString &d, const QString &f) {
            calls << t + "|" + d + "|" + f;
            return answer;
        };
        dialog.setFileDialogs(pickers);
        auto *edit = dialog.findChild<QLineEdit *>(field);
        edit->setText(fieldBefore);
        dialog.findChild<QPushButton *>(button)->click();
        // The whole list is compared, so the button has to call exactly one picker, exactly once.
        QCOMPARE(calls, QStringList{title + "|" + dir + "|" + filter});
        QCOMPARE(edit->text(), fieldAfter);
    }

    // The rows cover empty and blank fields, forbidden names and accepted ones, for new projects
    // and for existing ones. A field of blanks counts as empty, because the texts are trimmed
    // before the check.
    void acceptChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty name") << ""
                                    << "/tmp/p" << false << emptyMessage;
        QTest::newRow("blank name") << "   "
                                    << "/tmp/p" << false << emptyMessage;
        QTest::newRow("empty location") << "demo"
                                        << "" << false << emptyMessage;
        QTest::newRow("blank location") << "demo"
                                        << "  " << false << emptyMessage;
        QTest::newRow("slash") << "a/b"
                               << "/tmp/p" << false << badNameMessage;
        QTest::newRow("final dot") << "x."
                                   << "/tmp/p" << false << badNameMessage;
        QTest::newRow("angle bracket") << "a<b"
                                       << "/tmp/p" << false << badNameMessage;
        QTest::newRow("dot dot") << ".."
                                 << "/tmp/p" << false << badNameMessage;
        QTest::newRow("outer blanks") << " demo "
                                      << "/tmp/p" << false << noMessage;
        // The dialog checks that a location is given, not that the folder exists.
        QTest::newRow("location need not exist") << "demo"
                                                 << "/nowhere/at/all" << false << noMessage;
        // The name is checked in edit mode too, even though its field is locked there, since a
        // stored config may hold any name.
        QTest::newRow("edit mode bad name") << "x."
                                            << "/tmp/p" << true << badNameMessage;
        QTest::newRow("edit mode empty name") << ""
                                              << "/tmp/p" << true << emptyMessage;
        QTest::newRow("edit mode good") << "demo"
                                        << "/tmp/p" << true << noMessage;
    }
    // Calls accept() directly, without running the dialog. A good input closes it as accepted; a
    // bad one shows a message and leaves the result as it was.
    void acceptChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(bool, editMode);
        QFETCH(QString, message);
        ProjectConfigDialog dialog;
        // In edit mode the values go in through setConfig(), the way they reach the dialog for an
        // existing project.
        if (editMode) {
            ProjectConfig c;
            c.name = name;
            c.path = path;
            dialog.setConfig(c);
        } else {
            child<QLineEdit>(dialog, "editProjectName")->setText(name);
            child<QLineEdit>(dialog, "editProjectPath")->setText(path);
        }
        ShownMessage shown;
        // The handler is registered only when a message is due; otherwise it would be left waiting
        // for a dialog that never comes.
        if (message != noMessage)
            captureNextMessage(&shown);
        dialog.accept();
        if (message == noMessage) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.getConfig().name, name.trimmed());
            return;
        }
        QCOMPARE(shown.title, QString("Nouveau projet"));
        QCOMPARE(shown.text, message);
        QVERIFY(shown.hasIcon);
        // Rejected is 0, the result a dialog starts with. Still finding it shows that accept()
        // stopped before reaching the base class.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Through exec, as the window's actions run it.
    void execResult_data()
    {
        // Four ways to leave the dialog; only the OK button may give Accepted.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("ok") << "ok" << int(QDialog::Accepted);
        QTest::newRow("cancel") << "cancel" << int(QDialog::Rejected);
        QTest::newRow("escape") << "escape" << int(QDialog::Rejected);
        QTest::newRow("close") << "close" << int(QDialog::Rejected);
    }
    void execResult()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        ProjectConfigDialog dialog;
        // Name and location are filled in because the OK button leads to accept(), which would
        // otherwise stop with a message and keep the dialog open.
        child<QLineEdit>(dialog, "editProjectName")->setText("demo");
        child<QLineEdit>(dialog, "editProjectPath")->setText("/tmp/p");
        // exec() blocks until the dialog closes, so the action that closes it has to be arranged
        // beforehand.
        testenv::onNextDialog([how](QDialog *d) {
            auto *box = d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            if (how == "ok")
                box->button(QDialogButtonBox::Ok)->click();
            else if (how == "cancel")
                box->button(QDialogButtonBox::Cancel)->click();
            else if (how == "escape")
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
        });
        QCOMPARE(dialog.exec(), result);
    }

    // In every language the form keeps its size and no text is cut: each
    // text widget gets at least the width its text asks for.
    void fitsInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
        QTest::newRow("es") << "es";
        QTest::newRow("de") << "de";
    }
    void fitsInEveryLanguage()
    {
        QFETCH(QString, language);
        // Both the translator and the parent's sheet have to be in place before the dialog is
        // built: the first decides how long the texts are, the second how much room they take.
        ScopedTranslator translator(language);
        QVERIFY(translator.loaded);
        QWidget window;
        StyleManager::applyStyleSheet(&window, QStringLiteral("dark_mainwindow.qss"));
        ProjectConfigDialog dialog(&window);
        // Show every optional row, as a custom setup does.
        ProjectConfig c = everythingSet();
        dialog.setConfig(c);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The size has to be the one formShape() expects, whatever the language and with all
        // optional rows shown.
        QCOMPARE(dialog.size(), QSize(470, 601));
        auto *tabs = child<QTabWidget>(dialog, "tabWidget");
        // If the bar needed more width than the tab widget has, it would have to scroll or cut its
        // titles.
        QVERIFY(tabs->tabBar()->sizeHint().width() <= tabs->width());
        for (int page = 0; page < tabs->count(); ++page) {
            // Widgets on the other pages are not visible and may not be laid out yet. Each page is
            // therefore brought to the front, and the pending events are handled before anything
            // is measured.
            tabs->setCurrentIndex(page);
            QCoreApplication::processEvents();
            const QList<QWidget *> widgets = tabs->widget(page)->findChildren<QWidget *>();
            for (QWidget *w : widgets) {
                const auto *label = qobject_cast<QLabel *>(w);
                // Picks the widgets whose text stands on one line: plain labels, buttons, group
                // titles and combos. Labels that wrap can be narrower than their text and are
                // checked by height further down.
                const bool text = (label && !label->wordWrap()) || qobject_cast<QAbstractButton *>(w) ||
                                  qobject_cast<QGroupBox *>(w) || qobject_cast<QComboBox *>(w);
                if (!text || !w->isVisible())
                    continue;
                // For a group box the minimum size hint covers its title, while its size hint also
                // asks for the preferred width of everything inside. For the other widgets the
                // size hint is the width the text needs.
                const int needed = qobject_cast<QGroupBox *>(w) ? w->minimumSizeHint().width() : w->sizeHint().width();
                QVERIFY2(w->width() >= needed,
                         qPrintable(QString("%1: %2 < %3").arg(w->objectName()).arg(w->width()).arg(needed)));
            }
            // Word-wrapped labels are cut when their height falls short.
            for (QLabel *label : tabs->widget(page)->findChildren<QLabel *>()) {
                if (!label->wordWrap() || !label->isVisible())
                    continue;
                // heightForWidth() gives the height the wrapped text takes at the label's present
                // width. Anything less would hide the last lines.
                QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->objectName()));
            }
        }
    }

    // Two languages are enough for the pictures; the fit of the texts is checked in all four by
    // fitsInEveryLanguage().
    void screenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
    }
    // Saves a picture of each page as <language>-<page>.png, then checks that the buttons supplied
    // by the toolkit are translated as well.
    void screenshots()
    {
        QFETCH(QString, language);
        ScopedTranslator translator(language);
        QVERIFY(translator.loaded);
        // The toolkit's own texts (the button box) as the program translates them.
        QTranslator toolkit;
        // These translations come from the Qt installation, not from the program's resources, so
        // they may be missing on a system. The result is kept for the decision at the end.
        const bool toolkitLoaded =
            toolkit.load(QStringLiteral("qt_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (toolkitLoaded)
            QCoreApplication::installTranslator(&toolkit);
        // A failed check leaves the function early, so the removal is tied to the scope. The guard
        // is declared after the translator and therefore runs before the translator is destroyed.
        const auto removeToolkit = qScopeGuard([&toolkit] { QCoreApplication::removeTranslator(&toolkit); });
        QWidget window;
        StyleManager::applyStyleSheet(&window, QStringLiteral("dark_mainwindow.qss"));
        ProjectConfigDialog dialog(&window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The folder is a macro holding a string literal, set by the build; QStringLiteral accepts
        // nothing else.
        const QString folder = QStringLiteral(QUORLIX_DIALOG_CAPTURE_DIR);
        QVERIFY(QDir().mkpath(folder));
        const QStringList names = {"project", "target", "build", "libraries", "runner"};
        auto *tabs = child<QTabWidget>(dialog, "tabWidget");
        QCOMPARE(tabs->count(), names.size());
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            QCoreApplication::processEvents();
            const QString file = folder + "/" + language + "-" + names.at(page) + ".png";
            // Removes the picture of an earlier run, so that the file read back below can only be
            // the one saved now.
            QFile::remove(file);
            QVERIFY2(dialog.grab().save(file, "PNG"), qPrintable(file));
            const QImage saved(file);
            QCOMPARE(saved.size() / saved.devicePixelRatio(), dialog.size());
        }
        // In English "Cancel" is the right text, so the check would mean nothing there.
        if (language != QLatin1String("en")) {
            // The skip comes after the pictures, so they are written even where the toolkit's
            // translations are missing.
            if (!toolkitLoaded)
                QSKIP("the toolkit's translations are not installed");
            // A button that still says "Cancel" in another language shows that the toolkit's own
            // texts were not translated.
            for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
                QVERIFY2(button->text() != QLatin1String("Cancel"), qPrintable(language));
        }
    }

private:
    // Shared by the tests that only read the form, to keep the suite quick.
    std::unique_ptr<ProjectConfigDialog> readOnlyDialog;
};

QUORLIX_TEST_MAIN(TestProjectConfigDialog)
#include "tst_projectconfigdialog.moc"
