#pragma once

#include <QIcon>
#include <QString>

class QWidget;

// The Save / Discard / Cancel question asked before unsaved work is closed.
// Returns 0 for "Enregistrer", 1 for "Ignorer", 2 for "Annuler"; Escape and
// closing the window give 0, so a dismissed prompt never discards anything.
// The message is inserted as rich text: escape any text not written by the caller.
int showStyledSavePrompt(QWidget *parent, const QString &title, const QString &message, const QIcon &icon);
