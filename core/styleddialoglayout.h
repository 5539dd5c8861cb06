#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QIcon;
class QLabel;

struct StyledDialogParts
{
    QLabel *iconLabel;
    QLabel *messageLabel;
};

// The layout the styled dialogs share: an icon and a rich-text message in a
// row above the button box, whose buttons lose their icons. `buttons` must
// already hold its buttons.
StyledDialogParts buildStyledDialogLayout(QDialog &dialog, int spacing, const QString &message, const QIcon &icon,
                                          QDialogButtonBox *buttons);
