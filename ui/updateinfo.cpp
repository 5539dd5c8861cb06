#include "updateinfo.h"

updateInfo::updateInfo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("updateInfo"));
    hide();
}
