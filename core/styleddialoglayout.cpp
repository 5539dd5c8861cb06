/*
 * Builds the widgets the styled dialogs have in common: a column with fixed margins, an OK/Cancel
 * box, and an icon-and-message row above a given button box. The two larger builders work on the
 * dialog passed in and leave running it to the caller. The widgets are children of that dialog, so
 * the returned pointers are valid only while it lives.
 */
#include "styleddialoglayout.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char *const messageTemplate = "<div>  <p style='font-size: 12px; opacity: 0.8; margin: 0;'>%1</p></div>";

} // namespace

QVBoxLayout *buildStyledColumn(QDialog &dialog, int spacing)
{
    // Passing the dialog to the constructor installs the layout, so this must be called once per
    // dialog, before it has another layout.
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(5, 4, 5, 8);
    layout->setSpacing(spacing);
    return layout;
}

QDialogButtonBox *addStyledOkCancel(QDialog &dialog, QVBoxLayout *layout)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // A null icon removes the one the platform style may put on standard buttons.
    for (QAbstractButton *button : buttons->buttons())
        button->setIcon(QIcon());
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

StyledDialogParts buildStyledDialogLayout(QDialog &dialog, int spacing, const QString &message, const QIcon &icon,
                                          QDialogButtonBox *buttons)
{
    QVBoxLayout *layout = buildStyledColumn(dialog, spacing);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);

    auto *iconLabel = new QLabel(&dialog);
    iconLabel->setObjectName("dialogIcon");
    // The size policy below is fixed, so the message label takes all extra width.
    iconLabel->setPixmap(icon.pixmap(42, 42, QIcon::Normal));
    iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(iconLabel, 0, Qt::AlignVCenter);

    auto *messageLabel = new QLabel(&dialog);
    messageLabel->setObjectName("dialogMessage");
    messageLabel->setTextFormat(Qt::RichText);
    messageLabel->setWordWrap(true);
    messageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // The message is inserted as it is, markup included; only the template is read as Latin-1, so
    // accented text in the message is kept.
    messageLabel->setText(QString::fromLatin1(messageTemplate).arg(message));
    row->addWidget(messageLabel, 1);
    layout->addLayout(row);

    // Only buttons already in the box are reached; one added later would keep its icon.
    for (QAbstractButton *button : buttons->buttons())
        button->setIcon(QIcon());
    layout->addWidget(buttons);
    return {iconLabel, messageLabel};
}
