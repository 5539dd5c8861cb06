/*
 * Stateless rules that turn plain values into what the window shows; the language functions share
 * one list, so index and code convert both ways.
 */
#include "windowdecisions.h"

#include "projectconfig.h"

namespace WindowDecisions {

Light abiLight(const ProjectConfig &cfg, int status)
{
    // With both options on, status 1 gives neither ok nor neutral. Status 0 sets ok even when the
    // light is neutral.
    return {status == 0, !cfg.strictABI || !cfg.trampoline || status == 2};
}

bool isAddressCell(const QString &text, quint64 address)
{
    // 0x401000 becomes "0x0000000000401000"; the digits are lower case and the comparison is
    // case-sensitive.
    const QString wanted = QStringLiteral("0x%1").arg(address, 16, 16, QLatin1Char('0'));
    return text == wanted || (text.startsWith(wanted + QLatin1String(" [")) && text.endsWith(QLatin1Char(']')));
}

QStringList languageCodes()
{
    return {QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("de")};
}

int languageIndex(const QString &code)
{
    return int(languageCodes().indexOf(code));
}

QString languageCode(int index)
{
    const QStringList codes = languageCodes();
    return index >= 0 && index < codes.size() ? codes.at(index) : QString();
}

QString exportBaseName(const QString &windowTitle)
{
    if (!windowTitle.contains(QLatin1Char('-')))
        return QStringLiteral("QUORLIX");
    // Only the text before the first hyphen counts: "demo - x" gives "demo".
    return windowTitle.split(QLatin1Char('-')).first().trimmed();
}

} // namespace WindowDecisions
