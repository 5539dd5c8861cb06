#pragma once

#include <QObject>

// Translation context of the texts the application's own styled dialogs
// carry (save prompt, new-file dialog). Never instantiated.
class DialogManager : public QObject
{
    Q_OBJECT
};
