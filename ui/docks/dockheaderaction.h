#pragma once

#include <QString>

#include <functional>

// One button of a dock header.
struct DockHeaderAction
{
    QString iconPath;
    QString toolTip;
    std::function<void()> callback;
};
