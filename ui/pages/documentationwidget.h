#pragma once

#include <QWidget>

// The help page of the main window; its documentation browser is added in place.
class DocumentationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentationWidget(QWidget *parent = nullptr);
};
