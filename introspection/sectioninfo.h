#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

// One section of an analysed file with its bytes. After an analysis they
// are a view of the file (see BinaryFileDetails::backing).
struct SectionInfo
{
    QString name;
    quint64 fileOffset = 0;
    quint64 size = 0; // number of bytes in `bytes`
    quint64 address = 0;
    QByteArray bytes;
};

Q_DECLARE_METATYPE(SectionInfo)
