#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QUrl;
class QWidget;

// The file and folder choosers a command asks, and the file browser it
// opens, replaceable so that the commands can run without a user. An empty
// result counts as cancelled.
struct FileChoosers
{
    using ExistingDirectory = std::function<QString(QWidget *parent, const QString &title, const QString &dir)>;
    using OpenFileName =
        std::function<QString(QWidget *parent, const QString &title, const QString &dir, const QString &filter)>;
    using OpenFileNames =
        std::function<QStringList(QWidget *parent, const QString &title, const QString &dir, const QString &filter)>;
    using SaveFileName =
        std::function<QString(QWidget *parent, const QString &title, const QString &name, const QString &filter)>;
    using OpenUrl = std::function<bool(const QUrl &url)>;

    ExistingDirectory existingDirectory;
    OpenFileName openFileName;
    OpenFileNames openFileNames;
    SaveFileName saveFileName;
    OpenUrl openUrl;

    // The system's dialogs (folders only, links resolved) and file browser.
    static FileChoosers native();

    // Takes the members set in `replacements`; the unset ones stay.
    void replaceWith(const FileChoosers &replacements);
};
