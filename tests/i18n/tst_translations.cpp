/*
 * Checks the French, English, Spanish and German interface texts at two levels: the catalogues by
 * themselves, and the dialog, log line and main window that show them. The helpers parse a
 * catalogue's .ts source into messages and load its compiled form into a QTranslator, so a test
 * can walk the source messages and ask the compiled catalogue for each. Context and source text
 * together form the key of a lookup, and an empty answer means there is no translation. Tests that
 * go through widgets or program code install the translator in the application first, because the
 * texts are fetched there.
 */
#include "applicationstartup.h"
#include "logmanager.h"
#include "mainwindow.h"
#include "projectconfig.h"
#include "projectconfigdialog.h"
#include "projectfile.h"
#include "targetvocabulary.h"
#include "testenv.h"
#include "zuhost.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Context and source are what the tests hand to the compiled catalogue. The translation kept here
// is used by everyEnglishTextHasFrench; the other tests take theirs from the translator.
struct Message
{
    QString context;
    QString source;
    QString translation; // empty while unfinished
};

// Every message of a catalogue source, whatever its state.
QList<Message> readMessages(const QString &path, QString *error)
{
    // On a parse error the messages read so far are still returned, so callers have to look at the
    // error and not at the list. The error is written on failure alone and must be empty when
    // passed in.
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    // Kept across loop turns: a .ts file names the context once, ahead of its messages, and the
    // name holds until the next one.
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            messages.append({context, xml.readElementText(), QString()});
        else if (xml.name() == QLatin1String("translation") && !messages.isEmpty()) {
            // The attribute has to be fetched before readElementText(), which moves the reader on
            // to the end tag. The text is read even for an unfinished entry, but its translation
            // stays empty.
            const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            const QString text = xml.readElementText();
            if (!unfinished)
                messages.last().translation = text;
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// A language's compiled catalogue and the messages of its source file; the
// error is empty when both load.
QString loadCatalogue(const QString &language, QTranslator &translator, QList<Message> &messages)
{
    // Returning here leaves the messages as the caller passed them, so the error must be checked
    // before the list is used.
    if (!translator.load(QStringLiteral(":/i18n/i18n/quorlix_") + language))
        return QStringLiteral("no compiled catalogue for ") + language;
    QString error;
    messages = readMessages(QStringLiteral(I18N_SOURCE_DIR "/quorlix_") + language + QStringLiteral(".ts"), &error);
    return error;
}

// Sorted, with repeats kept: a translation may change the order of its placeholders but not drop
// or double one. "%1 -> %2" and "%2 (%1)" both give %1, %2, while "%1 %1" does not.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("%[1-9]"));
    QStringList found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

// The contexts the code asks for at run time: classes with Q_OBJECT or
// Q_DECLARE_TR_FUNCTIONS, and the literal contexts given to translate().
QSet<QString> contextsTheCodeUses(const QString &sourceRoot)
{
    // The optional word in front of the name allows for an export macro, and the part after the
    // colon for base classes. Q_OBJECT must come right after the opening brace, so class
    // DialogManager : public QObject { Q_OBJECT yields DialogManager.
    static const QRegularExpression objectClass(
        QStringLiteral("(?:class|struct)\\s+(?:\\w+\\s+)?(\\w+)\\s*(?::[^{;]*)?\\{\\s*Q_OBJECT\\b"));
    static const QRegularExpression declared(QStringLiteral("Q_DECLARE_TR_FUNCTIONS\\(\\s*(\\w+)\\s*\\)"));
    // Matches calls whose first argument is a string literal; a context passed in a variable
    // leaves nothing to read from the text.
    static const QRegularExpression literal(QStringLiteral("(?:translate|QT_TRANSLATE_NOOP)\\(\\s*\"([^\"]+)\""));
    // QObject::tr() looks its texts up under QObject. That class is Qt's own and is defined in
    // none of the folders scanned, so its name is put in by hand.
    QSet<QString> contexts{QStringLiteral("QObject")};
    // A folder missing from this list is not searched, and messages whose context occurs just
    // there would fail everyContextIsLookedUp. A new source folder has to be added here.
    for (const char *folder :
         {"app", "core", "framework", "workspace", "editor", "build", "execution", "introspection", "ui", "plugins"}) {
        QDirIterator it(sourceRoot + QLatin1Char('/') + QLatin1String(folder), {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            // Each pattern keeps the context in its first group, and so must any pattern added to
            // this list.
            for (const QRegularExpression *re : {&objectClass, &declared, &literal})
                for (auto m = re->globalMatch(text); m.hasNext();)
                    contexts.insert(m.next().captured(1));
        }
    }
    return contexts;
}

} // namespace

class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void catalogueLoads_data()
    {
        // Also feeds shortcutsStayPortable, so a language added here is covered by both tests.
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
        QTest::newRow("es") << "es";
        QTest::newRow("de") << "de";
    }
    void catalogueLoads()
    {
        QFETCH(QString, language);
        QTranslator translator;
        QVERIFY2(translator.load(QStringLiteral(":/i18n/i18n/quorlix_") + language), qPrintable(language));
        // load() falls back on shortened file names, so its success does not prove which catalogue
        // was found. The language stored in the compiled file does.
        QCOMPARE(translator.language(), language);
    }

    void knownMessages_data()
    {
        // Context and source must match the catalogue letter for letter. A source text reworded in
        // one place is a different key, finds nothing and comes back empty.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        // The missing accents belong to the key; putting them in here alone would make the lookup
        // fail.
        const QString running = QStringLiteral("QUORLIX est deja en cours d'execution.");
        // The blanks on both sides of the line break are part of the key as well, and the
        // translations below keep them.
        const QString closeOther =
            QStringLiteral("Veuillez fermer l'autre instance \n avant d'en lancer une nouvelle.");
        QTest::newRow("en second instance") << "en"
                                            << "QObject" << running << "QUORLIX is already running.";
        QTest::newRow("es second instance") << "es"
                                            << "QObject" << running << "QUORLIX ya se está ejecutando.";
        QTest::newRow("de second instance") << "de"
                                            << "QObject" << running << "QUORLIX wird bereits ausgeführt.";
        QTest::newRow("en line break kept")
            << "en"
            << "QObject" << closeOther << "Please close the other instance \n before starting a new one.";
        QTest::newRow("de line break kept")
            << "de"
            << "QObject" << closeOther << "Bitte schließen Sie die andere Instanz, \n bevor Sie eine neue starten.";
        QTest::newRow("en discard") << "en"
                                    << "DialogManager"
                                    << "Ignorer"
                                    << "Discard";
        QTest::newRow("es discard") << "es"
                                    << "DialogManager"
                                    << "Ignorer"
                                    << "Descartar";
        QTest::newRow("de discard") << "de"
                                    << "DialogManager"
                                    << "Ignorer"
                                    << "Verwerfen";
        QTest::newRow("en placeholders") << "en"
                                         << "TreeController"
                                         << "Élément renommé : %1 -> %2"
                                         << "Item renamed: %1 -> %2";
        QTest::newRow("de placeholders") << "de"
                                         << "TreeController"
                                         << "Format %1 détecté. %2 symboles trouvés."
                                         << "Format %1 erkannt. %2 Symbole gefunden.";
        // The blank in front is part of the text: " MÉMO" has to become " NOTA" with its blank.
        QTest::newRow("es leading blank") << "es"
                                          << "EditorController"
                                          << " MÉMO"
                                          << " NOTA";
        // French needs a catalogue too, because some source texts are in English. For the first
        // two architectures it turns "32-bit" into "32 bits", and storedTextsStayUnchanged leaves
        // out these same two rows.
        QTest::newRow("fr architecture row 0") << "fr"
                                               << "ProjectConfigDialog"
                                               << "ARMv7-M (32-bit)"
                                               << "ARMv7-M (32 bits)";
        QTest::newRow("fr architecture row 1") << "fr"
                                               << "ProjectConfigDialog"
                                               << "ARMv8-M (32-bit Secure Embedded)"
                                               << "ARMv8-M (32 bits Secure Embedded)";
        QTest::newRow("de project type") << "de"
                                         << "ProjectConfigDialog"
                                         << "Static Library"
                                         << "Statische Bibliothek";
        QTest::newRow("es runner mode") << "es"
                                        << "ProjectConfigDialog"
                                        << "Auto (Natif)"
                                        << "Auto (Nativo)";
        const QString interrupted = QStringLiteral("Analyse du fichier interrompue : %1");
        QTest::newRow("en analysis interrupted") << "en"
                                                 << "BinaryAnalyzer" << interrupted << "File analysis interrupted: %1";
        QTest::newRow("de analysis interrupted")
            << "de"
            << "BinaryAnalyzer" << interrupted << "Analyse der Datei abgebrochen: %1";
        QTest::newRow("es too large") << "es"
                                      << "BinaryAnalyzer"
                                      << "Fichier trop volumineux pour l'analyse (plus de %1 Mo) : %2"
                                      << "Archivo demasiado grande para analizarlo (más de %1 MB): %2";
        QTest::newRow("en corrupted project") << "en"
                                              << "ProjectController"
                                              << "Projet corrompu (IDs techniques projectId ou storeId manquants)."
                                              << "Corrupted project (technical IDs projectId or storeId missing).";
        // The console tabs and the section list of the Assembly dock.
        const QStringList consoleTexts{"Application", "Output", "Compilation", "General", "Segments"};
        // Both lists run parallel to the source list and are read with the same index, so they
        // need its length and its order: entry 1 pairs Output with Salida and Ausgabe.
        const QStringList spanish{"Aplicación", "Salida", "Compilación", "General", "Segmentos"};
        const QStringList german{"Anwendung", "Ausgabe", "Kompilierung", "Allgemein", "Segmente"};
        for (int i = 0; i < consoleTexts.size(); ++i) {
            QTest::addRow("es %s", qPrintable(consoleTexts.at(i)))
                << "es"
                << "MainWindow" << consoleTexts.at(i) << spanish.at(i);
            QTest::addRow("de %s", qPrintable(consoleTexts.at(i)))
                << "de"
                << "MainWindow" << consoleTexts.at(i) << german.at(i);
        }
    }
    void knownMessages()
    {
        QFETCH(QString, language);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/i18n/i18n/quorlix_") + language));
        // translate() takes UTF-8, which is what lets accented source texts such as "Élément
        // renommé" be found.
        QCOMPARE(translator.translate(context.toUtf8(), source.toUtf8()), expected);
    }

    // Projects store these texts as shown and the build compares them, so
    // a translation may only repeat them.
    void storedTextsStayUnchanged_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QStringList texts =
            TargetVocabulary::architectures() + TargetVocabulary::assemblers() + TargetVocabulary::linkerEngines();
        // A text found in two of the lists would otherwise give two rows with the same name.
        texts.removeDuplicates();
        for (const char *language : {"en", "es", "de"}) {
            for (const QString &text : texts)
                QTest::addRow("%s %s", language, qPrintable(text)) << QString::fromLatin1(language) << text;
        }
        const QStringList french = TargetVocabulary::frenchArchitectures();
        // Starts at 2 because the French catalogue does change rows 0 and 1, the two architectures
        // whose French texts knownMessages expects.
        for (int row = 2; row < french.size(); ++row)
            QTest::addRow("fr %s", qPrintable(french.at(row))) << "fr" << french.at(row);
    }
    void storedTextsStayUnchanged()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/i18n/i18n/quorlix_") + language));
        const QString translated = translator.translate("ProjectConfigDialog", text.toUtf8());
        // An empty answer means the source text is shown, so French may have no entry for these
        // texts. In the other languages a missing entry fails as well, since empty is not the
        // text.
        if (language == QLatin1String("fr"))
            QVERIFY2(translated.isEmpty() || translated == text, qPrintable(translated));
        else
            QCOMPARE(translated, text);
    }

    void frenchArchitecturesMatchTheCatalogue()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/i18n/i18n/quorlix_fr")));
        const QStringList source = TargetVocabulary::architectures();
        const QStringList french = TargetVocabulary::frenchArchitectures();
        // Both lists describe the same architectures row by row, so an entry added to one must go
        // into the other at the same place.
        for (int row = 0; row < source.size(); ++row) {
            // Done by hand as tr() would do it: the translation if there is one, the source text
            // if not.
            QString shown = translator.translate("ProjectConfigDialog", source.at(row).toUtf8());
            if (shown.isEmpty())
                shown = source.at(row);
            QCOMPARE(shown, french.at(row));
            // The build and the CPU list recognise the French texts by these.
            QCOMPARE(TargetVocabulary::cpuModelsFor(shown), TargetVocabulary::cpuModelsFor(source.at(row)));
        }
    }

    // Uses the list without French, which has to be complete for the dialog in English, Spanish
    // and German.
    void dialogCatalogueComplete_data() { everyMessageKeepsItsShape_data(); }
    void dialogCatalogueComplete()
    {
        QFETCH(QString, language);
        QTranslator translator;
        QList<Message> messages;
        const QString error = loadCatalogue(language, translator, messages);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Counts what was really checked. If the context were renamed in the catalogue, the loop
        // would skip every message and the test would pass without looking at any.
        int count = 0;
        for (const Message &m : messages) {
            if (m.context != QLatin1String("ProjectConfigDialog"))
                continue;
            ++count;
            QVERIFY2(!translator.translate("ProjectConfigDialog", m.source.toUtf8()).isEmpty(), qPrintable(m.source));
        }
        QVERIFY(count > 0);
        // The loop above sees just the entries that are in the .ts file. Taking these labels from
        // the vocabulary also catches one that was never entered there.
        for (const TargetVocabulary::IdRow &row : TargetVocabulary::projectTypes() + TargetVocabulary::abis())
            QVERIFY2(!translator.translate("ProjectConfigDialog", row.label).isEmpty(), row.label);
    }

    void dialogUnderFrenchTranslator()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/i18n/i18n/quorlix_fr")));
        // The dialog is built between installing and removing the translator, so its texts come
        // from the French catalogue although the checks run without it.
        QCoreApplication::installTranslator(&translator);
        ProjectConfigDialog dialog;
        QCoreApplication::removeTranslator(&translator);
        auto *arch = dialog.findChild<QComboBox *>(QStringLiteral("cmbTargetArch"));
        auto *cpu = dialog.findChild<QComboBox *>(QStringLiteral("cmbCpuModel"));
        // findChild() goes by object name and type and gives null for no match, so renaming one of
        // these boxes ends the test here and not in a crash further down.
        QVERIFY(arch && cpu);
        QCOMPARE(arch->currentText(), QString("ARMv7-M (32 bits)"));
        QCOMPARE(arch->itemText(1), QString("ARMv8-M (32 bits Secure Embedded)"));
        // The configuration holds the text as shown, in French, not the English source text. That
        // is why the build has to recognise both.
        QCOMPARE(dialog.getConfig().arch, QString("ARMv7-M (32 bits)"));
        QStringList models;
        for (int i = 0; i < cpu->count(); ++i)
            models << cpu->itemText(i);
        // The box was filled while the French text was selected; its models must be those found
        // under the English name.
        QCOMPARE(models, TargetVocabulary::cpuModelsFor(QStringLiteral("ARMv7-M (32-bit)")));
        QCOMPARE(cpu->currentText(), QString("Cortex-M0"));
    }

    // A context nobody looks up leaves its texts in French whatever the
    // language: the catalogue must file each text where the code asks.
    void everyContextIsLookedUp()
    {
        const QSet<QString> used = contextsTheCodeUses(QStringLiteral(QUORLIX_SOURCE_DIR));
        QString error;
        // The English file stands in for the others here: the contexts checked are those it lists.
        const QList<Message> messages = readMessages(QStringLiteral(I18N_SOURCE_DIR "/quorlix_en.ts"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // An empty list would let the loop below pass without checking anything.
        QVERIFY(!messages.isEmpty());
        for (const Message &m : messages)
            QVERIFY2(used.contains(m.context), qPrintable(m.context + QStringLiteral(": ") + m.source));
    }

    // The project file's own error lines, through the code that writes them.
    void projectFileErrorsAreTranslated_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en") << "en"
                            << "Unable to read .quorlix_project";
        QTest::newRow("es") << "es"
                            << "No se puede leer .quorlix_project";
        QTest::newRow("de") << "de"
                            << ".quorlix_project kann nicht gelesen werden";
    }
    void projectFileErrorsAreTranslated()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/i18n/i18n/quorlix_") + language));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QPlainTextEdit general;
        // The error goes to the log and is not returned, so a text widget is registered for the
        // General channel to catch it. The translator must be in place before load() writes the
        // line.
        LogManager::instance()->registerConsole(LogChannel::General, &general);
        // A new temporary folder is empty, so there is no project file to read and load() has to
        // fail.
        QTemporaryDir folder;
        ProjectConfig cfg;
        QString projectId, storeId;
        const bool loaded = ProjectFile::load(folder.path(), cfg, projectId, storeId);
        // Removed ahead of the first check, since a failing QVERIFY leaves the function at once.
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(!loaded);
        // Looks for the message inside the console text, so anything else logged around it does
        // not matter.
        QVERIFY2(general.toPlainText().contains(expected), qPrintable(general.toPlainText()));
    }

    // A translation that drops or invents a %n makes arg() fill the wrong
    // slot; the outer blanks and line breaks are part of the layout.
    void everyMessageKeepsItsShape_data()
    {
        // French is left out because its catalogue need not translate every text.
        // dialogCatalogueComplete runs on these rows too.
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("es") << "es";
        QTest::newRow("de") << "de";
    }
    void everyMessageKeepsItsShape()
    {
        QFETCH(QString, language);
        QTranslator translator;
        QList<Message> messages;
        const QString error = loadCatalogue(language, translator, messages);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!messages.isEmpty());

        // Untranslated messages are skipped below, so a catalogue without any translation would
        // pass if this were not counted.
        int translated = 0;
        for (const Message &m : messages) {
            const QString text = translator.translate(m.context.toUtf8(), m.source.toUtf8());
            if (text.isEmpty())
                continue; // not translated yet: the French text shows
            ++translated;
            const QString where = m.context + QStringLiteral(": ") + m.source;
            // For "Élément renommé : %1 -> %2" and "Item renamed: %1 -> %2" both sides give %1,
            // %2. The words around them and their order are free.
            QVERIFY2(placeholders(text) == placeholders(m.source), qPrintable(where + QStringLiteral(" -> ") + text));
            // Compares the number of line breaks, not where they are, as the words between them
            // differ in length from language to language.
            QVERIFY2(text.count(QLatin1Char('\n')) == m.source.count(QLatin1Char('\n')), qPrintable(where));
            // Only the presence of a blank at each end is compared, not how many there are.
            QVERIFY2(text.startsWith(QLatin1Char(' ')) == m.source.startsWith(QLatin1Char(' ')), qPrintable(where));
            QVERIFY2(text.endsWith(QLatin1Char(' ')) == m.source.endsWith(QLatin1Char(' ')), qPrintable(where));
        }
        QVERIFY(translated > 0);
    }

    // A source text the English catalogue repeats is written in English, or
    // in no language (names, shortcuts): without a French translation the
    // French interface shows it in English.
    void everyEnglishTextHasFrench()
    {
        QTranslator french;
        QVERIFY(french.load(QStringLiteral(":/i18n/i18n/quorlix_fr")));
        QString error;
        const QList<Message> messages = readMessages(QStringLiteral(I18N_SOURCE_DIR "/quorlix_en.ts"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        int english = 0;
        QStringList missing;
        for (const Message &m : messages) {
            // The translation comes from the .ts file, where an unfinished entry reads as empty.
            // Such an entry does not equal its source and so does not pass for an English text.
            if (m.translation != m.source)
                continue;
            ++english;
            // The French entry may well repeat the source, as for a name; it just has to exist.
            if (french.translate(m.context.toUtf8(), m.source.toUtf8()).isEmpty())
                missing << m.context + QStringLiteral(": ") + m.source;
        }
        QVERIFY(english > 0);
        // The gaps are gathered first and reported together, so one run lists them all.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }

    // The window parses its shortcut texts as key sequences. A modifier
    // spelt in the interface language ("Maj") makes an unknown key wherever
    // Qt's own catalogue is missing; that catalogue is what shows "Maj".
    void shortcutsStayPortable_data() { catalogueLoads_data(); }
    void shortcutsStayPortable()
    {
        QFETCH(QString, language);
        QTranslator translator;
        QList<Message> messages;
        const QString error = loadCatalogue(language, translator, messages);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Picks out the shortcut texts by their beginning: "Ctrl+Shift+S" matches, a menu text
        // such as "Compiler" does not.
        static const QRegularExpression shortcut(QStringLiteral("^(Ctrl|Shift|Alt|Meta)\\+"));
        int shortcuts = 0;
        for (const Message &m : messages) {
            if (!shortcut.match(m.source).hasMatch())
                continue;
            ++shortcuts;
            const QString text = translator.translate(m.context.toUtf8(), m.source.toUtf8());
            // With no translation the source text itself is used, and that needs no comparison.
            if (text.isEmpty())
                continue;
            // Compares the keys and not the spelling. PortableText fixes the English modifier
            // names, so the result does not depend on whether Qt's own catalogue is installed.
            QCOMPARE(QKeySequence::fromString(text, QKeySequence::PortableText),
                     QKeySequence::fromString(m.source, QKeySequence::PortableText));
        }
        // Fails if the pattern no longer fits a single source text, a case in which nothing would
        // have been compared.
        QVERIFY(shortcuts > 0);
    }

    // The window as a French user meets it: the catalogues the start-up
    // picks for the system locale, Qt's own among them.
    void windowUnderFrenchLocale()
    {
        // The first argument is an invalid QVariant, which leaves the system locale's name, such
        // as fr_FR, to decide.
        const QString language = ApplicationStartup::chooseLanguage(QVariant(), QLocale::system().name());
        if (!language.startsWith(QLatin1String("fr")))
            QSKIP("needs a French system locale; CTest runs this suite with LC_ALL=fr_FR.UTF-8");
        QTranslator application;
        QVERIFY(!ApplicationStartup::loadApplicationCatalogue(application, language).isEmpty());
        QCoreApplication::installTranslator(&application);
        // Both translators are declared before the window and so outlive it; their destructors
        // take them out of the application again at the end of the test.
        QTranslator toolkit;
        // Qt's own catalogue may not be installed on the machine. The result is kept because the
        // check for "Maj" further down makes sense only with it.
        const bool toolkitLoaded = ApplicationStartup::loadToolkitCatalogue(toolkit, language);
        if (toolkitLoaded)
            QCoreApplication::installTranslator(&toolkit);
        // The window gets a pointer to the host, so the host is declared first and destroyed last.
        zuhost host;
        MainWindow window(nullptr, &host);
        // The window is not complete when its constructor returns. Menus, tool bar and tabs are
        // looked up after this wait.
        QVERIFY(waitUntilAssembled(window));

        QCOMPARE(window.windowTitle(), QString("QUORLIX - Environnement de développement en assembleur AArch64"));
        QStringList menus;
        for (QAction *menu : window.menuBar()->actions())
            menus << menu->text();
        QCOMPARE(menus, QStringList({"Fichier", "Compiler", "Affichage", "Aide"}));

        auto *newProject = window.findChild<QAction *>("actionFileNewProject");
        auto *saveAll = window.findChild<QAction *>("actionFileSaveAll");
        // The names given to findChild() are object names, which are not translated; they have to
        // match the code that creates the widgets.
        QVERIFY(newProject && saveAll);
        QCOMPARE(newProject->text(), QString("Nouveau projet…"));
        QCOMPARE(saveAll->text(), QString("Tout enregistrer"));
        // Checked as keys first, which holds in any language; the text "Ctrl+Maj+S" is a matter of
        // Qt's catalogue and is checked separately.
        QCOMPARE(saveAll->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        if (toolkitLoaded)
            QCOMPARE(saveAll->shortcut().toString(QKeySequence::NativeText), QString("Ctrl+Maj+S"));

        auto *side = window.findChild<QToolBar *>("mainToolBar");
        QVERIFY(side);
        // The tool bar also holds separators and may hold actions without a text. These are passed
        // over, so the list compares the named pages and their order.
        QStringList pages;
        for (QAction *action : side->actions())
            if (!action->isSeparator() && !action->text().isEmpty())
                pages << action->text();
        QCOMPARE(pages, QStringList({"Accueil", "Projet", "Aide", "Paramètres"}));

        auto *consoles = window.findChild<QTabWidget *>("consoleTab");
        QVERIFY(consoles);
        QStringList tabs;
        for (int i = 0; i < consoles->count(); ++i)
            tabs << consoles->tabText(i);
        // The order counts as well as the texts. Two of the tabs, Output and General, have English
        // source texts, so they show French here just because the French catalogue translates
        // them.
        QCOMPARE(tabs, QStringList({"Système", "Application", "Sortie", "Compilation", "Général"}));
        QCOMPARE(window.findChild<QDockWidget *>("dockStore")->windowTitle(), QString("Explorateur"));

        auto *start = window.findChild<QLabel *>("lblStart");
        auto *open = window.findChild<QAbstractButton *>("btnOpenProject");
        auto *clear = window.findChild<QAbstractButton *>("btnClearProject");
        auto *noRecent = window.findChild<QLabel *>("noRecentLabel");
        QVERIFY(start && open && clear && noRecent);
        QCOMPARE(start->text(), QString("Démarrer"));
        // The blank at the start is part of the button's text.
        QCOMPARE(open->text(), QString(" Ouvrir un projet…"));
        QCOMPARE(clear->text(), QString("Effacer les récents"));
        // Compares the beginning alone, so the label may go on after this sentence.
        QVERIFY2(noRecent->text().startsWith("Vous n'avez aucun projet récent."), qPrintable(noRecent->text()));
    }
};

QUORLIX_TEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
