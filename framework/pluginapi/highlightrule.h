#pragma once

#include <QList>
#include <QMetaType>
#include <QRegularExpression>

// One highlighting rule as the highlighting plug-in supplies it: text that
// matches the pattern takes the numbered token format. Shared with the
// plug-in, which builds against this header only: lists cross the boundary
// as "QList<HighlightRule>" values, matched by these meta-type names.
struct HighlightRule
{
    QRegularExpression pattern;
    qint32 format = 0;
};

Q_DECLARE_METATYPE(HighlightRule)

inline void registerHighlightRuleTypes()
{
    qRegisterMetaType<HighlightRule>("HighlightRule");
    qRegisterMetaType<QList<HighlightRule>>("QList<HighlightRule>");
}
