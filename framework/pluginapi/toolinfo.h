#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One entry of the toolchain list the toolchain plug-in answers with. The
// plug-in builds these records itself, so field order and types are part of
// its contract; keep this header free of anything but the record.
struct toolInfo
{
    QString name;
    QString directory;
    QString executable;
    QString libraryPath;
    QString reservedText1;
    bool available = false;
    QString reservedText2;
    QString reservedText3;
};

Q_DECLARE_METATYPE(toolInfo)
