#pragma once

#include "dockheaderaction.h"

#include <QColor>
#include <QList>

class QDockWidget;
class QWidget;

// The docks' header, status strip and the ABI and STACK lights. They use
// nothing of the window's state.
namespace DockChrome {

void setupDockHeader(QDockWidget *dock, const QColor &tint, const QList<DockHeaderAction> &actions);
QWidget *createAbiStatusWidget(QWidget *parent);
void setDockAbiStatus(QWidget *widget, bool ok, bool neutral);
void setDockStackStatus(QWidget *widget, bool ok, bool neutral);
void setupDockStatusBar(QDockWidget *dock, bool visible, QWidget *leadingWidget);

} // namespace DockChrome
