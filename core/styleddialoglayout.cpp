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

StyledDialogParts buildStyledDialogLayout(QDialog &dialog, int spacing, const QString &message, const QIcon &icon,
                                          QDialogButtonBox *buttons)
{
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(5, 4, 5, 8);
    layout->setSpacing(spacing);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);

    auto *iconLabel = new QLabel(&dialog);
    iconLabel->setObjectName("dialogIcon");
    iconLabel->setPixmap(icon.pixmap(42, 42, QIcon::Normal));
    iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(iconLabel, 0, Qt::AlignVCenter);

    auto *messageLabel = new QLabel(&dialog);
    messageLabel->setObjectName("dialogMessage");
    messageLabel->setTextFormat(Qt::RichText);
    messageLabel->setWordWrap(true);
    messageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    messageLabel->setText(QString::fromLatin1(messageTemplate).arg(message));
    row->addWidget(messageLabel, 1);
    layout->addLayout(row);

    for (QAbstractButton *button : buttons->buttons())
        button->setIcon(QIcon());
    layout->addWidget(buttons);
    return {iconLabel, messageLabel};
}
