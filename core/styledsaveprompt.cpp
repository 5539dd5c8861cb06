/*
 * Runs a modal three-way prompt whose result is the number passed to done(). Each button ends the
 * dialog with its own code, and the subclass turns dismissal into the save code. These codes are
 * not QDialog's own: 1, the value of QDialog::Accepted, means discard here.
 */
#include "styledsaveprompt.h"

#include "styleddialoglayout.h"
#include "stylemanager.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

// Escape and the window's close button end the dialog with reject(); make
// that the save answer.
class SavePromptDialog : public QDialog
{
public:
    using QDialog::QDialog;
    // Calls done() directly, since the base reject() would also give 0 only because
    // QDialog::Rejected has that value.
    void reject() override { done(0); }
};

} // namespace

int showStyledSavePrompt(QWidget *parent, const QString &title, const QString &message, const QIcon &icon)
{
    SavePromptDialog dialog(parent);
    dialog.setModal(true);
    dialog.setMinimumWidth(460);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *save =
        buttons->addButton(QCoreApplication::translate("DialogManager", "Enregistrer"), QDialogButtonBox::AcceptRole);
    QPushButton *discard =
        buttons->addButton(QCoreApplication::translate("DialogManager", "Ignorer"), QDialogButtonBox::DestructiveRole);
    QPushButton *cancel =
        buttons->addButton(QCoreApplication::translate("DialogManager", "Annuler"), QDialogButtonBox::RejectRole);
    save->setDefault(true);
    // The buttons' own clicked signals are used because accepted and rejected cannot tell three
    // answers apart. The box's rejected signal is left unconnected, so cancel gives 2 and does not
    // pass through reject().
    QObject::connect(save, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(0); });
    QObject::connect(discard, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(2); });
    buildStyledDialogLayout(dialog, 16, message, icon, buttons);

    StyleManager::applyWindowChrome(&dialog, title);
    return dialog.exec();
}
