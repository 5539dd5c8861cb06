#include "styledsaveprompt.h"

#include "stylemanager.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Escape and the window's close button end the dialog with reject(); make
// that the save answer.
class SavePromptDialog : public QDialog
{
public:
    using QDialog::QDialog;
    void reject() override { done(0); }
};

} // namespace

int showStyledSavePrompt(QWidget *parent, const QString &title, const QString &message, const QIcon &icon)
{
    SavePromptDialog dialog(parent);
    dialog.setModal(true);
    dialog.setMinimumWidth(460);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(5, 4, 5, 8);
    layout->setSpacing(16);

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
    messageLabel->setText(
        QStringLiteral("<div>  <p style='font-size: 12px; opacity: 0.8; margin: 0;'>%1</p></div>").arg(message));
    row->addWidget(messageLabel, 1);
    layout->addLayout(row);

    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *save = buttons->addButton(QCoreApplication::translate("DialogManager", "Enregistrer"),
                                           QDialogButtonBox::AcceptRole);
    QPushButton *discard = buttons->addButton(QCoreApplication::translate("DialogManager", "Ignorer"),
                                              QDialogButtonBox::DestructiveRole);
    QPushButton *cancel = buttons->addButton(QCoreApplication::translate("DialogManager", "Annuler"),
                                             QDialogButtonBox::RejectRole);
    for (QAbstractButton *button : buttons->buttons())
        button->setIcon(QIcon());
    save->setDefault(true);
    QObject::connect(save, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(0); });
    QObject::connect(discard, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(2); });
    layout->addWidget(buttons);

    StyleManager::applyWindowChrome(&dialog, title);
    return dialog.exec();
}
