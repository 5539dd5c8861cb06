#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QIcon;
class QLabel;
class QVBoxLayout;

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

// The column layout of the styled dialogs, with their margins and spacing.
QVBoxLayout *buildStyledColumn(QDialog &dialog, int spacing = 6);

// Adds OK and Cancel, without icons, that accept and reject the dialog.
QDialogButtonBox *addStyledOkCancel(QDialog &dialog, QVBoxLayout *layout);
