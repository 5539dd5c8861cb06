#pragma once

#include <QMetaType>
#include <QString>

// The host's catalogue record of one plug-in file. Copied freely.
struct PluginEntry
{
    QString id;
    QString tag;
    QString name;
    QString type; // "native", "python", "lua" or empty
    QString version;
    QString path;
    QString fileName; // script entries only
    QString loaderId; // script entries only: the native module that runs the script
    bool isActive = false;
    bool is_custom = false;
    QString family; // the folder it was scanned from: "core", "extra" or "custom"
    bool tree_menu = false;
    bool main_menu = false;
    bool toolbar = false;
    bool build_toolbar = false;
    QString dock_target;
    QString icon;
};

Q_DECLARE_METATYPE(PluginEntry)
