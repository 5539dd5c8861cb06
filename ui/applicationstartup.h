#pragma once

#include <QString>
#include <QVariant>

class QTranslator;

// The pieces of the start-up sequence that can be checked on their own:
// the single-instance probe, the interface language, the fonts and where
// the file analyser's warnings go.
class ApplicationStartup
{
public:
    // The organisation's key, then on Unix "_" and the user id: one instance
    // per user, whatever another user of the machine runs.
    static QString singleInstanceKeyFor(uint userId);
    // The key of the user running this process.
    static const QString singleInstanceKey;

    // True only when a live process holds the segment of that key. A segment
    // left behind by a crashed instance is removed on the way.
    static bool anotherInstanceRunning(const QString &key);

    // A language code as it may appear in a catalogue file name: two or three
    // letters, optionally "_" or "-" and a region (two letters or three digits).
    static bool isLanguageCode(const QString &text);

    // The interface language: the stored value when it is a language code,
    // otherwise the system locale's name.
    static QString chooseLanguage(const QVariant &stored, const QString &systemLocaleName);

    // Loads ":/i18n/i18n/quorlix_" + language, then with its first two
    // letters. Returns the file that loaded, empty when none did.
    static QString loadApplicationCatalogue(QTranslator &translator, const QString &language);

    // Loads "qt_" + language from the toolkit's translations folder.
    static bool loadToolkitCatalogue(QTranslator &translator, const QString &language);

    struct Families
    {
        QString ui;
        QString mono;
    };

    // Registers Inter Regular, Bold, Light and JetBrains Mono Regular from
    // the folder (the resources by default) and returns the two families,
    // with fallbacks for a font that did not register.
    static Families registerFonts(const QString &folder = QStringLiteral(":/fonts/fonts/"));

    // Sends the file analyser's warnings to the general console as WRN lines.
    static void routeAnalyzerWarnings();

    // StyleManager with both families, then the application font: the
    // interface family at 12 px.
    static void applyFonts(const Families &families);
};
