#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// The settings record of one project, copied by value between the project,
// the configuration dialog, the build and the run.
struct ProjectConfig
{
    QString name;
    QString description;
    QString path;

    QString arch;
    QString cpu;
    QString format;
    QString abi;
    QString type;

    QString assembler;
    QString customPath;
    QString syntax;
    QString entryPoint;
    bool autoDetect = true;
    bool trampoline = true;
    bool strictABI = false;
    QString linkerEngine;
    bool exportGlobal = false;
    QString linkerPath;
    QString asmFlags;
    QString linkFlags;
    QStringList libraries;

    qint32 runnerMode = 0;
    qint32 watchdogMs = 4500; // never saved
    QString customRunnerPath;
    QString customRunnerArgs;
    bool useSandbox = false;
    bool reservedFlag = false; // never saved nor read
};

Q_DECLARE_METATYPE(ProjectConfig)
