#pragma once

#include <QDialog>

// The end-user agreement shown on the first start. Accepting it is the
// only way to go on; closing the dialog (window button, Escape) refuses.
class AgreementDialog : public QDialog
{
    Q_OBJECT

public:
    // `text` is the whole agreement in the user's language.
    AgreementDialog(QWidget *parent, const QString &text);
};
