#pragma once

#include <QWidget>

// The floating notice that offers a restart once plug-in updates are
// downloaded. Hidden until the start-up checks show it.
class updateInfo : public QWidget
{
    Q_OBJECT

public:
    explicit updateInfo(QWidget *parent = nullptr);

signals:
    void restartRequested();
};
