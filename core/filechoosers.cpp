/*
 * Supplies the working choosers and lets a caller swap some of them. A native() set is complete,
 * so passing a partial set to its replaceWith() still leaves every member callable.
 */
#include "filechoosers.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

FileChoosers FileChoosers::native()
{
    // The lambdas capture nothing, so the returned set can be copied and kept freely; the parent
    // widget arrives with each call.
    FileChoosers choosers;
    choosers.existingDirectory = [](QWidget *parent, const QString &title, const QString &dir) {
        return QFileDialog::getExistingDirectory(parent, title, dir, QFileDialog::ShowDirsOnly);
    };
    choosers.openFileName = [](QWidget *parent, const QString &title, const QString &dir, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    };
    choosers.openFileNames = [](QWidget *parent, const QString &title, const QString &dir, const QString &filter) {
        return QFileDialog::getOpenFileNames(parent, title, dir, filter);
    };
    choosers.saveFileName = [](QWidget *parent, const QString &title, const QString &name, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, title, name, filter);
    };
    choosers.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return choosers;
}

void FileChoosers::replaceWith(const FileChoosers &replacements)
{
    // An empty std::function tests false. With openUrl alone set in the replacements, the four
    // dialog members keep their current targets.
    if (replacements.existingDirectory)
        existingDirectory = replacements.existingDirectory;
    if (replacements.openFileName)
        openFileName = replacements.openFileName;
    if (replacements.openFileNames)
        openFileNames = replacements.openFileNames;
    if (replacements.saveFileName)
        saveFileName = replacements.saveFileName;
    if (replacements.openUrl)
        openUrl = replacements.openUrl;
}
