// Times the inspection views on one file against bare references measured
// in the same run:
//   loadBinary until page 1 is painted   vs  Capstone alone over the same 1 MiB
//   a disassembly page switch, painted   vs  a bare QTableWidget fill of 100 x 4 texts
//   a symbol-table page, painted         vs  a bare fill of 100 x 5 texts
//   the hex table of 65535 bytes         vs  a bare fill of 4096 x 3 texts
// The plug-ins are deployed from the bundle into a temporary data folder and
// loaded by the host; the widgets are real, on the offscreen platform.
//
//   bench_inspection [file] [runs]

#include "benchstats.h"
#include "binaryanalyzer.h"
#include "debugcontroller.h"
#include "disassembler.h"
#include "inspectionfooter.h"
#include "plugindeployment.h"
#include "stylemanager.h"
#include "symbolcontroller.h"
#include "zuhost.h"

#include <capstone/capstone.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Analyses one binary, loads it into the real disassembly, hex and symbol views, and times each
// view beside a reference that does the bare minimum of the same work. For the tables, the texts a
// view has just shown are copied out and written into a plain QTableWidget, so both sides draw the
// same content. The views get their lines through the plug-in host while events are processed, so
// the timed load waits for them before it paints. The samples of each measurement are reduced to
// medians and printed against their targets.
double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// repaint draws before it returns, whereas update would only post a request and leave the drawing
// outside the timed stretch.
void paint(QTableWidget *table)
{
    table->viewport()->repaint();
}

// The reference for a table page: new items and one paint at the end. The table has five columns,
// so narrower rows leave the last ones empty.
void bareFill(QTableWidget *table, const std::vector<QStringList> &rows)
{
    table->setUpdatesEnabled(false);
    // Dropping all rows deletes the items of the previous fill, so each fill starts from an empty
    // table.
    table->setRowCount(0);
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[size_t(r)].size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(rows[size_t(r)].at(c)));
    table->setUpdatesEnabled(true);
    paint(table);
}

// A cell without an item gives an empty text, which keeps the columns of the copy in place.
std::vector<QStringList> textsOf(const QTableWidget *table)
{
    std::vector<QStringList> rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row << (table->item(r, c) ? table->item(r, c)->text() : QString());
        rows.push_back(row);
    }
    return rows;
}

// Counts the instructions in the bytes and returns 0 if Capstone cannot be opened. One instruction
// buffer is reused throughout, so no list of results is built.
size_t capstoneAlone(const QByteArray &bytes, quint64 address, bool x86)
{
    csh handle = 0;
    if (cs_open(x86 ? CS_ARCH_X86 : CS_ARCH_ARM64, x86 ? CS_MODE_64 : CS_MODE_ARM, &handle) != CS_ERR_OK)
        return 0;
    cs_insn *insn = cs_malloc(handle);
    const uint8_t *code = reinterpret_cast<const uint8_t *>(bytes.constData());
    size_t size = size_t(bytes.size());
    uint64_t pc = address;
    size_t count = 0;
    while (size > 0) {
        // On success Capstone itself moves code, size and pc past the instruction.
        if (cs_disasm_iter(handle, &code, &size, &pc, insn)) {
            ++count;
        } else {
            // On failure it moves nothing, so one byte is skipped by hand or the loop would not
            // end. The x86-64 bytes 90 06 90 count as 2: a nop, a skipped byte and another nop.
            ++code;
            --size;
            ++pc;
        }
    }
    cs_free(insn, 1);
    cs_close(&handle);
    return count;
}

// Judges the unrounded quotient: 30 ms against 12 ms is 2.5, "ok" for a target of 3.0 and "OVER"
// for 2.0.
void ratio(const char *name, double ours, double reference, const char *refName, double target)
{
    std::printf("%-34s %9.3f ms   %-34s %9.3f ms   ratio %5.2f  (target <= %.1f) %s\n", name, ours, refName, reference,
                ours / reference, target, ours / reference <= target ? "ok" : "OVER");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The host deploys its plug-ins into the data folder: keep the user's out of it.
    QTemporaryDir data;
    // Set before the application and the host exist, so that the paths they derive from these
    // variables lie in the temporary folder.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (data.path() + "/config").toLocal8Bit());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("quorlix");
    QCoreApplication::setApplicationName("Core");
    const QStringList args = app.arguments();
    const QString path = args.size() > 1 ? args.at(1) : QStringLiteral("/usr/lib/x86_64-linux-gnu/libLLVM-14.so.1");
    // At least one run: "0" or a text that is no number becomes 1, and no argument gives 5.
    const int runs = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 5;
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "no such file: %s (pass a file to analyse)\n", qPrintable(path));
        return 2;
    }
    // Loaded once the application exists, and before StyleManager is given the families by name.
    QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Regular.ttf");
    QFontDatabase::addApplicationFont(":/fonts/fonts/Inter-Light.ttf");
    QFontDatabase::addApplicationFont(":/fonts/fonts/JetBrainsMono-Regular.ttf");
    StyleManager::init("Inter", "JetBrains Mono");

    const BinaryFileDetails details = BinaryAnalyzer::analyze(path);
    if (!details.valid || details.sections.isEmpty()) {
        std::fprintf(stderr, "cannot analyse %s\n", qPrintable(path));
        return 1;
    }

    // An empty variable counts as unset and falls back to the folder built in.
    QString bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR");
    if (bundle.isEmpty())
        bundle = QStringLiteral(QUORLIX_DEFAULT_BUNDLE_DIR);
    zuhost host;
    if (!PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", host.pluginRoot())) {
        std::fprintf(stderr, "cannot deploy the plug-ins of %s\n", qPrintable(bundle));
        return 1;
    }
    host.loadRegistries();
    host.scanPlugins();
    host.reconcileCatalogue();

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *sections = new QComboBox;
    auto *syntax = new QComboBox;
    auto *disasm = new QTableWidget(0, 4);
    auto *hex = new QTableWidget(0, 3);
    auto *footer = new QWidget;
    footer->setLayout(new QVBoxLayout);
    auto *symbolTable = new QTableWidget(0, 5);
    auto *symbolFooter = new QWidget;
    symbolFooter->setLayout(new QVBoxLayout);
    auto *bare = new QTableWidget(0, 5);
    // Adding a widget to the layout makes the window its parent, so the window deletes them all;
    // the view and symbols objects, declared later, are gone by then.
    for (QWidget *w :
         std::initializer_list<QWidget *>{sections, syntax, disasm, hex, footer, symbolTable, symbolFooter, bare})
        layout->addWidget(w);
    StyleManager::applyStyleSheet(&window, "dark_memory.qss");
    window.resize(1200, 1600);
    window.show();
    // Lets the showing and first layout happen now instead of inside the first measurement.
    QApplication::processEvents();

    debugcontroller view(nullptr, &host);
    view.setWidgets(disasm, hex, sections, syntax);
    view.setupPager(footer);
    SymbolController symbols;
    symbols.attachPager(symbolTable, symbolFooter);

    view.loadSymbols(details);
    view.setSections(details.sections);
    // Both conditions are needed: before the first answer there are no lines, and on a later load
    // the old lines can still be there while the new request is pending.
    const auto waitForLines = [&] {
        while (view.currentLines().isEmpty() || !view.pendingRequests().isEmpty())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    };

    // 1. loadBinary until page 1 is painted, against Capstone alone.
    int shown = -1;
    // Without a break the last section called .text would win; -1 means that there is none.
    for (int i = 0; i < details.sections.size(); ++i)
        if (details.sections.at(i).name == ".text")
            shown = i;
    if (shown < 0) {
        std::fprintf(stderr, "no .text section\n");
        return 1;
    }
    const SectionInfo text = details.sections.at(shown);
    // The first MiB, or the whole section if it is shorter.
    const QByteArray first = text.bytes.left(1048576);
    const bool x86 = details.arch == BinaryFileDetails::X86_64 || details.arch == BinaryFileDetails::X86;
    std::vector<double> loads, alone;
    size_t instructions = 0;
    // One untimed load, so that first-use costs stay out of the samples.
    view.loadBinary(details);
    waitForLines(); // warm-up
    for (int i = 0; i < runs; ++i) {
        loads.push_back(timeMs([&] {
            view.loadBinary(details);
            waitForLines();
            paint(disasm);
        }));
        // Measured right after each load, so that both series see the same state of the machine.
        alone.push_back(timeMs([&] { instructions = capstoneAlone(first, text.address, x86); }));
    }

    // Noted now, before the page and hex measurements use the view further.
    const qsizetype firstLines = view.currentLines().size();

    // Where the time of 1 goes: the decoding library alone, without bus and views.
    std::vector<double> library;
    // The same bytes and address as for Capstone alone, plus the symbols and section name that the
    // full decoding takes.
    Disassembler::Request request;
    request.data = first;
    request.address = text.address;
    request.arch = int(details.arch);
    request.is64 = details.is64;
    request.section = text.name;
    request.symbols = details.symbols;
    for (int i = 0; i < runs; ++i)
        library.push_back(timeMs([&] { Disassembler::disassemble(request); }));

    // 2. Page switches.
    std::vector<double> pages, barePages;
    // Full pages of 100 lines, at most 200 of them: 1,950 lines give 19 pages, and the last 50
    // lines are left out so that each page matches the 100-row reference.
    const int pageCount = int(std::min<qsizetype>(200, view.currentLines().size() / 100));
    for (int p = 0; p < pageCount; ++p) {
        pages.push_back(timeMs([&] {
            view.goToPage(p);
            paint(disasm);
        }));
        // Copied between the two timed stretches, so reading the texts counts for neither side.
        const std::vector<QStringList> rows = textsOf(disasm);
        barePages.push_back(timeMs([&] { bareFill(bare, rows); }));
    }

    // 3. Symbol-table pages.
    symbols.setSymbols(details.symbols);
    std::vector<double> symbolPages, bareSymbolPages;
    const int symbolPageCount = int(std::min<quint32>(200, symbols.pageCount()));
    for (int p = 0; p < symbolPageCount; ++p) {
        symbolPages.push_back(timeMs([&] {
            // Moving the slider takes the path of a user's page change, signals included.
            symbols.footer()->slider()->setValue(p);
            paint(symbolTable);
        }));
        const std::vector<QStringList> rows = textsOf(symbolTable);
        bareSymbolPages.push_back(timeMs([&] { bareFill(bare, rows); }));
    }

    // 4. The hex table of 65535 bytes.
    std::vector<double> hexes, bareHexes;
    // At 16 bytes a row this fills 4096 rows: 4095 full ones hold 65520 bytes and the last holds
    // 15.
    const QByteArray hexBytes = text.bytes.left(65535);
    for (int i = 0; i < runs; ++i) {
        // Requests left from the round before are finished first, so that their answers do not
        // fall into the timed stretch.
        waitForLines();
        hexes.push_back(timeMs([&] {
            view.disassembleSection(hexBytes, text.address, details.arch, details.is64);
            paint(hex);
        }));
        const std::vector<QStringList> rows = textsOf(hex);
        bareHexes.push_back(timeMs([&] { bareFill(bare, rows); }));
    }
    // The last round's requests are finished too, before the plug-ins are put to sleep.
    waitForLines();

    std::printf("file            %s\n", qPrintable(path));
    std::printf(".text           %.1f MiB, %zu symbols; first MiB: %zu instructions (Capstone), %lld lines\n",
                text.bytes.size() / 1048576.0, details.symbols.size(), instructions,
                static_cast<long long>(firstLines));
    std::printf("medians of %d runs, %d disassembly pages, %d symbol pages\n", runs, pageCount, symbolPageCount);
    ratio("loadBinary to page 1 painted", median(loads), median(alone), "Capstone alone, same 1 MiB", 3.0);
    std::printf("%-34s %9.3f ms\n", "(decoding library alone)", median(library));
    ratio("disassembly page switch", median(pages), median(barePages), "bare 100 x 4 fill", 1.5);
    ratio("symbol-table page", median(symbolPages), median(bareSymbolPages), "bare 100 x 5 fill", 2.0);
    ratio("hex table, 65535 bytes", median(hexes), median(bareHexes), "bare 4096 x 3 fill", 1.5);
    host.sleepAll();
    // A ratio over its target is printed but does not change the exit code; 2 stands for a missing
    // input file and 1 for a failed setup.
    return 0;
}
