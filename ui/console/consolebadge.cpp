/*
 * Keeps each count inside the tab's own text, so the old badge must be stripped before a new one
 * is written.
 */
#include "consolebadge.h"

#include <QTabWidget>

QString ConsoleBadge::baseText(const QString &tabText)
{
    const int cut = tabText.indexOf(QLatin1String(" ["));
    return cut < 0 ? tabText : tabText.left(cut);
}

void ConsoleBadge::set(QTabWidget *tabs, int index, int count)
{
    if (!tabs || index < 0 || index >= tabs->count())
        return;
    const QString current = tabs->tabText(index);
    const QString base = baseText(current);
    // "Compilation [5]" with a count of 7 becomes "Compilation [7]", and with 0 "Compilation".
    // Without baseText the badges would pile up.
    const QString text = count >= 1 ? QStringLiteral("%1 [%2]").arg(base).arg(count) : base;
    // An unchanged text would still lay the tab bar out again.
    if (text != current)
        tabs->setTabText(index, text);
}

int ConsoleBadge::failedBuildCount(const QString &compileText)
{
    const int n = compileText.count(QLatin1String("[WRN]"), Qt::CaseInsensitive) +
                  compileText.count(QLatin1String("[ERR]"), Qt::CaseInsensitive);
    return n > 0 ? n : 1;
}
