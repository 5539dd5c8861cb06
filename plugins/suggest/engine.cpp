/*
 * Turns a completion job into a word list: the architecture string is read from the nested job
 * map, mapped to a family, and that family's words are returned.
 */
#include "engine.h"

#include "asmvocabulary.h"

engine::engine() : PluginEngine(quorlixPluginIdentity())
{
    aboutFields = {QStringLiteral("Suggest"), QStringLiteral("AArch64, ARM32/Thumb, x86_64, RISC-V"),
                   QStringLiteral("Mots de complétion")};
}

bool engine::wakeup(zubridge *bus)
{
    return PluginEngine::wakeup(bus);
}

QVariant engine::runScript(const QVariant &data)
{
    // A missing level converts to an empty map or string, so familyOf() can be handed an empty
    // name.
    const QString arch = data.toMap().value(QStringLiteral("data")).toMap().value(QStringLiteral("arch")).toString();
    return AsmVocabulary::completionWords(AsmVocabulary::familyOf(arch));
}
