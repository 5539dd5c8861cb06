/*
 * Writes the symbol table carried by a request to a text file. The job unpacks the nested map,
 * checks the type of the symbol list, lets SymbolListing build and save the bytes, then returns
 * the path and count. Run through PluginEngine::runJob, a returned map is posted as the reply; on
 * failure the job posts its own reply and returns a null value.
 */
#include "engine.h"

#include "buschannels.h"
#include "pluginmessage.h"
#include "symbollisting.h"

engine::engine() : PluginEngine(quorlixPluginIdentity())
{
    aboutFields = {QStringLiteral("Symbol Export"), QStringLiteral("Listing texte"),
                   QStringLiteral("Export de la table des symboles")};
    qRegisterMetaType<SymbolDetails>("SymbolDetails");
    qRegisterMetaType<std::vector<SymbolDetails>>("std::vector<SymbolDetails>");
}

bool engine::wakeup(zubridge *bus)
{
    return PluginEngine::wakeup(bus);
}

QVariant engine::request(const QVariant &data)
{
    const QVariantMap job = data.toMap();
    const QString uuid = job.value(MessageKey::uuid).toString();
    const QVariantMap request = job.value(QStringLiteral("data")).toMap();
    const QVariant symbols = request.value(QStringLiteral("symbols"));
    // The type is compared first because value() on an unrelated type yields an empty vector,
    // which would be written as a valid listing of 0 symbols.
    if (symbols.metaType() != QMetaType::fromType<std::vector<SymbolDetails>>()) {
        fail(uuid, QStringLiteral("Export des symboles : liste de symboles absente ou d'un autre type (%1).")
                       .arg(QString::fromLatin1(symbols.metaType().name())));
        return {};
    }
    const auto list = symbols.value<std::vector<SymbolDetails>>();
    const QString path = request.value(QStringLiteral("filePath")).toString();
    const QString error =
        SymbolListing::write(path, SymbolListing::listing(request.value(QStringLiteral("baseName")).toString(), list));
    if (!error.isEmpty()) {
        fail(uuid, error);
        return {};
    }
    return QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("count"), qulonglong(list.size())}};
}

void engine::fail(const QString &uuid, const QString &error)
{
    if (!bridge)
        return;
    bridge->request(QString(BusChannel::consoleError),
                    QVariantMap{{MessageKey::uuid, uuid}, {MessageKey::consoleText, error}});
    // The null value request returns after this makes runJob stop before its own jobFinished, so
    // the uuid gets one answer.
    bridge->request(QString(BusChannel::jobFinished), QVariantMap{{MessageKey::uuid, uuid},
                                                                  {MessageKey::success, false},
                                                                  {MessageKey::error, error},
                                                                  {MessageKey::payload, QVariant()}});
}
