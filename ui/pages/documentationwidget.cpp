#include "documentationwidget.h"

DocumentationWidget::DocumentationWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DocumentationWidget"));
}
