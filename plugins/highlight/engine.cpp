/*
 * Reads the architecture text from a job, maps it to an assembly family and returns that family's
 * highlighting rules wrapped in a QVariant.
 */
#include "engine.h"

#include "asmvocabulary.h"
#include "highlightrules.h"

engine::engine() : PluginEngine(quorlixPluginIdentity())
{
    aboutFields = {QStringLiteral("Highlight"), QStringLiteral("AArch64, ARM32/Thumb, x86_64, RISC-V"),
                   QStringLiteral("Règles de coloration syntaxique")};
    registerHighlightRuleTypes();
}

bool engine::wakeup(zubridge *bus)
{
    return PluginEngine::wakeup(bus);
}

QVariant engine::getPatterns(const QVariant &data)
{
    // A missing level in the nested maps reads as an empty map, so familyOf then receives an empty
    // string.
    const QString arch = data.toMap().value(QStringLiteral("data")).toMap().value(QStringLiteral("arch")).toString();
    return QVariant::fromValue(highlightRulesFor(AsmVocabulary::familyOf(arch)));
}
