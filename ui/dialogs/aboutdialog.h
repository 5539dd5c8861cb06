#pragma once

#include <QDialog>

class QPropertyAnimation;

// The About box: the pulsing logo, the version and OK. Built afresh for
// each showing; the animation runs until the dialog closes.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent);

    QPropertyAnimation *logoAnimation() const { return pulse; }

private:
    QPropertyAnimation *pulse = nullptr;
};
