#pragma once

#include <QWidget>

class Ui_updateInfo;

// The floating notice that offers a restart once plug-in updates are
// downloaded: a frameless tool window that slides up over the bottom right
// corner of its parent.
class updateInfo : public QWidget
{
    Q_OBJECT

public:
    explicit updateInfo(QWidget *parent = nullptr);
    ~updateInfo() override;

    // Places, shows and slides in the notice; a notice without a parent stays hidden.
    void showNotification();

signals:
    void restartRequested();

private:
    Ui_updateInfo *ui = nullptr;
};
