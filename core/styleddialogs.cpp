#include "styleddialogs.h"

#include "stylemanager.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const messageTemplate = "<div>  <p style='font-size: 12px; opacity: 0.8; margin: 0;'>%1</p></div>";

struct DialogParts
{
    QLabel *iconLabel;
    QLabel *messageLabel;
};

DialogParts buildDialog(QDialog &dialog, int minimumWidth, const QString &message, const QIcon &icon,
                        QDialogButtonBox *buttons)
{
    dialog.setMinimumWidth(minimumWidth);
    dialog.setMinimumHeight(100);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(5, 4, 5, 8);
    layout->setSpacing(6);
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

} // namespace

void showStyledMessage(QWidget *parent, const QString &title, const QString &message, const QIcon &icon)
{
    QDialog dialog(parent);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    const DialogParts parts = buildDialog(dialog, 250, message, icon, buttons);
    parts.iconLabel->setContentsMargins(5, 0, 5, 0);
    parts.messageLabel->setContentsMargins(0, 0, 5, 0);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    StyleManager::applyWindowChrome(&dialog, title);
    dialog.exec();
}

bool showStyledQuestion(QWidget *parent, const QString &title, const QString &message, const QIcon &icon)
{
    QDialog dialog(parent);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &dialog);
    buildDialog(dialog, 300, message, icon, buttons);
    if (QPushButton *no = buttons->button(QDialogButtonBox::No)) {
        no->setDefault(true);
        no->setAutoDefault(true);
        no->setFocus();
    }
    if (QPushButton *yes = buttons->button(QDialogButtonBox::Yes))
        yes->setAutoDefault(false);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    StyleManager::applyWindowChrome(&dialog, title);
    return dialog.exec() == QDialog::Accepted;
}
