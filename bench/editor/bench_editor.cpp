// Opens a 100,000-line assembly file in the code editor and in a bare
// QPlainTextEdit, scrolls through it and types on its last line, and prints
// the editor's times as ratios of the bare widget's.
//
// Run: QT_QPA_PLATFORM=offscreen bench_editor
#include "asmcodeeditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int lineCount = 100000;
constexpr int rounds = 3;
constexpr int keystrokes = 200;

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

struct Timings
{
    double openMs = 0;
    double scrollMs = 0;
    double keyMedianMs = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

Timings measure(const std::function<QPlainTextEdit *()> &make, const QString &source)
{
    std::vector<double> opens, scrolls, keys;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QPlainTextEdit *editor = make();
        editor->resize(1000, 800);
        editor->setPlainText(source);
        editor->show();
        settle();
        opens.push_back(timer.nsecsElapsed() / 1e6);

        QScrollBar *bar = editor->verticalScrollBar();
        timer.start();
        for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
            bar->setValue(v);
            settle();
        }
        bar->setValue(bar->maximum());
        settle();
        scrolls.push_back(timer.nsecsElapsed() / 1e6);

        editor->moveCursor(QTextCursor::End);
        editor->setFocus();
        settle();
        std::vector<double> strokes;
        for (int k = 0; k < keystrokes; ++k) {
            timer.start();
            QTest::keyClick(editor, static_cast<char>('a' + k % 26));
            settle();
            strokes.push_back(timer.nsecsElapsed() / 1e6);
        }
        keys.push_back(median(strokes));
        delete editor;
        settle();
    }
    return {median(opens), median(scrolls), median(keys)};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString source = makeSource();

    const Timings bare = measure([] { return new QPlainTextEdit; }, source);
    const Timings ours = measure([] { return new AsmCodeEditor; }, source);

    std::printf("file: %d lines, %lld characters; medians of %d rounds\n", lineCount,
                static_cast<long long>(source.size()), rounds);
    std::printf("%-22s %12s %12s %8s %8s\n", "", "QPlainTextEdit", "AsmCodeEditor", "ratio", "target");
    std::printf("%-22s %12.1f %12.1f %8.2f %8s\n", "open (ms)", bare.openMs, ours.openMs, ours.openMs / bare.openMs,
                "<= 2");
    std::printf("%-22s %12.1f %12.1f %8.2f %8s\n", "full scroll (ms)", bare.scrollMs, ours.scrollMs,
                ours.scrollMs / bare.scrollMs, "<= 2");
    std::printf("%-22s %12.3f %12.3f %8.2f %8s\n", "keystroke median (ms)", bare.keyMedianMs, ours.keyMedianMs,
                ours.keyMedianMs / bare.keyMedianMs, "< 16 ms");
    const bool ok = ours.openMs <= 2 * bare.openMs && ours.scrollMs <= 2 * bare.scrollMs && ours.keyMedianMs < 16;
    std::printf("%s\n", ok ? "targets met" : "TARGETS MISSED");
    return ok ? 0 : 1;
}
