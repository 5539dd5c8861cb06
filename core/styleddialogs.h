#pragma once

#include <QIcon>
#include <QLineEdit>
#include <QString>

class QWidget;

// The application's informative message and yes/no question, with the
// window chrome and the parent's style sheet.
//
// The message is inserted as rich text on purpose, so callers may pass simple
// markup; a caller must escape (QString::toHtmlEscaped) any name or text it
// did not write itself, such as file or project names.
void showStyledMessage(QWidget *parent, const QString &title, const QString &message, const QIcon &icon);

// True only when the user answered Yes; No (the default button), Escape and
// closing the window give false.
bool showStyledQuestion(QWidget *parent, const QString &title, const QString &message, const QIcon &icon);

// A one-line text entry with OK and Cancel. Gives what was typed when
// accepted, else the initial text; *ok (when given) tells which.
QString showStyledNameDialog(QWidget *parent, const QString &title, const QString &placeholder,
                             QLineEdit::EchoMode echo, const QString &text, bool *ok);
