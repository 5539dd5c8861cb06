#pragma once

#include "logtypes.h"

#include <QList>
#include <QString>

#include <utility>

// Console lines kept back while a process is being started, so that writing
// them overlaps the process instead of delaying it. Written in the order
// they were added, by write() or at the latest when the object goes.
class HeldLog
{
public:
    explicit HeldLog(LogChannel channel);
    ~HeldLog();
    HeldLog(const HeldLog &) = delete;
    HeldLog &operator=(const HeldLog &) = delete;

    void add(LogLevel level, const QString &message);
    // Writes what is held; a line logged directly afterwards follows it.
    void write();

private:
    LogChannel channel;
    QList<std::pair<LogLevel, QString>> lines;
};
