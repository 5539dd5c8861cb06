// The symbol export through our plug-in, and the About box, from the window.
#include "aboutdialog.h"
#include "binaryanalyzer.h"
#include "mainwindow.h"
#include "symbolcontroller.h"
#include "testenv.h"
#include "windowhost.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <memory>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Root writes everywhere through these two capabilities; without them the
// folder permissions hold for it too. Threads started later inherit the drop.
void dropPermissionOverride()
{
    // Version 3 holds 64 capability bits in two 32-bit halves, hence the two data elements below.
    // Pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    // On failure the rights stay as they are; unwritableFolderKeepsOldFile finds that out with its
    // own probe file and skips.
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    // The capability number picks the half and the bit: CAP_DAC_OVERRIDE is 1 and
    // CAP_DAC_READ_SEARCH is 2, so both fall in data[0], with masks 1u << 1 and 1u << 2. Only the
    // effective set changes.
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        data[cap / 32].effective &= ~(1u << (cap % 32));
    syscall(SYS_capset, &header, data);
}

// Makes up a symbol for tests that only need a table that is not empty; only the name and address
// vary.
SymbolDetails symbol(const QByteArray &name, quint64 address)
{
    SymbolDetails s;
    s.name = name;
    s.address = address;
    s.kind = "Function";
    s.binding = "SYM Global";
    s.section = ".text";
    return s;
}

} // namespace

// Runs the symbol export from the window down to the file and reads back what each side saw.
// openWindow builds a host with the bundled plug-ins and a window on it, replaces the save dialog
// by a function that notes its arguments and returns chosenPath, and records the bridge's replies.
// The export is asynchronous, so tests wait on replies before they look at files or panes. The
// last test covers the About box.
class TestExportAbout : public QObject
{
    Q_OBJECT

    std::unique_ptr<zuhost> host;
    // Declared after host and so destroyed before it, because the window is given the host's raw
    // pointer.
    std::unique_ptr<MainWindow> window;
    // Replaced in init, which also removes the folder of the test before.
    std::unique_ptr<QTemporaryDir> folder;
    // One entry per finished export, in order of arrival, which need not be the order of the
    // clicks.
    QList<QVariantMap> replies;
    // What the save dialog is answered with, and what it was asked.
    QString chosenPath;
    // Four entries per question: whose child the dialog would be, its title, the proposed file
    // name and the filter.
    QStringList asked;

    // The plug-ins are deployed before the window is built on the host. The symbols are set
    // directly on the controller, so no build or analysis has to run, and the recording of replies
    // starts last, with an empty list.
    void openWindow(const std::vector<SymbolDetails> &symbols)
    {
        host = std::make_unique<zuhost>();
        deployBundlePlugins(*host);
        window = std::make_unique<MainWindow>(nullptr, host.get());
        QVERIFY(waitUntilAssembled(*window));
        window->show();
        asked.clear();
        MainWindow::FileDialogs dialogs;
        dialogs.saveFileName = [this](QWidget *parent, const QString &title, const QString &dir,
                                      const QString &filter) {
            // The parent is noted as a word so that a test can compare the whole question as one
            // list of strings.
            asked << (parent == window.get() ? "window" : "other") << title << dir << filter;
            return chosenPath;
        };
        window->setFileDialogs(dialogs);
        window->findChild<SymbolController *>()->setSymbols(symbols);
        replies.clear();
        // Other requests may finish on the same bridge, so the filter keeps them out of the counts
        // the tests wait for.
        connect(host->bridge, &zubridgeimpl::dataPosted, this, [this](const QString &channel, const QVariant &data) {
            const QVariantMap reply = data.toMap();
            // The export asks for no answer: its replies carry no context.
            if (channel == "core.request.finished" && reply.contains("origin") && !reply.value("context").isValid())
                replies << reply;
        });
    }

    // Two panes are read apart because a failed export must show its error in the application
    // output and leave the general one without it.
    QString general() const { return window->findChild<QPlainTextEdit *>("generalOutput")->toPlainText(); }
    QString application() const { return window->findChild<QPlainTextEdit *>("appOutput")->toPlainText(); }

    // An object file built by clang, with a name holding a tab and a line
    // feed patched into its string table.
    std::vector<SymbolDetails> builtSymbols()
    {
        // An empty result stands for any failure here, from a missing clang to a failed build, and
        // the caller skips on it.
        const QString clang = QStandardPaths::findExecutable("clang");
        if (clang.isEmpty())
            return {};
        const QString source = folder->filePath("probe.s");
        const QString object = folder->filePath("probe.o");
        testenv::writeFile(source, ".text\n.globl _start\n_start:\n  nop\n  bl oddXnameY\n"
                                   ".globl oddXnameY\noddXnameY:\n  ret\nlocal_label:\n  ret\n");
        QProcess cc;
        // With -c clang stops at the object file, so no AArch64 linker or library is needed on
        // this machine.
        cc.start(clang, {"--target=aarch64-linux-gnu", "-c", source, "-o", object});
        if (!cc.waitForFinished(30000) || cc.exitCode() != 0)
            return {};
        QByteArray bytes = testenv::readFile(object);
        // Both names are 9 bytes long (3 + 1 + 4 + 1 for the new one), so every offset in the
        // object file stays valid. A longer or shorter name would shift what follows the string
        // table.
        testenv::writeFile(object, bytes.replace("oddXnameY", "odd\tname\n"));
        return BinaryAnalyzer::analyze(object).symbols;
    }

private slots:
    void initTestCase()
    {
        const QString tmp = testenv::root() + "/tmp";
        QDir().mkpath(tmp);
        // Set before the first QTemporaryDir is made, so that the test folders land under the test
        // root.
        qputenv("TMPDIR", tmp.toLocal8Bit());
        // Capabilities belong to a thread, so this comes before any host or window exists that
        // could start one.
        dropPermissionOverride();
    }

    void init() { folder = std::make_unique<QTemporaryDir>(); }

    void cleanup()
    {
        // The window goes first because it works on the host it was given.
        window.reset();
        host.reset();
    }

    void emptyTableWarns()
    {
        openWindow({});
        // Closes and counts any dialog while the export runs.
        int dialogs = 0;
        // A modal dialog runs its own event loop, in which this timer still fires. An unexpected
        // dialog is thus closed and counted instead of blocking the test.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ++dialogs;
                dialog->reject();
            }
        });
        closer.start(10);
        window->onExportSymbolsClicked();
        // Leaves time for a few 10 ms ticks, in case a dialog opens only after the call has
        // returned.
        QTest::qWait(30);
        QCOMPARE(dialogs, 0);
        // The warning comes before the question: with no symbols the save dialog is not even asked
        // for.
        QVERIFY(asked.isEmpty());
        QVERIFY(general().contains("[WRN] Aucun symbole disponible."));
    }

    void baseNameFromTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("proposed");
        // The proposed name is the part of the title before the dash, without surrounding blanks,
        // plus ".txt".
        QTest::newRow("project") << "QUORLIX - demo"
                                 << "QUORLIX.txt";
        QTest::newRow("window") << "QUORLIX - AArch64 Assembly Development Environment"
                                << "QUORLIX.txt";
        // Without a dash the title is not used at all and the name falls back to QUORLIX.
        QTest::newRow("no dash") << "Plain title"
                                 << "QUORLIX.txt";
        QTest::newRow("blank first") << " Alpha - more words"
                                     << "Alpha.txt";
    }
    void baseNameFromTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, proposed);
        // One symbol is enough to get past the empty-table warning and reach the save dialog.
        openWindow({symbol("_start", 0)});
        window->setWindowTitle(title);
        // An empty path is what a cancelled file dialog returns.
        chosenPath.clear();
        window->onExportSymbolsClicked();
        QCOMPARE(asked, QStringList({"window", "Exporter la table des symboles (Listing complet)", proposed,
                                     "Fichier Texte (*.txt)"}));
        // Cancelled: nothing posted, so the plug-in was never even loaded.
        QTest::qWait(30);
        QVERIFY(replies.isEmpty());
        QVERIFY(!host->loadedModule("com.quorlix.tools.exportsymbols"));
    }

    void twoExportsTwoFiles()
    {
        const std::vector<SymbolDetails> symbols = builtSymbols();
        if (symbols.empty())
            QSKIP("clang cannot build an AArch64 object here");
        openWindow(symbols);
        window->setWindowTitle("QUORLIX - demo");
        const QString first = folder->filePath("first.txt");
        const QString second = folder->filePath("second.txt");
        // The second export is started without waiting for the first reply, so both can be under
        // way at once.
        for (const QString &path : {first, second}) {
            chosenPath = path;
            window->onExportSymbolsClicked();
        }
        QTRY_COMPARE(replies.size(), 2);
        QStringList paths;
        for (const QVariantMap &reply : std::as_const(replies)) {
            QVERIFY(reply.value("success").toBool());
            paths << reply.value("payload").toMap().value("path").toString();
            // The count in the reply must match the table given to the controller, which ties the
            // plug-in's answer to the data sent.
            QCOMPARE(reply.value("payload").toMap().value("count").toULongLong(), quint64(symbols.size()));
        }
        // The two jobs run side by side: either may answer first.
        paths.sort();
        QCOMPARE(paths, QStringList({first, second}));
        // Each request needs an origin of its own, or two replies in flight could not be told
        // apart.
        QVERIFY(replies[0].value("origin").toString() != replies[1].value("origin").toString());
        // A text that is no UUID parses to the null UUID and prints differently, so the round trip
        // holds only for the form in braces with lower-case digits.
        QVERIFY(QUuid::fromString(replies[0].value("origin").toString()).toString() ==
                replies[0].value("origin").toString());

        const QByteArray listing = testenv::readFile(first);
        QCOMPARE(testenv::readFile(second), listing);
        const QList<QByteArray> lines = listing.split('\n');
        QCOMPARE(lines.value(0),
                 "QUORLIX symbol table: " + QByteArray::number(qulonglong(symbols.size())) + " symbols");
        QCOMPARE(lines.value(1), QByteArray("ADDRESS\tKIND\tBINDING\tSECTION\tENTRY\tNAME"));
        // One line per symbol, and the final line feed.
        QCOMPARE(lines.size(), int(symbols.size()) + 3);
        QVERIFY(lines.last().isEmpty());
        // Six fields parted by tabs, with an address of 16 hex digits and a star or nothing for
        // the entry. A raw tab in a name would add a field, and a raw line feed would cut the row
        // in two; both fail the match.
        const QRegularExpression row("^0x[0-9a-f]{16}\t[^\t]*\t[^\t]*\t[^\t]*\t\\*?\t[^\t]+$");
        int entries = 0;
        bool odd = false;
        // Skips the title and header at 0 and 1 and the empty last part.
        for (int i = 2; i < lines.size() - 1; ++i) {
            const QString line = QString::fromUtf8(lines[i]);
            QVERIFY2(row.match(line).hasMatch(), qPrintable(line));
            const QStringList fields = line.split('\t');
            if (fields[4] == "*") {
                ++entries;
                QCOMPARE(fields[5], QString("_start"));
            }
            // The patched name must come out escaped: its tab as \x09 and its line feed as \x0A.
            odd = odd || fields[5] == "odd\\x09name\\x0A";
        }
        QCOMPARE(entries, 1);
        QVERIFY(odd);
    }

    void unwritableFolderKeepsOldFile()
    {
        const QString locked = folder->filePath("locked");
        QDir().mkpath(locked);
        const QString target = locked + "/symbols.txt";
        testenv::writeFile(target, "old listing\n");
        // Without write permission the folder takes no new or renamed entries, while the
        // permissions of the target itself are left alone. The failure expected below thus shows
        // that the export does not just overwrite the target in place.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Tries the restriction for real, since dropping the capabilities may have failed or the
        // file system may ignore permissions.
        if (QFile probe(locked + "/probe"); probe.open(QIODevice::WriteOnly)) {
            // Gives the write permission back so that the temporary folder can be removed.
            QFile::setPermissions(locked, QFile::permissions(locked) | QFileDevice::WriteOwner);
            QSKIP("this user writes into read-only folders");
        }
        openWindow({symbol("_start", 0x1000)});
        chosenPath = target;
        window->onExportSymbolsClicked();
        QTRY_COMPARE(replies.size(), 1);
        // Done before the checks that follow, because a failed one leaves the function and the
        // folder could then not be emptied.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!replies[0].value("success").toBool());
        const QString error = replies[0].value("error").toString();
        QVERIFY(!error.isEmpty());
        // The pane may get its text later than the reply is recorded, so this check waits.
        QTRY_VERIFY(application().contains(error));
        QVERIFY(application().contains("[ERR]"));
        QCOMPARE(testenv::readFile(target), QByteArray("old listing\n"));
        // The window itself says nothing.
        QVERIFY(!general().contains(error));
    }

    void aboutFromHelpMenu()
    {
        openWindow({});
        QString version;
        int duration = 0;
        int loops = 0;
        QList<double> keys;
        bool running = false;
        bool parented = false;
        // The dialog lives only while trigger() runs, so its values are copied out here and
        // compared afterwards.
        testenv::onNextDialog([&](QDialog *d) {
            auto *about = qobject_cast<AboutDialog *>(d);
            QVERIFY(about);
            parented = about->parentWidget() == window.get();
            version = about->findChild<QLabel *>("aboutVersion")->text();
            QPropertyAnimation *pulse = about->logoAnimation();
            duration = pulse->duration();
            loops = pulse->loopCount();
            // The start, the middle and the end of one pulse: equal values at both ends let the
            // loop start over without a jump.
            keys = {pulse->keyValueAt(0).toDouble(), pulse->keyValueAt(0.5).toDouble(),
                    pulse->keyValueAt(1).toDouble()};
            running = pulse->state() == QAbstractAnimation::Running;
            // Ends the dialog, without which trigger() would not return.
            about->findChild<QPushButton *>("aboutOk")->click();
        });
        window->findChild<QAction *>("actionHelpAbout")->trigger();
        QVERIFY(parented);
        QCOMPARE(version, QString("<h2>3.5.2</h2>"));
        QCOMPARE(duration, 4000);
        QCOMPARE(keys, QList<double>({1.0, 0.7, 1.0}));
        // For Qt a loop count of -1 means that the animation repeats until it is stopped.
        QCOMPARE(loops, -1);
        QVERIFY(running);
        // Built afresh each time: none is left behind.
        QVERIFY(!window->findChild<AboutDialog *>());
    }
};

QUORLIX_TEST_MAIN(TestExportAbout)
#include "tst_exportabout.moc"
