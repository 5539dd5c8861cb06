// Opens a 100,000-line assembly file in a bare QPlainTextEdit and in the code
// editor, scrolls through it and types in it, and prints the editor's times as
// ratios of the bare widget's: first the editor alone, then the IDE path (the
// editor with the highlighting proxy fed by the real highlighting plug-in),
// where opening lasts until the last line is coloured. Each ratio is the
// median of ratios of paired runs, so both sides of a pair see the same load.
//
// Run: QT_QPA_PLATFORM=offscreen bench_editor
#include "asmcodeeditor.h"
#include "benchstats.h"
#include "plugindeployment.h"
#include "plugindispatcher.h"
#include "stylemanager.h"
#include "syntaxproxy.h"
#include "testenv.h"
#include "zuhost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int lineCount = 100000;
constexpr int rounds = 5;
constexpr int scrollRounds = 3; // a full scroll repaints some 2,000 pages
constexpr int keystrokes = 200;
const char *const arch = "ARM64 / ARMv8-A (Standard)";

QString makeSource()
{
    const QStringList body{"loop_%1:",
                           "\tldr\tx0, [x1, #8]\t\t// load",
                           "\tadd\tx0, x0, #1",
                           "\tsubs\tx2, x2, #1",
                           "\tb.ne\tloop_%1",
                           "\t.ascii \"text; not a comment\"",
                           "",
                           "\tret\t\t\t\t; back"};
    QString text;
    text.reserve(lineCount * 24);
    for (int i = 0; i < lineCount; ++i) {
        const QString &line = body.at(i % body.size());
        text += line.contains(QLatin1String("%1")) ? line.arg(i) : line;
        if (i + 1 < lineCount)
            text += u'\n';
    }
    return text;
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The text editor font and settings the editor tabs give, on either widget.
void dress(QPlainTextEdit *editor, const QFont &font)
{
    editor->setFont(font);
    editor->setTabStopDistance(4 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
    editor->setCursorWidth(4);
    editor->resize(1000, 800);
}

bool painted(QWidget *viewport)
{
    struct Probe : QObject
    {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                seen = true;
            return false;
        }
    };
    Probe *probe = viewport->findChild<Probe *>(QString(), Qt::FindDirectChildrenOnly);
    if (!probe) {
        probe = new Probe;
        probe->setParent(viewport);
        viewport->installEventFilter(probe);
    }
    return probe->seen;
}

struct Open
{
    double ms = 0;      // creation to first paint (and, with highlighting, to the last line coloured)
    double stallMs = 0; // longest time the event loop was kept from running once the text was set
    QPlainTextEdit *editor = nullptr;
};

// Runs the event loop until `done`, with a 1 ms timer whose late ticks give
// the longest stretch the GUI thread did not get back to the loop.
double runUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QElapsedTimer gap;
    double longest = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, gap.nsecsElapsed() / 1e6);
        gap.start();
        if (done())
            loop.quit();
    });
    gap.start();
    tick.start();
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    return longest;
}

bool lastLineColoured(QPlainTextEdit *editor)
{
    return !editor->document()->lastBlock().layout()->formats().isEmpty();
}

Open openBare(const QString &source, const QFont &font)
{
    QElapsedTimer timer;
    timer.start();
    Open open;
    open.editor = new QPlainTextEdit;
    dress(open.editor, font);
    open.editor->setPlainText(source);
    painted(open.editor->viewport()); // the probe is in place before the first paint
    open.editor->show();
    open.stallMs = runUntil([&] { return painted(open.editor->viewport()); });
    open.ms = timer.nsecsElapsed() / 1e6;
    return open;
}

// The editor tabs' order: text first, then the proxy and its architecture.
Open openIde(const QString &source, const QFont &font, zuhost *host)
{
    QElapsedTimer timer;
    timer.start();
    Open open;
    auto *editor = new AsmCodeEditor;
    open.editor = editor;
    dress(editor, font);
    editor->setPlainText(source);
    if (host) {
        auto *proxy = new SyntaxProxy(editor->document(), host);
        proxy->setView(editor);
        ProjectConfig config;
        config.arch = QString::fromLatin1(arch);
        proxy->setArch(config);
    }
    painted(editor->viewport());
    editor->show();
    open.stallMs = runUntil([&] { return painted(editor->viewport()) && (!host || lastLineColoured(editor)); });
    open.ms = timer.nsecsElapsed() / 1e6;
    return open;
}

double fullScrollMs(QPlainTextEdit *editor)
{
    QScrollBar *bar = editor->verticalScrollBar();
    QElapsedTimer timer;
    timer.start();
    for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
        bar->setValue(v);
        settle();
    }
    bar->setValue(bar->maximum());
    settle();
    return timer.nsecsElapsed() / 1e6;
}

// Puts the cursor at the start of a line in the middle of the view.
void placeCursor(QPlainTextEdit *editor)
{
    QTextCursor cursor(editor->document()->findBlockByNumber(lineCount / 2));
    editor->setTextCursor(cursor);
    editor->centerCursor();
    editor->setFocus();
    settle();
}

double keystrokeMs(QPlainTextEdit *editor, int k)
{
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(editor, static_cast<char>('a' + k % 26));
    settle();
    return timer.nsecsElapsed() / 1e6;
}

struct Figure
{
    std::vector<double> bare, ours, ratios;
    void add(double b, double o)
    {
        bare.push_back(b);
        ours.push_back(o);
        ratios.push_back(o / std::max(b, 1e-6));
    }
    void print(const char *name, const char *target) const
    {
        std::printf("%-30s %12.3f %12.3f %8.2f %8s\n", name, median(bare), median(ours), median(ratios), target);
    }
    double ratio() const { return median(ratios); }
};

void header(const char *title, const char *ours)
{
    std::printf("\n%s\n%-30s %12s %12s %8s %8s\n", title, "", "QPlainTextEdit", ours, "ratio", "target");
}

std::unique_ptr<zuhost> loadHighlightPlugin()
{
    const QString bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR", QStringLiteral(QUORLIX_DEFAULT_BUNDLE_DIR));
    auto host = std::make_unique<zuhost>();
    QDir(host->pluginRoot()).removeRecursively();
    if (!PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", host->pluginRoot()))
        return nullptr;
    host->loadRegistries();
    host->scanPlugins();
    host->reconcileCatalogue();
    host->dispatcher = new PluginDispatcher(host.get(), host.get());
    return host;
}

} // namespace

int main(int argc, char **argv)
{
    testenv::isolate();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("quorlix");
    QCoreApplication::setApplicationName("Core");
    const QString source = makeSource();
    QWidget probe;
    StyleManager::applyFont(&probe, StyleManager::MonoFamily, 12, StyleManager::Regular);
    const QFont font = probe.font();

    std::unique_ptr<zuhost> host = loadHighlightPlugin();
    if (!host) {
        std::printf("bench_editor: cannot deploy the plug-ins from the bundle (set QUORLIX_BUNDLE_DIR)\n");
        return 1;
    }

    std::printf("file: %d lines, %lld characters; medians of paired ratios over %d rounds, %d keystrokes each\n",
                lineCount, static_cast<long long>(source.size()), rounds, keystrokes);

    // The editor alone, without highlighting.
    Figure open, scroll, key;
    // The IDE path.
    Figure ideOpen, ideStall, ideKey;
    for (int round = 0; round < rounds; ++round) {
        // Alternate which side goes first.
        const bool bareFirst = round % 2 == 0;
        for (int path = 0; path < 2; ++path) {
            zuhost *withPlugin = path == 1 ? host.get() : nullptr;
            Open bare, ours;
            if (bareFirst) {
                bare = openBare(source, font);
                ours = openIde(source, font, withPlugin);
            } else {
                ours = openIde(source, font, withPlugin);
                bare = openBare(source, font);
            }
            if (withPlugin && !lastLineColoured(ours.editor)) {
                std::printf("bench_editor: the highlighting plug-in gave no colours\n");
                return 1;
            }
            (path == 0 ? open : ideOpen).add(bare.ms, ours.ms);
            if (path == 1)
                ideStall.add(bare.stallMs, ours.stallMs);
            if (path == 0 && round < scrollRounds)
                scroll.add(fullScrollMs(bare.editor), fullScrollMs(ours.editor));
            placeCursor(bare.editor);
            placeCursor(ours.editor);
            std::vector<double> ratios, bareKeys, ourKeys;
            for (int k = 0; k < keystrokes; ++k) {
                const double b = keystrokeMs(bare.editor, k);
                const double o = keystrokeMs(ours.editor, k);
                bareKeys.push_back(b);
                ourKeys.push_back(o);
                ratios.push_back(o / std::max(b, 1e-6));
            }
            Figure &keys = path == 0 ? key : ideKey;
            keys.bare.push_back(median(bareKeys));
            keys.ours.push_back(median(ourKeys));
            keys.ratios.push_back(median(ratios));
            std::fprintf(stderr, "round %d, %s: open %.1f / %.1f ms, stall %.1f / %.1f ms, keystroke %.3f / %.3f ms\n",
                         round + 1, path == 0 ? "editor alone" : "IDE path", bare.ms, ours.ms, bare.stallMs,
                         ours.stallMs, keys.bare.back(), keys.ours.back());
            delete bare.editor;
            delete ours.editor;
            settle();
        }
    }

    header("AsmCodeEditor alone (ms)", "AsmCodeEditor");
    open.print("open", "<= 2");
    scroll.print("full scroll", "<= 2");
    key.print("keystroke", "");
    header("IDE path: AsmCodeEditor + highlighting plug-in (ms)", "IDE path");
    ideOpen.print("open until last line coloured", "<= 1.5");
    ideStall.print("longest stall after open", "");
    ideKey.print("keystroke", "<= 2");
    const double longestStall = *std::max_element(ideStall.ours.begin(), ideStall.ours.end());
    std::printf("longest stall of the IDE path over all rounds: %.1f ms (target <= 50 ms)\n", longestStall);

    const bool ok =
        open.ratio() <= 2 && scroll.ratio() <= 2 && ideOpen.ratio() <= 1.5 && ideKey.ratio() <= 2 && longestStall <= 50;
    std::printf("%s\n", ok ? "targets met" : "TARGETS MISSED");
    host->sleepAll();
    return ok ? 0 : 1;
}
