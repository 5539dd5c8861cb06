/*
 * Drives the disassembly and hex views of debugcontroller with object files built on the spot by
 * nasm, clang and lld-link, and checks what the widgets show. The set-up deploys the plug-ins into
 * one shared host and assembles the objects; each name ends up either with a path or with the
 * reason it could not be built, and tests that need a missing one skip. A test then builds a Dock,
 * opens the analysed file in it and waits with the QTRY macros, because disassembly replies come
 * back over the bus after the call. Where the order or failure of replies matters, a private host
 * with HeldDisassembler takes the place of the shared one.
 */
#include "binaryanalyzer.h"
#include "debugcontroller.h"
#include "disassembler.h"
#include "inspectionfooter.h"
#include "logmanager.h"
#include "plugindeployment.h"
#include "stylemanager.h"
#include "testenv.h"
#include "testmodules.h"
#include "toolfixtures.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtEndian>

namespace {

// The widgets of the inspection dock, as the main window hands them over.
struct Dock
{
    // The layouts make this window the parent of the raw-pointer widgets below, so its destructor
    // deletes them. The controller is declared last and is therefore destroyed first, while the
    // widgets it was given still exist.
    QWidget window;
    QTableWidget *disasm = new QTableWidget(0, 4);
    QTableWidget *hex = new QTableWidget(0, 3);
    QComboBox *sections = new QComboBox;
    QComboBox *syntax = new QComboBox;
    QWidget *footer = new QWidget;
    debugcontroller controller;

    explicit Dock(zuhost *host) : controller(nullptr, host)
    {
        auto *layout = new QVBoxLayout(&window);
        auto *bar = new QHBoxLayout;
        bar->addWidget(sections);
        bar->addWidget(syntax);
        layout->addLayout(bar);
        layout->addWidget(disasm, 3);
        layout->addWidget(hex, 2);
        footer->setLayout(new QVBoxLayout);
        footer->layout()->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(footer);
        disasm->setObjectName("tabAsm");
        disasm->setHorizontalHeaderLabels({"Adresse", "Octets", "Mnémonique", "Opérandes"});
        hex->setHorizontalHeaderLabels({"Adresse", "Hex", "ASCII"});
        disasm->verticalHeader()->hide();
        hex->verticalHeader()->hide();
        StyleManager::applyStyleSheet(&window, "dark_memory.qss");
        controller.setWidgets(disasm, hex, sections, syntax);
        controller.setupPager(footer);
    }

    // Symbols go in before the sections and the binary, so the names are already loaded when a
    // section is opened and its addresses are tagged.
    void open(const BinaryFileDetails &details)
    {
        controller.loadSymbols(details);
        controller.setSections(details.sections);
        controller.loadBinary(details);
    }
    InspectionFooter *pager() const { return controller.footer(); }
    // QTableWidget::item returns null for a cell without an item, so callers wait for the rows to
    // arrive before they ask for a text.
    QString addressText(int row) const { return disasm->item(row, 0)->text(); }
};

// Returns an invalid colour for an item whose foreground was never set. A default brush still
// reports black as its colour, so reading the colour alone would not tell "no colour" from
// "black".
QColor colourOf(const QTableWidgetItem *item)
{
    return item->foreground().style() == Qt::NoBrush ? QColor() : item->foreground().color();
}

QString shotsDir()
{
    // mkpath creates missing parents and also succeeds when the folder is already there. Its
    // result is not looked at here; a missing folder shows up when the caller verifies that the
    // image was saved.
    const QString dir = QString(QUORLIX_ARTEFACT_DIR) + "/../inspection";
    QDir().mkpath(dir);
    return dir;
}

} // namespace

// Holds every disassembly request and answers them when the test says so,
// in any order, with one line naming the request's section.
class HeldDisassembler : public TestModule
{
    Q_OBJECT

public:
    using TestModule::TestModule;

    // Keeps the request and returns an empty value; the reply goes out only through answer().
    // Requests stay in order of arrival, which gives the tests their indexes.
    Q_INVOKABLE QVariant start(const QVariant &data)
    {
        held.append(data.toMap());
        return {};
    }
    // Replies to the request at this index without removing it from the list, so later indexes do
    // not shift: the third request is number 2 even after the first two were answered.
    void answer(int index, bool success = true)
    {
        const QVariantMap request = held.at(index);
        const QString section = request.value("data").toMap().value("section").toString();
        QList<DisasmLine> lines;
        // At 100 lines to a page, 150 lines make two pages, enough for the pager to appear. The
        // section name sits in the mnemonic column and the request index in the operands, so a
        // test can tell whose reply fills the table.
        for (int i = 0; i < 150; ++i)
            lines.append({quint64(i) * 4, "00 00 00 00", section, QString::number(index), 0});
        // The uuid is copied from the request, as it is what ties a reply to an entry in the
        // controller's list of pending requests.
        QVariantMap finished{{"uuid", request.value("uuid")}, {"payload", QVariant::fromValue(lines)}};
        // A failure replaces the whole map, so the reply carries an error text and no lines at
        // all.
        if (!success)
            finished = {{"uuid", request.value("uuid")}, {"success", false}, {"error", "broken"}};
        bus->request("core.job.finished", finished);
    }
    // Makes this module the host's disassembler.
    void install(zuhost &host)
    {
        // The host receives a plain pointer to a module that the tests keep on the stack. They
        // take it out of both modules and catalogue again before it goes out of scope.
        PluginEntry &entry = host.catalogue()[id()];
        entry.id = id();
        entry.tag = "engine.disassembler";
        entry.type = "native";
        entry.isActive = true;
        host.modules.insert(id(), this);
    }
    QList<QVariantMap> held;
};

// The disassembly and hex views on real objects, reaching the delivered
// plug-ins over a real host and bus.
class TestInspectionViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<zuhost> host;
    // Everything the tools build lands here and is deleted together with the test object, so the
    // paths in objects are valid only for this run.
    QTemporaryDir dir;
    QMap<QString, QString> objects;
    QMap<QString, QString> missing;

    // A tool that is absent or fails does not fail the run here. The name goes into missing with
    // the tool's explanation, and the tests that need it skip with that text.
    void make(const QString &name, const QString &program, const QStringList &args, const QString &source,
              const QString &suffix = "s")
    {
        ToolFixtures tools(dir.path());
        const QString path = tools.assemble(program, args, name, source, suffix);
        if (path.isEmpty())
            missing.insert(name, tools.why());
        else
            objects.insert(name, path);
    }
    // Analyses the file anew on each call, so tests do not share details. An unknown name gives
    // default-constructed details, which is why tests call NEED first.
    BinaryFileDetails object(const QString &name)
    {
        if (!objects.contains(name))
            return {};
        return BinaryAnalyzer::analyze(objects.value(name));
    }
// A macro because QSKIP returns from the function it stands in; inside a helper function it would
// end only the helper and the test would run on without its object.
#define NEED(name)                                                                                                     \
    if (!objects.contains(name))                                                                                       \
        QSKIP(qPrintable(missing.value(name)));

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The fonts must be registered before StyleManager::init is given their family names, as
        // Qt can only resolve families it already knows.
        QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Regular.ttf");
        QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Light.ttf");
        QFontDatabase::addApplicationFont(":/fonts/fonts/JetBrainsMono-Regular.ttf");
        StyleManager::init("Inter", "JetBrains Mono");
        // Qt builds its per-user settings and data locations from these two names, so they are set
        // before the host is created.
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("Core");
        const QString bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR");
        QVERIFY(!bundle.isEmpty());
        host = std::make_unique<zuhost>();
        // Clears what an earlier run left in the plug-in folder, so the scan below finds only what
        // this run deploys.
        QDir(host->pluginRoot()).removeRecursively();
        QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", host->pluginRoot()));
        host->loadRegistries();
        host->scanPlugins();
        host->reconcileCatalogue();

        // Places .data before .text and gives the second function a mangled name. The code decodes
        // to five instructions at 0, 5, 6, 7 and 12, the addresses that later tests rely on.
        make("x64", "nasm", {"-f", "elf64"},
             "BITS 64\nsection .data\nmsg: db 'hi', 0\nsection .text\nglobal main\nglobal _ZN3foo3barEv\n"
             "main:\n call _ZN3foo3barEv\n ret\n nop\n_ZN3foo3barEv:\n mov eax, 1\n ret\n",
             "asm");
        // 70000 one-byte instructions exceed the 65536 bytes that 4096 hex rows of 16 can hold,
        // and they fill exactly 700 pages.
        make("nop70000", "nasm", {"-f", "elf64"}, "BITS 64\nsection .text\nglobal main\nmain:\n times 70000 nop\n",
             "asm");
        // With one byte to an instruction, address and line index are equal. 250 lines give two
        // full pages and one of 50, while the 100 of the next object fit on a single page.
        make("nop250", "nasm", {"-f", "elf64"}, "BITS 64\nsection .text\nglobal main\nmain:\n times 250 nop\n", "asm");
        make("nop100", "nasm", {"-f", "elf64"}, "BITS 64\nsection .text\nglobal main\nmain:\n times 100 nop\n", "asm");
        make("a64", "clang", {"--target=aarch64-linux-gnu", "-c"},
             ".data\nvalue: .word 7\n.text\n.globl main\nmain:\n mov x0, #1\n bl helper\n ret\nhelper:\n ret\n");
        make("rv64", "clang", {"--target=riscv64-unknown-elf", "-march=rv64gc", "-c"},
             ".text\n.globl main\nmain:\n li a0, 1\n ret\n");
        make("macho", "clang", {"--target=arm64-apple-macos11", "-c"},
             ".text\n.globl _main\n_main:\n mov x0, #1\n ret\n");
    }
    void cleanupTestCase()
    {
        host->sleepAll();
        host.reset();
    }

    void defaultMotorModule()
    {
        zumodule *module = host->defaultModule("Motor");
        QVERIFY(module);
        QCOMPARE(module->id(), "com.quorlix.motor.capstone");
    }

    // Where an architecture has only one syntax, the box still names it but is disabled, since
    // there is nothing to choose.
    void syntaxPerArchitecture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("x86_64") << "x64" << QStringList{"Intel", "AT&T"} << true;
        QTest::newRow("arm64") << "a64" << QStringList{"UAL"} << false;
        QTest::newRow("risc-v") << "rv64" << QStringList{"Standard"} << false;
    }
    void syntaxPerArchitecture()
    {
        QFETCH(QString, name);
        NEED(name);
        Dock dock(host.get());
        dock.open(object(name));
        QStringList items;
        for (int i = 0; i < dock.syntax->count(); ++i)
            items << dock.syntax->itemText(i);
        QTEST(items, "items");
        QTEST(dock.syntax->isEnabled(), "enabled");
        QCOMPARE(dock.syntax->currentIndex(), 0);
        // Waiting for a row shows that a delivered module really decodes this architecture, beyond
        // the box being filled correctly.
        QTRY_VERIFY(dock.disasm->rowCount() > 0);
    }

    void attSentAgain()
    {
        NEED("x64");
        Dock dock(host.get());
        dock.open(object("x64"));
        QTRY_COMPARE(dock.disasm->rowCount(), 5);
        QCOMPARE(dock.disasm->item(0, 2)->text(), "call");
        // The first request has to be finished before the syntax changes, so that the AT&T text
        // below can only come from a new reply.
        QTRY_COMPARE(dock.controller.pendingRequests().size(), 0);
        dock.syntax->setCurrentIndex(1);
        QTRY_COMPARE(dock.disasm->item(0, 2)->text(), "callq");
        // Row 3 is "mov eax, 1". AT&T adds the size suffix and puts the source first, so both the
        // mnemonic and the operand order must change.
        QCOMPARE(dock.disasm->item(3, 2)->text(), "movl");
        QCOMPARE(dock.disasm->item(3, 3)->text(), "$1, %eax");
    }

    void clangObjectOpensOnText()
    {
        NEED("a64");
        const BinaryFileDetails details = object("a64");
        QVERIFY(details.sections.size() > 2);
        QVERIFY(details.sections.first().name != ".text"); // the address rule alone would open this one
        Dock dock(host.get());
        dock.open(details);
        QCOMPARE(dock.sections->currentData().value<SectionInfo>().name, ".text");
        QTRY_COMPARE(dock.disasm->rowCount(), 4);
        // "$x.0" sits at main's address and comes first in the table.
        QCOMPARE(dock.addressText(0), "0x0000000000000000 [main]");
        // AArch64 instructions are four bytes each: mov, bl and ret fill 0 to 11, which puts
        // helper in the fourth row at 0xc.
        QCOMPARE(dock.addressText(3), "0x000000000000000c [helper]");
        // Names starting with "$" are ELF mapping symbols that mark where code or data begins.
        // They share addresses with real functions and must not be shown as tags.
        for (int row = 0; row < dock.disasm->rowCount(); ++row)
            QVERIFY(!dock.addressText(row).contains('$'));
        QCOMPARE(dock.disasm->item(0, 0)->data(Qt::UserRole).toULongLong(), 0ull);
    }

    void machoTextAtZeroHasTheEntryBackground()
    {
        NEED("macho");
        const BinaryFileDetails details = object("macho");
        QVERIFY(details.valid);
        Dock dock(host.get());
        dock.open(details);
        QCOMPARE(dock.sections->currentData().value<SectionInfo>().name, "__text");
        QTRY_VERIFY(dock.disasm->rowCount() > 0);
        // The entry point of this object is at address 0, so zero has to count as a real entry and
        // not as "none". The last number is the alpha, which leaves only a faint tint, and the
        // next row must have no background.
        QCOMPARE(dock.disasm->item(0, 0)->background().color(), QColor(22, 101, 52, 25));
        QVERIFY(dock.disasm->item(1, 0)->background().style() == Qt::NoBrush);
    }

    // The linker pads a section in the file up to its alignment. The section holds 0x122 nops and
    // one ret, 0x123 bytes, but takes 0x200 in the file; the padding must not reach the views.
    void peSectionCutToVirtualSize()
    {
        ToolFixtures tools(dir.path());
        const QString obj =
            tools.assemble("nasm", {"-f", "win64"}, "pe",
                           "BITS 64\nsection .text\nglobal start\nstart:\n times 0x122 nop\n ret\n", "asm");
        if (obj.isEmpty())
            QSKIP(qPrintable(tools.why()));
        const QString exe = dir.path() + "/pe.exe";
        QProcess link;
        link.start("lld-link", {"/entry:start", "/subsystem:console", "/nodefaultlib", "/out:" + exe, obj});
        // An absent linker skips the test, while a linker that starts and then reports an error
        // fails it.
        if (!link.waitForStarted())
            QSKIP("lld-link cannot start");
        QVERIFY(link.waitForFinished(30000));
        QVERIFY2(link.exitCode() == 0, link.readAllStandardError().constData());
        const BinaryFileDetails details = BinaryAnalyzer::analyze(exe);
        QVERIFY(details.valid);
        Dock dock(host.get());
        dock.open(details);
        const SectionInfo text = dock.sections->currentData().value<SectionInfo>();
        QCOMPARE(text.name, ".text");
        QCOMPARE(text.bytes.size(), 0x200);
        QCOMPARE(dock.controller.sectionBytes(text).size(), 0x123);
        // 0x123 is 291 bytes: 18 full rows of 16 and one row of 3, so 19 rows, or 0x13.
        QCOMPARE(dock.hex->rowCount(), 0x13);
        // Each instruction here is one byte long, so the line count equals the byte count. Padding
        // would show up as extra lines.
        QTRY_COMPARE(dock.controller.currentLines().size(), 0x123);
    }

    // The view keeps bytes of its own: a build that rewrites the object while
    // the view shows it must not reach what the view reads.
    void rewrittenFileDoesNotReachTheView()
    {
        ToolFixtures tools(dir.path());
        const QString obj = tools.assemble(
            "nasm", {"-f", "elf64"}, "rewritten",
            "BITS 64\nsection .data\nvalues: times 64 db 0xAB\nsection .text\nglobal main\nmain:\n times 8192 nop\n"
            " ret\n",
            "asm");
        if (obj.isEmpty())
            QSKIP(qPrintable(tools.why()));
        Dock dock(host.get());
        dock.open(BinaryAnalyzer::analyze(obj));
        QCOMPARE(dock.sections->currentData().value<SectionInfo>().name, ".text");
        QVERIFY(QFile::resize(obj, 0)); // as an assembler's new output starts
        const int data = dock.sections->findText(".data", Qt::MatchStartsWith);
        QVERIFY(data >= 0);
        // Changing the section after the file was emptied makes the view fill its rows again,
        // which only works from bytes held in memory. The 64 data bytes give four rows.
        dock.sections->setCurrentIndex(data);
        QCOMPARE(dock.hex->rowCount(), 4);
        QCOMPARE(dock.hex->item(0, 1)->text(), QString("AB ").repeated(16));
        dock.sections->setCurrentIndex(dock.sections->findText(".text", Qt::MatchStartsWith));
        // 8192 nops fill 512 rows and the ret needs one more. Row 511 is the last one made of nops
        // alone.
        QCOMPARE(dock.hex->rowCount(), 513);
        QCOMPARE(dock.hex->item(511, 1)->text(), QString("90 ").repeated(16));
    }

    void largeSection()
    {
        NEED("nop70000");
        Dock dock(host.get());
        dock.open(object("nop70000"));
        QCOMPARE(dock.hex->rowCount(), 4096);
        QCOMPARE(dock.hex->item(4095, 0)->text(), "0x000000000000fff0");
        // The last row holds 15 bytes and a blank sixteenth place, so the view stops after 4095 *
        // 16 + 15 = 65535 bytes. The blanks keep the columns aligned.
        QCOMPARE(dock.hex->item(4095, 1)->text(), QString("90 ").repeated(15) + "   ");
        QCOMPARE(dock.hex->item(4095, 2)->text(), QString(".").repeated(15) + " ");
        QCOMPARE(dock.hex->item(0, 0)->foreground().color(), QColor("#569CD6"));
        QCOMPARE(dock.hex->item(0, 1)->foreground().color(), QColor("#C8C8C8"));
        QCOMPARE(dock.hex->item(0, 2)->foreground().color(), QColor("#10B981"));
        // The limit on the hex rows does not apply to the disassembly, which covers the whole
        // section.
        QTRY_COMPARE(dock.controller.currentLines().size(), 70000);
        // Page numbers are padded to at least two digits and grow beyond that when needed.
        QCOMPARE(dock.pager()->pageLabel()->text(), "Page 01/700");
        dock.window.resize(900, 700);
        dock.window.show();
        QVERIFY(dock.window.grab().save(shotsDir() + "/inspection-hex.png"));
    }

    void pages()
    {
        NEED("nop250");
        NEED("nop100");
        Dock dock(host.get());
        // A child widget only counts as visible while its window is shown, so the pager checks
        // below depend on this call.
        dock.window.show();
        dock.open(object("nop250"));
        QTRY_COMPARE(dock.controller.currentLines().size(), 250);
        QVERIFY(dock.pager()->isVisible());
        QCOMPARE(dock.pager()->pageLabel()->text(), "Page 01/03");
        // The slider counts from zero while the label counts from one, so three pages give a
        // maximum of 2.
        QCOMPARE(dock.pager()->slider()->maximum(), 2);
        dock.controller.nextPage();
        QCOMPARE(dock.pager()->pageLabel()->text(), "Page 02/03");
        QCOMPARE(dock.addressText(0), "0x0000000000000064");
        dock.controller.nextPage();
        QCOMPARE(dock.pager()->pageLabel()->text(), "Page 03/03");
        QCOMPARE(dock.disasm->rowCount(), 50);
        dock.controller.nextPage(); // past the end: stays
        QCOMPARE(dock.pager()->pageLabel()->text(), "Page 03/03");
        dock.pager()->slider()->setValue(0);
        QCOMPARE(dock.pager()->pageLabel()->text(), "Page 01/03");
        // Already on the first page, so this must do nothing. The page number is unsigned and
        // would wrap round if it were simply lowered.
        dock.controller.prevPage();
        QCOMPARE(dock.controller.page(), 0u);

        dock.open(object("nop100"));
        QTRY_COMPARE(dock.controller.currentLines().size(), 100);
        // Exactly 100 lines make one page. There is nothing to turn to, so the pager left over
        // from the longer file must go.
        QVERIFY(!dock.pager()->isVisible());
        dock.controller.resetPager();
        QCOMPARE(dock.pager()->pageLabel()->text(), "Page ../..");
        QVERIFY(!dock.pager()->isEnabled());
    }

    // The slider's pages are in range; a page asked by code may not be.
    void goToPageShowsTheNearestPage_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("firstAddress");
        // Page index 9 falls back to the last one, 2, whose first line is number 200, or 0xc8.
        // Index -1 falls back to 0, where the address carries main's tag.
        QTest::newRow("past the end") << 9 << "Page 03/03"
                                      << "0x00000000000000c8";
        QTest::newRow("before the first") << -1 << "Page 01/03"
                                          << "0x0000000000000000 [main]";
    }
    void goToPageShowsTheNearestPage()
    {
        QFETCH(int, asked);
        NEED("nop250");
        Dock dock(host.get());
        dock.open(object("nop250"));
        QTRY_COMPARE(dock.controller.currentLines().size(), 250);
        // Starts from the middle page, so neither expected result is the page already shown.
        dock.controller.goToPage(1);
        dock.controller.goToPage(asked);
        QTEST(dock.pager()->pageLabel()->text(), "label");
        QVERIFY(dock.disasm->rowCount() > 0);
        QTEST(dock.addressText(0), "firstAddress");
        // The slider has to follow a page set by code, and must show the page reached, not the
        // number asked for.
        QCOMPARE(dock.pager()->slider()->value(), int(dock.controller.page()));
    }

    void namesColoursAndTags()
    {
        NEED("x64");
        const BinaryFileDetails details = object("x64");
        Dock dock(host.get());
        dock.open(details);
        QTRY_COMPARE(dock.disasm->rowCount(), 5);
        QCOMPARE(dock.addressText(0), "0x0000000000000000 [main]");
        // The tag is the demangled name without its parameter list, so _ZN3foo3barEv reads
        // foo::bar.
        QCOMPARE(dock.addressText(3), "0x0000000000000007 [foo::bar]");
        QCOMPARE(dock.addressText(1), "0x0000000000000005");
        // The call's displacement counts from the end of its five bytes: 5 + 2 = 7, the address of
        // foo::bar.
        QCOMPARE(dock.disasm->item(0, 1)->text(), "e8 02 00 00 00");
        QCOMPARE(dock.disasm->item(0, 1)->foreground().color(), QColor("#10B981"));
        QCOMPARE(dock.disasm->item(0, 0)->foreground().color(), QColor("#569CD6"));
        QCOMPARE(colourOf(dock.disasm->item(0, 2)), QColor(0xC5, 0x86, 0xC0));
        QCOMPARE(colourOf(dock.disasm->item(0, 3)), QColor(0xC5, 0x86, 0xC0));
        QCOMPARE(colourOf(dock.disasm->item(1, 2)), QColor(0xFF, 0x5F, 0x56));
        // The nop keeps the table's default text colour, which colourOf reports as an invalid
        // colour; only its operand cell has a colour of its own.
        QCOMPARE(colourOf(dock.disasm->item(2, 2)), QColor());
        QCOMPARE(colourOf(dock.disasm->item(2, 3)), QColor("#64748B"));
        // Tags follow the section shown: ".data" gets msg, not main.
        dock.sections->setCurrentIndex(0);
        QCOMPARE(dock.sections->currentData().value<SectionInfo>().name, ".data");
        // The section holds 68 69 00. 0x68 opens a push with a four-byte immediate, but only two
        // bytes follow, so the first byte is shown as data.
        QTRY_COMPARE(dock.disasm->item(0, 2)->text(), ".byte"); // "push imm32" cut short
        QCOMPARE(dock.addressText(0), "0x0000000000000000 [msg]");
    }

    void viewNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("view");
        // Both the "__1" namespace and the template arguments are dropped, which leaves the name
        // as it is written in source.
        QTest::newRow("inline namespace")
            << QByteArray("std::__1::vector<int>::push_back") << QByteArray("std::vector::push_back");
        QTest::newRow("mangled") << QByteArray("_ZN3foo3barEv") << QByteArray("foo::bar()");
        // Only the text from "_Z" on can be demangled, so the "__imp_" in front has to be cut off
        // first.
        QTest::newRow("prefix before mangled") << QByteArray("__imp__ZN3foo3barEv") << QByteArray("foo::bar()");
        QTest::newRow("abi tag") << QByteArray("ns::name[abi:cxx11]") << QByteArray("ns::name");
        // The "<<" belongs to the operator's name and must not be taken for the start of template
        // arguments.
        QTest::newRow("operator") << QByteArray("std::ostream::operator<<") << QByteArray("std::ostream::operator<<");
        QTest::newRow("return type") << QByteArray("int ns::f") << QByteArray("ns::f");
        QTest::newRow("unclosed template") << QByteArray("ns::Box<int") << QByteArray("ns::Box");
        QTest::newRow("only colons") << QByteArray("<int>::") << QByteArray();
    }
    void viewNames()
    {
        QFETCH(QByteArray, name);
        QTEST(debugcontroller::viewName(name), "view");
    }

    void exportFile()
    {
        NEED("x64");
        Dock dock(host.get());
        dock.open(object("x64"));
        QTRY_COMPARE(dock.disasm->rowCount(), 5);
        const QString path = dir.path() + "/export.txt";
        QStringList titles;
        // Stands in for the file dialog, which would wait for a user. It records the title and the
        // suggested name and answers with a fixed path.
        dock.controller.setSaveFileName([&](QWidget *, const QString &title, const QString &name, const QString &) {
            titles << title << name;
            return path;
        });
        dock.controller.exportDisassembly();
        QCOMPARE(titles, (QStringList{"Exporter le désassemblage QUORLIX", "analyse_export.txt"}));
        QTRY_VERIFY(QFile::exists(path));
        // Blank lines are dropped here, so the row numbers below count only lines with text.
        const QStringList rows = QString::fromUtf8(testenv::readFile(path)).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.value(0), "; arch: x86_64, section: .text");
        QCOMPARE(rows.value(1), "main:");
        QCOMPARE(rows.value(2), "0x0000000000000000  e8 02 00 00 00  call 7");
        // The bytes column is padded to the longest entry, the call's 14 characters, so the
        // mnemonics line up.
        QCOMPARE(rows.value(3), "0x0000000000000005  c3              ret");
        QCOMPARE(rows.value(5), "foo::bar:");
        // One header, two labels and five instructions make eight rows.
        QCOMPARE(rows.size(), 8);
    }

    void exportToAnUnwritablePath_data()
    {
        QTest::addColumn<QString>("path");
        // Three ways to be refused: a parent folder that does not exist, a path that is not
        // absolute, and a path that names a folder.
        QTest::newRow("missing folder") << dir.path() + "/no/such/folder/out.txt";
        QTest::newRow("relative") << "out.txt";
        QTest::newRow("a folder") << dir.path();
    }
    void exportToAnUnwritablePath()
    {
        NEED("nop100");
        QFETCH(QString, path);
        QPlainTextEdit console;
        LogManager::instance()->registerConsole(LogChannel::Application, &console);
        Dock dock(host.get());
        dock.open(object("nop100"));
        QTRY_COMPARE(dock.controller.currentLines().size(), 100);
        dock.controller.setSaveFileName(
            [&](QWidget *, const QString &, const QString &, const QString &) { return path; });
        dock.controller.exportDisassembly();
        QTRY_VERIFY(console.toPlainText().contains("Écriture impossible : " + path));
        QVERIFY(console.toPlainText().contains("[PLG]"));
        // A refused export must leave nothing behind: it neither creates the missing folders nor
        // resolves the relative name against the working directory.
        QVERIFY(!QFile::exists(dir.path() + "/no"));
        QVERIFY(!QFile::exists(QDir::current().filePath("out.txt")));
        // The log manager outlives this test while the console is a local widget, so the pointer
        // is withdrawn before the widget is destroyed.
        LogManager::instance()->registerConsole(LogChannel::Application, nullptr);
    }

    void screenshotDisassembly()
    {
        NEED("nop250");
        Dock dock(host.get());
        dock.open(object("nop250"));
        QTRY_COMPARE(dock.controller.currentLines().size(), 250);
        dock.controller.nextPage();
        dock.window.resize(900, 700);
        dock.window.show();
        QCOMPARE(dock.pager()->pageLabel()->text(), "Page 02/03");
        QVERIFY(dock.window.grab().save(shotsDir() + "/inspection-disasm.png"));
    }

    // Only the newest request fills the table, whatever order the replies
    // come back in.
    void staleReplies_data()
    {
        QTest::addColumn<bool>("newestFails");
        QTest::newRow("reverse order") << false;
        QTest::newRow("newest fails") << true;
    }
    void staleReplies()
    {
        QFETCH(bool, newestFails);
        NEED("x64");
        zuhost local;
        // This host has no deployed plug-ins, so the held module is the only disassembler requests
        // can reach.
        HeldDisassembler module("com.quorlix.test.held", local.bridge);
        module.install(local);

        Dock dock(&local);
        dock.window.show();
        const BinaryFileDetails details = object("x64");
        dock.open(details);                // request 0: .text
        dock.sections->setCurrentIndex(0); // request 1: .data
        QCOMPARE(module.held.size(), 2);
        // Sends a reply and waits until the controller has taken it off its pending list. Without
        // the wait, a check that the table is unchanged could pass before the reply had even
        // arrived.
        const auto answer = [&](int index, bool success = true) {
            const qsizetype before = dock.controller.pendingRequests().size();
            module.answer(index, success);
            QTRY_COMPARE(dock.controller.pendingRequests().size(), before - 1);
        };
        if (newestFails) {
            answer(0);
            // Request 0 succeeds but is no longer the newest, so its lines are dropped even though
            // nothing else has been shown yet.
            QCOMPARE(dock.disasm->rowCount(), 0);
            answer(1, false);
            // The failure of the newest request must not bring back the older lines; table, line
            // list and pager all stay empty.
            QCOMPARE(dock.disasm->rowCount(), 0);
            QVERIFY(dock.controller.currentLines().isEmpty());
            QVERIFY(!dock.pager()->isVisible());
        } else {
            answer(1);
            QCOMPARE(dock.disasm->item(0, 2)->text(), ".data");
            QVERIFY(dock.pager()->isVisible());
            answer(0); // the older reply arrives last
            QCOMPARE(dock.disasm->item(0, 2)->text(), ".data");
            QCOMPARE(dock.controller.currentLines().first().mnemonic, ".data");
        }
        QVERIFY(dock.controller.pendingRequests().isEmpty());

        // A request that cannot be posted empties what another section showed.
        dock.sections->setCurrentIndex(1);
        // This is the third request of the test, so its index is 2.
        answer(2);
        QCOMPARE(dock.controller.currentLines().size(), 150);
        // With both entries gone the host has no disassembler to pass a request to, and it no
        // longer points at the local module.
        local.modules.remove(module.id());
        local.catalogue().remove(module.id());
        dock.sections->setCurrentIndex(0);
        // Checked without waiting: no reply will come, so the old lines must be cleared during the
        // change of section itself.
        QVERIFY(dock.controller.currentLines().isEmpty());
        QCOMPARE(dock.disasm->rowCount(), 0);
        QVERIFY(!dock.pager()->isVisible());
        // The hex rows come straight from the section's bytes and do not depend on a disassembler.
        QVERIFY(dock.hex->rowCount() > 0);
    }

    // A Mach-O file of a CPU no reader knows shows its bytes, and no
    // disassembly is asked for.
    void unknownCpuIsNotDisassembled()
    {
        NEED("macho");
        zuhost local;
        HeldDisassembler module("com.quorlix.test.held", local.bridge);
        module.install(local);

        Dock dock(&local);
        dock.open(object("macho"));
        QCOMPARE(module.held.size(), 1);
        QCOMPARE(module.held.first().value("data").toMap().value("arch").toInt(), int(BinaryFileDetails::ARM64));

        QByteArray bytes = ToolFixtures::read(objects.value("macho"));
        // In a Mach-O header the CPU type is the 32-bit field after the four-byte magic number.
        // Changing only this field leaves the rest of the file well formed.
        qToLittleEndian<quint32>(18, bytes.data() + 4); // PowerPC
        const BinaryFileDetails powerPc = BinaryAnalyzer::analyzeData(bytes, "ppc");
        QVERIFY(powerPc.valid);
        QCOMPARE(powerPc.arch, quint32(BinaryFileDetails::UnknownArch));
        dock.open(powerPc);
        // Still the one request from the first file, so opening the second posted none.
        QCOMPARE(module.held.size(), 1);
        QCOMPARE(dock.disasm->rowCount(), 0);
        QVERIFY(dock.hex->rowCount() > 0);
        // The first file's late reply is not shown for this one.
        module.answer(0);
        // The late reply is still consumed, so its entry leaves the pending list although its
        // lines are not used.
        QTRY_VERIFY(dock.controller.pendingRequests().isEmpty());
        QCOMPARE(dock.disasm->rowCount(), 0);
        local.modules.remove(module.id());
        local.catalogue().remove(module.id());
    }

    void foreignReplies()
    {
        NEED("x64");
        Dock dock(host.get());
        dock.open(object("x64"));
        QTRY_COMPARE(dock.disasm->rowCount(), 5);
        QList<DisasmLine> one{{0, "90", "nop", "", 0}};
        // The first reply carries a uuid nobody waits for and the second has none. Both bring a
        // single line, so accepting either would shrink the table from five rows to one.
        emit host->bridge->dataPosted("core.request.finished",
                                      QVariantMap{{"uuid", "{not-pending}"}, {"payload", QVariant::fromValue(one)}});
        emit host->bridge->dataPosted("core.job.finished", QVariantMap{{"payload", QVariant::fromValue(one)}});
        QCOMPARE(dock.disasm->rowCount(), 5);
    }
};

// The classes marked Q_OBJECT are defined in this source file, so the moc output included below is
// compiled together with them; without it their meta-objects would be missing at link time.
QUORLIX_TEST_MAIN(TestInspectionViews)
#include "tst_inspectionviews.moc"
