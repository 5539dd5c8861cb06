#pragma once

#include <QMetaType>

// Console pane a line goes to.
enum class LogChannel : int
{
    Compile = 0,
    Application = 1,
    General = 2,
    Issues = 3
};

// Kind of a console line; a value outside 0..6 is written as INF.
enum class LogLevel : int
{
    OK = 0,
    ERR = 1,
    WRN = 2,
    RUN = 3,
    INF = 4,
    DBG = 5,
    PLG = 6
};

Q_DECLARE_METATYPE(LogChannel)
Q_DECLARE_METATYPE(LogLevel)
