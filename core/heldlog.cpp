/*
 * Gathers lines in memory and passes them to LogManager in one call.
 */
#include "heldlog.h"

#include "logmanager.h"

HeldLog::HeldLog(LogChannel channel) : channel(channel) {}

HeldLog::~HeldLog()
{
    write();
}

void HeldLog::add(LogLevel level, const QString &message)
{
    lines.append({level, message});
}

void HeldLog::write()
{
    // Empties the member first, so a repeated write() or the destructor hands over an empty list,
    // which log() ignores.
    const QList<std::pair<LogLevel, QString>> held = std::exchange(lines, {});
    LogManager::instance()->log(channel, held);
}
