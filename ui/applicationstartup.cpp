/*
 * Gathers start-up steps as static functions that a caller combines. The string from
 * chooseLanguage has the form the two catalogue loaders append to their file names, and the
 * Families from registerFonts is what applyFonts expects, so fonts must be registered before they
 * are applied. The loaders only fill the translator they are given; installing it is left to the
 * caller.
 */
#include "applicationstartup.h"

#include "binaryanalyzer.h"
#include "logmanager.h"
#include "stylemanager.h"

#include <QApplication>
#include <QDebug>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSharedMemory>
#include <QTranslator>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

QString ApplicationStartup::singleInstanceKeyFor(uint userId)
{
    const QString key = QStringLiteral("quorlix_SingleInstance_Key");
#ifdef Q_OS_UNIX
    return key + QLatin1Char('_') + QString::number(userId);
#else
    Q_UNUSED(userId)
    return key;
#endif
}

#ifdef Q_OS_UNIX
// Computed during static initialisation, before main() runs, so static objects in other source
// files cannot count on it being set yet.
const QString ApplicationStartup::singleInstanceKey = ApplicationStartup::singleInstanceKeyFor(uint(::getuid()));
#else
const QString ApplicationStartup::singleInstanceKey = ApplicationStartup::singleInstanceKeyFor(0);
#endif

bool ApplicationStartup::anotherInstanceRunning(const QString &key)
{
    QSharedMemory probe(key);
    // A failed first attach, normally because no segment has this key, counts as no other
    // instance.
    if (!probe.attach(QSharedMemory::ReadWrite))
        return false;
    // System V segments outlive a crashed holder. Detaching removes the
    // segment when nobody else is attached, so a second attach succeeds only
    // while a live instance holds it.
    probe.detach();
    if (!probe.attach(QSharedMemory::ReadWrite))
        return false;
    // The probe lets go at once, so checking never leaves this process attached to the segment.
    probe.detach();
    return true;
}

bool ApplicationStartup::isLanguageCode(const QString &text)
{
    // Anchored at both ends, so "fr", "pt_BR" and "es-419" match while "C" and "fr_FR.UTF-8" do
    // not. Being static, the pattern is built once.
    static const QRegularExpression code(QStringLiteral("^[A-Za-z]{2,3}([_-]([A-Za-z]{2}|[0-9]{3}))?$"));
    return code.match(text).hasMatch();
}

QString ApplicationStartup::chooseLanguage(const QVariant &stored, const QString &systemLocaleName)
{
    // The value becomes part of a file name.
    if (stored.isValid() && !stored.isNull()) {
        const QString value = stored.toString();
        if (isLanguageCode(value))
            return value;
        // A refused value is only logged, then the function falls through to the system locale.
        qWarning().noquote() << QStringLiteral("[Startup] Langue refusée :") << value;
    }
    return systemLocaleName;
}

QString ApplicationStartup::loadApplicationCatalogue(QTranslator &translator, const QString &language)
{
    const QString base = QStringLiteral(":/i18n/i18n/quorlix_");
    // For "pt-BR" the first try asks for quorlix_pt-BR and the second for quorlix_pt. The second
    // runs only when the first fails, so a regional catalogue wins over the general one.
    if (translator.load(base + language) || translator.load(base + language.left(2)))
        return translator.filePath();
    return QString();
}

bool ApplicationStartup::loadToolkitCatalogue(QTranslator &translator, const QString &language)
{
    return translator.load(QStringLiteral("qt_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

ApplicationStartup::Families ApplicationStartup::registerFonts(const QString &folder)
{
    QString dir = folder;
    if (!dir.endsWith('/'))
        dir += '/';
    // addApplicationFont returns -1 on failure. Only the ids of the two Regular files are kept,
    // because the family names are read from those.
    const int interRegular = QFontDatabase::addApplicationFont(dir + QStringLiteral("Inter-Regular.ttf"));
    QFontDatabase::addApplicationFont(dir + QStringLiteral("Inter-Bold.ttf"));
    QFontDatabase::addApplicationFont(dir + QStringLiteral("Inter-Light.ttf"));
    const int mono = QFontDatabase::addApplicationFont(dir + QStringLiteral("JetBrainsMono-Regular.ttf"));

    // The mono name stays as the fallback when its file does not register; the interface name is
    // replaced in both branches further down.
    Families families{QStringLiteral("Inter"), QStringLiteral("JetBrains Mono")};
    const QStringList monoFamilies = mono >= 0 ? QFontDatabase::applicationFontFamilies(mono) : QStringList();
    if (!monoFamilies.isEmpty())
        families.mono = monoFamilies.first();
    else
        qDebug() << "Erreur: JetBrains Mono introuvable dans les ressources.";

    const QStringList uiFamilies =
        interRegular >= 0 ? QFontDatabase::applicationFontFamilies(interRegular) : QStringList();
    if (!uiFamilies.isEmpty()) {
        families.ui = uiFamilies.first();
    } else {
        qDebug() << "Erreur: Inter introuvable, utilisation de la font système.";
        families.ui = QStringLiteral(".AppleSystemUIFont");
    }
    return families;
}

void ApplicationStartup::applyFonts(const Families &families)
{
    StyleManager::init(families.ui, families.mono);
    QFont font(families.ui);
    font.setPixelSize(12);
    QApplication::setFont(font);
    qDebug().noquote() << "StyleManager initialisé avec UI:" << families.ui << "et Mono:" << families.mono;
}

void ApplicationStartup::routeAnalyzerWarnings()
{
    // The lambda captures nothing, so it can outlive this call; it looks the log manager up at
    // each warning.
    BinaryAnalyzer::setWarningSink(
        [](const QString &text) { LogManager::instance()->log(LogChannel::General, LogLevel::WRN, text); });
}
