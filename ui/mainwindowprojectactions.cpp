// The main window's project commands (new, open, open recent, close,
// properties) and the run of the current source file.
#include "mainwindow.h"
#include "mainwindowform.h"

#include "editorcontroller.h"
#include "logmanager.h"
#include "projectconfigdialog.h"
#include "runactions.h"
#include "styleddialogs.h"
#include "stylemanager.h"
#include "uiconstants.h"
#include "uilayoutcontroller.h"

#include <QDir>
#include <QFileDialog>

namespace {

void warn(QWidget *parent, const QString &title, const QString &text)
{
    showStyledMessage(parent, title, text, QIcon(QStringLiteral(":/icons/ic_dialog_warning.svg")));
}

void logIssue(const QString &text)
{
    LogManager::instance()->log(LogChannel::Issues, LogLevel::INF, text);
}

} // namespace

// Takes the native set and swaps just the folder chooser; its other entries stay as
// FileChoosers::native() made them.
MainWindow::FileDialogs MainWindow::defaultFileDialogs()
{
    FileDialogs dialogs = FileChoosers::native();
    // The project folder as chosen: a link on the way is kept, not resolved.
    dialogs.existingDirectory = [](QWidget *parent, const QString &title, const QString &dir) {
        return QFileDialog::getExistingDirectory(parent, title, dir,
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    };
    return dialogs;
}

// The set is stored twice: fileDialogs serves the window's own commands, such as ouvrirProjet(),
// and replacedChoosers is handed to the ProjectConfigDialog of nouveauProjet() and
// showProjectProperties(). Updating one alone would leave the window and its dialogs with
// different choosers.
void MainWindow::setFileDialogs(const FileDialogs &dialogs)
{
    fileDialogs.replaceWith(dialogs);
    replacedChoosers.replaceWith(dialogs);
}

void MainWindow::nouveauProjet()
{
    layoutController->clearLayout();
    if (!leaveCurrentWork())
        return;

    ProjectConfigDialog dialog(this);
    dialog.setFileDialogs(replacedChoosers);
    StyleManager::applyWindowChrome(&dialog, dialog.windowTitle(), QIcon(), false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProjectConfig cfg = dialog.getConfig();
    // Blanks at both ends are cut before the project is created: " demo " becomes "demo", while
    // blanks inside stay.
    cfg.name = cfg.name.trimmed();
    cfg.path = cfg.path.trimmed();
    // On success the Project opened reaction shows the project page, deferred.
    if (projectController->createProject(cfg))
        layoutController->switchToPage(UiConstants::WelcomePage);
    else
        warn(this, tr("Nouveau projet"), tr("Échec de la création du projet. Veuillez réessayer."));
}

void MainWindow::ouvrirProjet()
{
    if (!leaveCurrentWork())
        return;
    const QString folder = fileDialogs.existingDirectory(this, tr("Ouvrir un projet"), QString());
    // QFileDialog answers a cancel with an empty string, so the command ends here without a
    // message.
    if (folder.isEmpty())
        return;
    // Reports its own failures, and the Project opened reaction answers a success.
    projectController->openProject(folder);
}

// Returns false when the folder is gone or leaveCurrentWork() refuses. True means that the opening
// was asked for: the outcome of openProject() is not looked at here.
bool MainWindow::openRecentProject(const QString &path)
{
    if (!QDir(path).exists()) {
        // Rich text: the folder name is the user's, and the break has to show.
        QString text = tr("Ce projet n’existe plus \n%1 ");
        // The break is replaced before arg() puts the path in, so this touches the message's own
        // newline. The path is escaped: a folder named a<b is shown as written instead of being
        // read as a tag.
        text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        warn(this, tr("Projet récent"), text.arg(path.toHtmlEscaped()));
        // The refresh lists existing folders, so the missing project leaves the welcome page.
        refreshRecentProjects();
        return false;
    }
    if (!leaveCurrentWork(true, RunningProgram::KeepRunning))
        return false;
    if (projectController->isProjectOpen())
        removeEditorTabs();
    projectController->openProject(path);
    return true;
}

void MainWindow::fermerProjet()
{
    // Read once: the same value goes to leaveCurrentWork() and then chooses between the message
    // and the close.
    const bool open = projectController->isProjectOpen();
    if (!leaveCurrentWork(open))
        return;
    if (!open) {
        warn(this, tr("Fermer le projet"), tr("Aucun projet ouvert."));
        return;
    }
    layoutController->clearLayout();
    layoutController->switchToPage(UiConstants::WelcomePage);
    projectController->closeProject();
}

void MainWindow::showProjectProperties()
{
    if (!projectController || !projectController->isProjectOpen())
        return;
    ProjectConfigDialog dialog(this);
    dialog.setFileDialogs(replacedChoosers);
    // The dialog starts from the current configuration, and nothing is written back unless it is
    // accepted.
    dialog.setConfig(projectController->getConfig());
    if (dialog.exec() != QDialog::Accepted)
        return;
    projectController->updateProjectConfig(dialog.getConfig());
    logIssue(tr("Propriétés du projet mises à jour."));
}

void MainWindow::executerV1()
{
    runActions().runCurrent();
}
