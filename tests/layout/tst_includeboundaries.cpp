/*
 * Reads the include lines of a source tree as text and reports those that cross a boundary between
 * its parts. SourceTree indexes the files, lists the includes below a folder and maps an include
 * back to the files it may mean; the violation functions turn this into "file: name" strings, so
 * an empty list means the rule holds. Three tests apply the rules to the project's own sources.
 * The last one plants single includes in a temporary tree to show that the rules report what they
 * should and nothing else.
 */
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

struct Include
{
    QString file; // relative to the tree
    QString name; // as written
    // Decides whether resolve() looks in the includer's own folder first.
    bool quoted = false;
};

// The C++ sources of a tree, without build folders (a CMakeCache.txt), or
// hidden and "_" folders.
class SourceTree
{
public:
    explicit SourceTree(const QString &root) : root(QDir(root).absolutePath())
    {
        // The parameter hides the member here. scan() needs the absolute path in the member,
        // because it cuts that many characters off each path it stores.
        scan(this->root);
        for (const QString &file : std::as_const(files))
            byName.insert(QFileInfo(file).fileName(), file);
    }

    QList<Include> includesUnder(const QString &folder) const
    {
        // The match starts at the beginning of a line, so an include behind // is not seen, while
        // blanks around the # are accepted. Group 1 is the opening quote or bracket and group 2
        // the name. Nothing is preprocessed, so an include inside an inactive #if counts as well.
        static const QRegularExpression line(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"),
                                             QRegularExpression::MultilineOption);
        QList<Include> out;
        for (const QString &file : files) {
            // The slash keeps a sibling folder whose name merely begins the same way out of the
            // result.
            if (!file.startsWith(folder + QLatin1Char('/')))
                continue;
            QFile f(root + QLatin1Char('/') + file);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (auto it = line.globalMatch(text); it.hasNext();) {
                const auto match = it.next();
                out.append({file, match.captured(2).trimmed(), match.captured(1) == QLatin1String("\"")});
            }
        }
        return out;
    }

    // The tree's files an include may name: next to the includer first (for
    // quoted names), else every file whose path ends with the name.
    QStringList resolve(const Include &include) const
    {
        if (include.quoted) {
            // From plugins/alpha/engine.cpp, "../../core/safefile.h" is cleaned to
            // core/safefile.h, the form in which the files are stored.
            const QString beside = QDir::cleanPath(QFileInfo(include.file).path() + QLatin1Char('/') + include.name);
            if (files.contains(beside))
                return {beside};
        }
        const QString name = QDir::cleanPath(include.name);
        QStringList out;
        // The index narrows the search to files with the same bare name, and the whole written
        // path must then match from a folder boundary on. So files/sharedfile.h finds
        // core/files/sharedfile.h, but would not find it in a folder called myfiles.
        for (const QString &file : byName.values(QFileInfo(name).fileName()))
            if (file == name || file.endsWith(QLatin1Char('/') + name))
                out.append(file);
        return out;
    }

private:
    void scan(const QString &dir)
    {
        // This holds for the root as well: a root with a CMake cache gives an empty tree.
        if (QFileInfo::exists(dir + QStringLiteral("/CMakeCache.txt")))
            return;
        const QDir d(dir);
        for (const QFileInfo &info : d.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
            // Following links could lead in a circle or list one file under two paths.
            if (info.isSymLink())
                continue;
            if (info.isDir()) {
                if (!info.fileName().startsWith(QLatin1Char('.')) && !info.fileName().startsWith(QLatin1Char('_')))
                    scan(info.filePath());
                continue;
            }
            static const QStringList suffixes = {"h", "hpp", "cpp", "c", "cc", "mm"};
            if (suffixes.contains(info.suffix()))
                files.insert(info.filePath().mid(root.size() + 1));
        }
    }

    QString root;
    QSet<QString> files;
    // Maps a bare file name to its relative paths. Files in different folders may share a name, so
    // one key can hold several.
    QMultiHash<QString, QString> byName;
};

// "plugins/disasm/sub/x.cpp" -> "plugins/disasm/"
QString pluginFolder(const QString &file)
{
    const QStringList parts = file.split(QLatin1Char('/'));
    return parts.size() > 2 ? parts.mid(0, 2).join(QLatin1Char('/')) + QLatin1Char('/') : QString();
}

// A plug-in sees its own folder, the interface folder, the SDK, the shared
// assembly vocabulary and the shared files library; system, Qt and
// third-party headers are not in the tree and pass.
QStringList pluginViolations(const SourceTree &tree)
{
    QStringList out;
    for (const Include &include : tree.includesUnder(QStringLiteral("plugins"))) {
        const QStringList found = tree.resolve(include);
        if (found.isEmpty())
            continue;
        const QStringList allowed = {pluginFolder(include.file), QStringLiteral("framework/pluginapi/"),
                                     QStringLiteral("plugins/sdk/"), QStringLiteral("plugins/asmvocabulary/"),
                                     QStringLiteral("core/files/")};
        // One permitted candidate is enough. If a name fits several files, the include is reported
        // only when none of them lies in an allowed folder.
        const bool ok = std::any_of(found.cbegin(), found.cend(), [&](const QString &file) {
            return std::any_of(allowed.cbegin(), allowed.cend(),
                               [&](const QString &folder) { return file.startsWith(folder); });
        });
        if (!ok)
            out.append(include.file + QStringLiteral(": ") + include.name);
    }
    return out;
}

bool isWidgetHeader(const QString &name, const QSet<QString> &widgetHeaders)
{
    // Covers the whole-module header and any <QtWidgets/...> path, whether or not the class is in
    // the given set.
    if (name == QLatin1String("QtWidgets") || name.startsWith(QLatin1String("QtWidgets/")))
        return true;
    const QString base = QFileInfo(name).fileName();
    // Headers generated from forms use widget classes but are not among Qt's own headers, so they
    // are recognised by their prefix.
    return base.startsWith(QLatin1String("ui_")) || widgetHeaders.contains(base);
}

// Outside views/, the analyser and the run control are plain logic.
QStringList widgetViolations(const SourceTree &tree, const QSet<QString> &widgetHeaders)
{
    QStringList out;
    for (const QString &folder : {QStringLiteral("introspection"), QStringLiteral("execution")}) {
        for (const Include &include : tree.includesUnder(folder)) {
            // A folder named exactly "views" at any depth exempts the file; a source called
            // views.cpp would not be exempt.
            if (include.file.split(QLatin1Char('/')).contains(QLatin1String("views")))
                continue;
            if (isWidgetHeader(include.name, widgetHeaders))
                out.append(include.file + QStringLiteral(": ") + include.name);
        }
    }
    return out;
}

QSet<QString> qtWidgetHeaders()
{
    QSet<QString> out;
    const QDir dir(QStringLiteral(QUORLIX_QTWIDGETS_DIR));
    // The folder holds both spellings, such as QWidget and qwidget.h, so either form is
    // recognised. If the folder does not exist the set is empty, which the caller has to check.
    for (const QString &name : dir.entryList(QDir::Files))
        out.insert(name);
    return out;
}

void writeFile(const QString &path, const QByteArray &text)
{
    // A failing QVERIFY leaves only this helper, so the calling test is marked as failed but runs
    // on.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// The include lines keep plug-ins on their interface and the logic
// libraries free of widgets.
class TestIncludeBoundaries : public QObject
{
    Q_OBJECT

private slots:
    void pluginsIncludeOnlyTheirInterface()
    {
        const SourceTree tree(QStringLiteral(QUORLIX_SOURCE_DIR));
        const QStringList found = pluginViolations(tree);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void logicOutsideViewsIncludesNoWidget()
    {
        const QSet<QString> widgets = qtWidgetHeaders();
        // With an empty set of headers most widget includes would go unnoticed and the test would
        // pass without checking much.
        QVERIFY2(widgets.contains(QStringLiteral("QWidget")), QUORLIX_QTWIDGETS_DIR);
        const SourceTree tree(QStringLiteral(QUORLIX_SOURCE_DIR));
        const QStringList found = widgetViolations(tree, widgets);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The analyser calls the format readers; the readers see only what they
    // share, so the two do not depend on each other.
    void formatReadersDoNotIncludeTheAnalyser()
    {
        const SourceTree tree(QStringLiteral(QUORLIX_SOURCE_DIR));
        const QStringList readers = {"introspection/elfreader.cpp", "introspection/machoreader.cpp",
                                     "introspection/pereader.cpp", "introspection/formatreaders.h",
                                     "introspection/formatreaders.cpp"};
        QStringList found;
        int seen = 0;
        for (const Include &include : tree.includesUnder(QStringLiteral("introspection"))) {
            if (!readers.contains(include.file))
                continue;
            // Counts the includes found in the readers. If these files were moved or renamed,
            // found would stay empty and the test would pass, so the count must not be zero.
            ++seen;
            if (tree.resolve(include).contains(QStringLiteral("introspection/binaryanalyzer.h")))
                found.append(include.file + QStringLiteral(": ") + include.name);
        }
        QVERIFY2(seen > 0, "the readers were not found");
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The checks themselves, on a small tree with one include each.
    void plantedIncludes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("violation");
        QTest::newRow("own folder") << "plugins/alpha/engine.cpp" << QByteArray("#include \"rules.h\"") << false;
        // rules.h is not beside part.cpp, so it is found through the index, in the plug-in's
        // folder one level up.
        QTest::newRow("own sub-folder") << "plugins/alpha/sub/part.cpp" << QByteArray("#include \"rules.h\"") << false;
        QTest::newRow("interface") << "plugins/alpha/engine.cpp" << QByteArray("#include \"zubridge.h\"") << false;
        QTest::newRow("sdk") << "plugins/alpha/engine.cpp" << QByteArray("#  include <pluginengine.h>") << false;
        QTest::newRow("vocabulary") << "plugins/alpha/engine.cpp" << QByteArray("#include \"asmvocabulary.h\"")
                                    << false;
        QTest::newRow("Qt") << "plugins/alpha/engine.cpp" << QByteArray("#include <QString>") << false;
        // No such file exists in the planted tree, so it resolves to nothing, and the widget rule
        // does not look at plug-ins.
        QTest::newRow("generated form") << "plugins/alpha/engine.cpp" << QByteArray("#include \"ui_alpha.h\"") << false;
        QTest::newRow("shared files") << "plugins/alpha/engine.cpp" << QByteArray("#include \"sharedfile.h\"") << false;
        QTest::newRow("shared files by path")
            << "plugins/alpha/engine.cpp" << QByteArray("#include \"../../core/files/sharedfile.h\"") << false;
        QTest::newRow("core") << "plugins/alpha/engine.cpp" << QByteArray("#include \"safefile.h\"") << true;
        QTest::newRow("core by path") << "plugins/alpha/engine.cpp" << QByteArray("#include \"../../core/safefile.h\"")
                                      << true;
        QTest::newRow("core in angles") << "plugins/alpha/engine.cpp" << QByteArray("#include <safefile.h>") << true;
        QTest::newRow("another plug-in") << "plugins/alpha/engine.cpp" << QByteArray("#include \"beta.h\"") << true;
        // The SDK is itself a folder under plugins/, so the plug-in rule binds it too.
        QTest::newRow("SDK into the host") << "plugins/sdk/tool.cpp" << QByteArray("#include \"safefile.h\"") << true;
        QTest::newRow("analyser, QWidget") << "introspection/reader.cpp" << QByteArray("#include <QWidget>") << true;
        QTest::newRow("run control, module path")
            << "execution/runner/run.cpp" << QByteArray("#include <QtWidgets/QLabel>") << true;
        QTest::newRow("analyser, whole module")
            << "introspection/reader.h" << QByteArray("#include <QtWidgets>") << true;
        QTest::newRow("analyser, form") << "introspection/reader.cpp" << QByteArray("#include \"ui_reader.h\"") << true;
        QTest::newRow("analyser, Qt Core")
            << "introspection/reader.cpp" << QByteArray("#include <QByteArray>") << false;
        QTest::newRow("view, QWidget") << "execution/views/panel.cpp" << QByteArray("#include <QWidget>") << false;
        QTest::newRow("commented out") << "plugins/alpha/engine.cpp" << QByteArray("// #include \"safefile.h\"")
                                       << false;
    }
    void plantedIncludes()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, line);
        QFETCH(bool, violation);
        QTemporaryDir root;
        for (const char *path : {"core/safefile.h", "core/files/sharedfile.h", "framework/pluginapi/zubridge.h",
                                 "plugins/sdk/pluginengine.h", "plugins/asmvocabulary/asmvocabulary.h",
                                 "plugins/alpha/rules.h", "plugins/beta/beta.h"})
            writeFile(root.filePath(path), "#pragma once\n");
        // The leading comment puts the include on the second line, where it is found only if the
        // pattern matches at the start of each line.
        writeFile(root.filePath(file), "// a planted include\n" + line + "\n");

        const SourceTree tree(root.path());
        // A fixed set keeps these rows independent of the installed Qt headers.
        const QSet<QString> widgets = {QStringLiteral("QWidget"), QStringLiteral("QLabel"),
                                       QStringLiteral("qwidget.h")};
        // Both rules run on each row, so a planted include must be reported by exactly one of
        // them, and a permitted one by neither.
        const QStringList found = pluginViolations(tree) + widgetViolations(tree, widgets);
        QCOMPARE(found.size(), violation ? 1 : 0);
        if (violation)
            QVERIFY(found.first().startsWith(file + ": "));
    }
};

QUORLIX_TEST_MAIN_APP(TestIncludeBoundaries, QCoreApplication)
#include "tst_includeboundaries.moc"
