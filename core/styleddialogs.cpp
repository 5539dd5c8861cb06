/*
 * Shows a message, a yes/no question or a one-line entry as a modal dialog and returns the answer.
 * Each function creates its dialog on the stack, fills it through the shared layout helpers,
 * applies the window chrome and then blocks in exec(). The child widgets go with the dialog on
 * return, so results are taken before that.
 */
#include "styleddialogs.h"

#include "styleddialoglayout.h"
#include "stylemanager.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void showStyledMessage(QWidget *parent, const QString &title, const QString &message, const QIcon &icon)
{
    QDialog dialog(parent);
    // The box is filled before the layout is built, because the builder clears the icons of the
    // buttons it finds.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    dialog.setMinimumWidth(250);
    dialog.setMinimumHeight(100);
    const StyledDialogParts parts = buildStyledDialogLayout(dialog, 6, message, icon, buttons);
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
    dialog.setMinimumWidth(300);
    dialog.setMinimumHeight(100);
    buildStyledDialogLayout(dialog, 6, message, icon, buttons);
    // No is made the default and given the focus, so pressing Enter straight away declines.
    if (QPushButton *no = buttons->button(QDialogButtonBox::No)) {
        no->setDefault(true);
        no->setAutoDefault(true);
        no->setFocus();
    }
    // Without auto-default, Yes does not become the default button when it gains the focus; No
    // keeps that role.
    if (QPushButton *yes = buttons->button(QDialogButtonBox::Yes))
        yes->setAutoDefault(false);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    StyleManager::applyWindowChrome(&dialog, title);
    // Escape and the close button end in reject(), so they compare unequal to Accepted just as No
    // does.
    return dialog.exec() == QDialog::Accepted;
}

QString showStyledNameDialog(QWidget *parent, const QString &title, const QString &placeholder,
                             QLineEdit::EchoMode echo, const QString &text, bool *ok)
{
    QDialog dialog(parent);
    QVBoxLayout *layout = buildStyledColumn(dialog);
    auto *edit = new QLineEdit(text, &dialog);
    edit->setEchoMode(echo);
    edit->setPlaceholderText(placeholder);
    layout->addWidget(edit);
    addStyledOkCancel(dialog, layout);
    StyleManager::applyWindowChrome(&dialog, title);
    // Clears the icon set on this dialog itself, after the chrome has been applied.
    dialog.setWindowIcon(QIcon());
    dialog.setMinimumWidth(250);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    // On cancel the edited text is dropped and the initial text returned, so a caller that must
    // tell cancel from an unchanged entry needs ok.
    return accepted ? edit->text() : text;
}
