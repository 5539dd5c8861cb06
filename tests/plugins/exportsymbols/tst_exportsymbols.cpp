/*
 * Exercises the symbol export end to end against a real object file and checks both the reply and
 * the bytes written to disk. The one-time setup brings up the host and dispatcher, assembles a
 * small x86_64 object, patches one symbol name and keeps the analysed symbols for the later tests.
 * Each test sends "export.symbols" with its own Receiver, runs the event loop until the answer
 * arrives, then reads the target file back. Host, dispatcher, console and temporary folder are
 * shared by all tests, so a test that changes them has to leave them usable for the next.
 */
#include "binaryanalyzer.h"
#include "buschannels.h"
#include "logmanager.h"
#include "plugindeployment.h"
#include "plugindispatcher.h"
#include "testenv.h"
#include "zubridgeimpl.h"
#include "zuhost.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Symbols of every kind the analyser names, and one whose name the test
// rewrites in the object file to hold a tab and a line feed.
const char *objectSource = R"(
    .text
    .globl _start
_start:
    call helper
    ret
helper:
    ret
    .globl weird_tab_lf_
weird_tab_lf_:
    ret
    .data
    .globl counter
counter:
    .quad 0
)";

class Receiver : public QObject
{
    Q_OBJECT

public:
    // Kept in order of arrival, which need not be the order of sending when several exports are
    // open.
    QList<QVariantMap> replies;

public slots:
    // The tests pass this slot to the dispatcher by name, as the string "onExported", so a rename
    // has to be made in those strings too; the compiler will not notice a mismatch.
    void onExported(const QVariant &reply, const QVariant &) { replies.append(reply.toMap()); }
};

} // namespace

// The export plug-in as the main window reaches it: deployed from the
// bundle, loaded by the host for its tag, fed through the dispatcher.
class TestExportSymbols : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    zuhost *host = nullptr;
    PluginDispatcher *dispatcher = nullptr;
    // Has no parent, so cleanupTestCase deletes it; host and dispatcher are children of the test
    // object.
    QPlainTextEdit *console = nullptr;
    // Filled at the end of initTestCase and only read afterwards; its order is the row order the
    // listing is checked against.
    std::vector<SymbolDetails> symbols;

    // The list is taken as a QVariant rather than a typed vector so that refusedTargets can also
    // send a value of the wrong type.
    QVariantMap exportData(const QString &path, const QVariant &list) const
    {
        return {{"request", "request"}, {"baseName", "QUORLIX"}, {"filePath", path}, {"symbols", list}};
    }

    // Sends one export through the dispatcher and waits for its reply.
    QVariantMap exportTo(Receiver &receiver, const QString &path)
    {
        // Counted before sending, so a reply is noticed however early it arrives, and a receiver
        // that already holds replies still waits for a new one.
        const int before = int(receiver.replies.size());
        dispatcher->send("export.symbols", exportData(path, QVariant::fromValue(symbols)), &receiver, "onExported");
        // Runs the event loop for up to ten seconds. A timeout gives an empty map, which callers
        // must test for before reading fields.
        if (!QTest::qWaitFor([&] { return receiver.replies.size() > before; }, 10000))
            return {};
        return receiver.replies.last();
    }

private slots:
    void initTestCase()
    {
        // Qt derives per-application storage paths from these two names, so they are set before
        // the host is created.
        QCoreApplication::setOrganizationName("quorlix");
        QCoreApplication::setApplicationName("Core");
        BinaryAnalyzer::registerMetaTypes();
        QVERIFY(work.isValid());

        // Must name a folder that holds PlugIns and Resources; when unset, the paths below become
        // /PlugIns and /Resources.
        const QString bundle = qEnvironmentVariable("QUORLIX_BUNDLE_DIR");
        host = new zuhost(this);
        QVERIFY(PluginDeployment::deploy(bundle + "/PlugIns", bundle + "/Resources", host->pluginRoot()));
        QVERIFY(QFileInfo(host->pluginRoot() + "/core/com.quorlix.tools.exportsymbols.so").isFile());
        // The registries are loaded, the plug-ins scanned and the catalogue reconciled before the
        // tag is resolved below; keep this order.
        host->loadRegistries();
        host->scanPlugins();
        host->reconcileCatalogue();
        QCOMPARE(host->resolveService("export.symbols").id, QString("com.quorlix.tools.exportsymbols"));
        dispatcher = new PluginDispatcher(host, this);
        host->dispatcher = dispatcher;
        console = new QPlainTextEdit;
        // refusedTargets looks for the error text in this widget, so it has to be registered
        // before any export runs.
        LogManager::instance()->registerConsole(LogChannel::Application, console);

        const QString clang = QStandardPaths::findExecutable("clang");
        // A skip inside initTestCase skips all the test functions, including those that do not use
        // the object file.
        if (clang.isEmpty())
            QSKIP("clang is not installed here");
        testenv::writeFile(work.filePath("sym.s"), objectSource);
        QProcess cc;
        // The explicit target keeps the x86_64 source assembling on machines of another
        // architecture, and -c stops before linking, so no C library is needed.
        cc.start(clang, {"-c", "-target", "x86_64-linux-gnu", "-o", work.filePath("sym.o"), work.filePath("sym.s")});
        QVERIFY(cc.waitForFinished(30000));
        QVERIFY2(cc.exitCode() == 0, cc.readAllStandardError().constData());
        QByteArray object = testenv::readFile(work.filePath("sym.o"));
        // A single occurrence means the edit below can only hit the symbol's stored name and no
        // other part of the object.
        QCOMPARE(object.count("weird_tab_lf_"), 1);
        const qsizetype at = object.indexOf("weird_tab_lf_");
        // Offsets 5 and 9 are the first two underscores of weird_tab_lf_, giving weird, tab,
        // "tab", line feed, "lf_". Bytes are replaced and never inserted, because a change of
        // length would shift every later offset in the object file.
        object[at + 5] = '\t';
        object[at + 9] = '\n';
        testenv::writeFile(work.filePath("sym.o"), object);
        const BinaryFileDetails details = BinaryAnalyzer::analyze(work.filePath("sym.o"));
        QVERIFY(details.valid);
        symbols = details.symbols;
        // The source defines four names: _start, helper, weird_tab_lf_ and counter. The analyser
        // may report more, so this is a lower bound.
        QVERIFY(symbols.size() >= 4);
    }

    void cleanupTestCase()
    {
        // Still null when setup stopped before creating the host.
        if (host)
            host->sleepAll();
        delete console;
    }

    void listingOfRealObject()
    {
        Receiver receiver;
        const QString path = work.filePath("listing.txt");
        const QVariantMap reply = exportTo(receiver, path);
        QVERIFY2(!reply.isEmpty(), "no reply");
        // A reply without a "success" field counts as a success here; only an explicit false
        // fails.
        QCOMPARE(reply.value("success", true).toBool(), true);
        const QVariantMap payload = reply.value("payload").toMap();
        QCOMPARE(payload.value("path").toString(), path);
        QCOMPARE(payload.value("count").toULongLong(), qulonglong(symbols.size()));

        const QByteArray text = testenv::readFile(path);
        QVERIFY(text.endsWith('\n'));
        // The final line feed is cut first, otherwise split would add an empty last element and
        // the count of symbols plus two heading lines would be one too high.
        const QList<QByteArray> lines = text.chopped(1).split('\n');
        QCOMPARE(lines.size(), qsizetype(symbols.size()) + 2);
        QCOMPARE(lines.at(0), "QUORLIX symbol table: " + QByteArray::number(qulonglong(symbols.size())) + " symbols");
        QCOMPARE(lines.at(1), QByteArray("ADDRESS\tKIND\tBINDING\tSECTION\tENTRY\tNAME"));

        const QRegularExpression address("^0x[0-9a-f]{16}$");
        int entries = 0;
        // Row i of the list is line i + 2 of the file, so this also pins the order: the export
        // must neither sort nor drop symbols.
        for (size_t i = 0; i < symbols.size(); ++i) {
            const QList<QByteArray> fields = lines.at(qsizetype(i) + 2).split('\t');
            QCOMPARE(fields.size(), 6);
            QVERIFY2(address.match(QString::fromLatin1(fields.at(0))).hasMatch(), fields.at(0).constData());
            // Skips the 0x prefix and parses the remaining 16 digits as hexadecimal.
            QCOMPARE(fields.at(0).mid(2).toULongLong(nullptr, 16), symbols[i].address);
            QCOMPARE(fields.at(1), symbols[i].kind);
            QCOMPARE(fields.at(2), symbols[i].binding);
            QCOMPARE(fields.at(4), QByteArray(symbols[i].isEntry ? "*" : ""));
            // Adds 0 or 1 per symbol; the total must come to exactly one entry point.
            entries += symbols[i].isEntry;
            if (symbols[i].isEntry)
                QCOMPARE(fields.at(5), QByteArray("_start"));
            // Matched by prefix because the analysed name holds the raw tab and line feed. Written
            // unescaped, they would add a column and break the row in two.
            if (symbols[i].name.startsWith("weird"))
                QCOMPARE(fields.at(5), QByteArray("weird\\x09tab\\x0Alf_"));
            else
                QCOMPARE(fields.at(5), symbols[i].name);
        }
        QCOMPARE(entries, 1);
        // The leading tab and trailing line feed prove that the escaped name fills the whole last
        // column.
        QVERIFY(text.contains("\tweird\\x09tab\\x0Alf_\n"));
        // A finished export must leave no transaction open in the dispatcher.
        QCOMPARE(dispatcher->openCount(), 0);
    }

    // Names hold whatever bytes the file had; each stays one line of valid UTF-8.
    void escaping_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << QByteArray("main") << QByteArray("main");
        QTest::newRow("controls") << QByteArray("a\tb\nc\rd\x01\x7f", 9) << QByteArray("a\\x09b\\x0Ac\\x0Dd\\x01\\x7F");
        // The backslash itself is escaped, so a name that literally contains \x09 cannot be
        // confused with one that held a real tab.
        QTest::newRow("backslash") << QByteArray("x\\x09") << QByteArray("x\\x5Cx09");
        QTest::newRow("utf-8 kept") << QByteArray("caf\xc3\xa9_\xe2\x82\xac") << QByteArray("caf\xc3\xa9_\xe2\x82\xac");
        // FF never occurs in UTF-8, C3 lacks its continuation byte, and ED A0 80 encodes a
        // surrogate. Each bad byte is escaped on its own while the valid "(" and "b" pass through.
        QTest::newRow("not utf-8") << QByteArray("a\xff\xc3(b\xed\xa0\x80")
                                   << QByteArray("a\\xFF\\xC3(b\\xED\\xA0\\x80");
        // C2 85 is valid UTF-8 for U+0085, but that character is a line break to some readers, so
        // it is escaped all the same.
        QTest::newRow("C1 line break") << QByteArray("a\xc2\x85z") << QByteArray("a\\xC2\\x85z");
        // E2 82 are the first two bytes of the euro sign, whose last byte AC is missing.
        QTest::newRow("cut sequence") << QByteArray("z\xe2\x82") << QByteArray("z\\xE2\\x82");
        // The explicit length is needed, since the literal would otherwise end at the NUL.
        QTest::newRow("nul") << QByteArray("n\0m", 3) << QByteArray("n\\x00m");
    }
    void escaping()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, written);
        SymbolDetails symbol;
        symbol.name = name;
        // The same bytes go into section and name, so one row checks the escaping of both columns.
        symbol.section = name;
        symbol.kind = "Label";
        symbol.binding = "SYM Local";
        symbol.address = 0xABCDEF;
        Receiver receiver;
        const QString path = work.filePath("escaped.txt");
        dispatcher->send("export.symbols", exportData(path, QVariant::fromValue(std::vector<SymbolDetails>{symbol})),
                         &receiver, "onExported");
        QTRY_COMPARE_WITH_TIMEOUT(receiver.replies.size(), 1, 10000);
        const QList<QByteArray> lines = testenv::readFile(path).split('\n');
        QCOMPARE(lines.size(), 4); // header, columns, the symbol, the empty rest
        QCOMPARE(lines.at(0), QByteArray("QUORLIX symbol table: 1 symbol"));
        // The two tabs in a row enclose the empty ENTRY column; the address is padded with zeros
        // to 16 digits.
        QCOMPARE(lines.at(2), "0x0000000000abcdef\tLabel\tSYM Local\t" + written + "\t\t" + written);
        // Decoding replaces invalid bytes with U+FFFD, so only valid UTF-8 survives the round trip
        // unchanged.
        QVERIFY(QString::fromUtf8(lines.at(2)).toUtf8() == lines.at(2));
    }

    void twoExportsTwoFiles()
    {
        Receiver receiver;
        const QString first = work.filePath("one.txt"), second = work.filePath("two.txt");
        dispatcher->send("export.symbols", exportData(first, QVariant::fromValue(symbols)), &receiver, "onExported");
        // Sent without waiting for the first reply, so both exports are under way together.
        dispatcher->send("export.symbols", exportData(second, QVariant::fromValue(symbols)), &receiver, "onExported");
        QTRY_COMPARE_WITH_TIMEOUT(receiver.replies.size(), 2, 10000);
        QStringList paths{receiver.replies.at(0).value("payload").toMap().value("path").toString(),
                          receiver.replies.at(1).value("payload").toMap().value("path").toString()};
        // The replies may arrive in either order; sorted, one.txt comes before two.txt.
        paths.sort();
        QCOMPARE(paths, QStringList({first, second}));
        QVERIFY(receiver.replies.at(0).value("origin").toString() != receiver.replies.at(1).value("origin").toString());
        QCOMPARE(testenv::readFile(first), testenv::readFile(second));
        // Rules out two empty files passing the comparison above.
        QVERIFY(testenv::readFile(first).size() > 100);
    }

    // A target the plug-in cannot or must not write: a failure reply with
    // the reason, the same reason on the Application console, the old file kept.
    void refusedTargets_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("oldFile");
        QTest::addColumn<bool>("wrongType");
        QTest::addColumn<QString>("reason");
        const QString old = work.filePath("old/listing.txt");
        QTest::newRow("relative path") << "listing.txt" << QString() << false << "non absolu";
        QTest::newRow("missing folder") << work.filePath("nowhere/listing.txt") << QString() << false << "introuvable";
        QTest::newRow("a folder") << work.filePath("old") << QString() << false << "est un dossier";
        // /proc takes no new files, even from root; /proc/version is an old file there.
        QTest::newRow("unwritable system folder") << "/proc/version"
                                                  << "/proc/version" << false << "Impossible d'écrire";
        QTest::newRow("read-only folder") << work.filePath("locked/listing.txt") << work.filePath("locked/listing.txt")
                                          << false << "Impossible d'écrire";
        QTest::newRow("symbols of another type") << old << old << true << "autre type";
    }
    void refusedTargets()
    {
        QFETCH(QString, path);
        QFETCH(QString, oldFile);
        QFETCH(bool, wrongType);
        QFETCH(QString, reason);
        // Rewritten for every row: it provides the folder for the "a folder" row, the old file for
        // the wrong type row and the single entry expected at the end.
        testenv::writeFile(work.filePath("old/listing.txt"), "previous export\n");
        if (QTest::currentDataTag() == QByteArray("read-only folder")) {
            if (::geteuid() == 0)
                QSKIP("running as root, which writes into a read-only folder anyway");
            // The old file has to be in place before the folder loses its write permission.
            testenv::writeFile(path, "previous export\n");
            QVERIFY(
                QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const QByteArray before = oldFile.isEmpty() ? QByteArray() : testenv::readFile(oldFile);
        // Otherwise an error logged by an earlier row could satisfy the console checks.
        console->clear();

        // Created before sending, so that no posted message is missed.
        QSignalSpy posted(host->bridge, &zubridgeimpl::dataPosted);
        Receiver receiver;
        const QVariant list = wrongType ? QVariant(QVariantList{1, 2}) : QVariant::fromValue(symbols);
        dispatcher->send("export.symbols", exportData(path, list), &receiver, "onExported");
        // The transaction must still be open when send returns, because its id is read here to
        // pick out the matching message below.
        QVERIFY(dispatcher->openCount() == 1);
        const QString transaction = dispatcher->openTransactionIds().value(0);
        QVariantMap failure;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Other messages pass through the same signal, so a match needs both the finished
                // channel and this transaction's uuid.
                for (const QList<QVariant> &args : std::as_const(posted)) {
                    const QVariantMap m = args.at(1).toMap();
                    if (args.at(0).toString() == BusChannel::requestFinished && m.value("uuid") == transaction)
                        failure = m;
                }
                return !failure.isEmpty();
            },
            10000));
        QCOMPARE(failure.value("success").toBool(), false);
        QVERIFY2(failure.value("error").toString().contains(reason), qPrintable(failure.value("error").toString()));
        QTRY_COMPARE(dispatcher->openCount(), 0);
        // The requester hears of the failure, with its reason.
        QCOMPARE(receiver.replies.size(), 1);
        QCOMPARE(receiver.replies.first().value("success").toBool(), false);
        QCOMPARE(receiver.replies.first().value("error"), failure.value("error"));
        // The console may show the message as it is or with its HTML special characters escaped;
        // either form counts.
        QVERIFY2(console->toPlainText().contains(failure.value("error").toString().toHtmlEscaped()) ||
                     console->toPlainText().contains(failure.value("error").toString()),
                 qPrintable(console->toPlainText()));
        QVERIFY(console->toPlainText().contains("[ERR]"));
        if (!oldFile.isEmpty())
            QCOMPARE(testenv::readFile(oldFile), before);
        // Checked against the working directory, where the relative path row would have left its
        // file.
        QVERIFY(!QFileInfo::exists("listing.txt"));
        // Also catches a temporary file left behind by a failed export.
        QCOMPARE(QDir(work.filePath("old")).entryList(QDir::Files), QStringList{"listing.txt"});
        // Gives the folder its write permission back so the temporary directory can be removed;
        // for rows that never created it, the call merely returns false.
        QFile::setPermissions(work.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QUORLIX_TEST_MAIN(TestExportSymbols)
#include "tst_exportsymbols.moc"
