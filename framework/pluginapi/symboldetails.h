#pragma once

#include <QByteArray>
#include <QMetaType>

// One symbol of an analysed file. The reader stores the raw name;
// BinaryAnalyzer::analyze replaces it with the display name.
struct SymbolDetails
{
    QByteArray name;
    quint64 address = 0;
    quint8 type = 0; // Mach-O n_type; 0 for the other formats
    QByteArray binding;
    QByteArray kind;
    QByteArray section;
    bool isEntry = false;
    bool hidden = false; // undefined Mach-O symbol: views do not tag addresses with it
};

Q_DECLARE_METATYPE(SymbolDetails)
