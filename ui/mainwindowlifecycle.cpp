// How the window ends: what a close saves and releases, the relaunch after a
// plug-in update or a change of language, and the language choice.
#include "mainwindow.h"
#include "mainwindowform.h"
#include "windowdecisions.h"

#include "editorcontroller.h"
#include "executioncontroller.h"
#include "settingscontroller.h"
#include "settingsstores.h"
#include "styleddialogs.h"
#include "zuhost.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QSharedMemory>

namespace {

// Ends the window along one path: restart() and applyLanguageChange() get the user's consent, set
// flags and quit, and closeEvent() then saves, puts the plug-ins to sleep and calls relaunch() if
// a restart was requested. The flag restarting carries that request and also keeps the close from
// asking about unsaved files a second time. leaveCurrentWork() is the shared gate, and a false
// result must stop the caller before it changes anything.
bool startDetached(const QString &program, const QStringList &arguments, QString &error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Started through an object rather than the static overload, so that errorString() can give
    // the reason for a failure.
    if (process.startDetached())
        return true;
    error = process.errorString();
    return false;
}

} // namespace

void MainWindow::setLauncher(const Launcher &launcher)
{
    this->launcher = launcher;
}

bool MainWindow::leaveCurrentWork(bool askToSave, RunningProgram running)
{
    // The program is stopped before the question is asked, so it stays stopped even if the user
    // then chooses to stay.
    if (running == RunningProgram::Stop && executionController)
        executionController->stopExecution();
    return !askToSave || !editorController || editorController->demanderSauvegardeTout();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A relaunch has asked already.
    if (!leaveCurrentWork(!restarting)) {
        // An ignored close event keeps the window open, and nothing has been saved or released at
        // this point.
        event->ignore();
        return;
    }
    if (settingsController) {
        settingsController->saveWindowGeometry(this);
        settingsController->saveSplitterState(QStringLiteral("workspace"), ui->workspaceSplitter);
    }
    if (projectController && projectController->isProjectOpen())
        projectController->saveStore(QString());
    if (host) {
        host->sleepAll();
        // Cuts every connection from the host's signals, so none reaches the window while it is
        // going away.
        QObject::disconnect(host, nullptr, nullptr, nullptr);
    }
    event->accept();
    // Last, so that the new process finds everything saved and the plug-ins released.
    if (restarting)
        relaunch();
}

void MainWindow::relaunch()
{
    // A further close event must not start a second process.
    if (relaunched)
        return;
    relaunched = true;
    // The new instance's probe must not find this one.
    if (singleInstance && singleInstance->isAttached())
        singleInstance->detach();
    QString error;
    // An empty std::function tests false, which selects the default launcher.
    const Launcher start = launcher ? launcher : Launcher(startDetached);
    // The first argument is the program's own name and is dropped: {"app", "x"} passes on {"x"}.
    if (start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1), error))
        return;
    // The message is shown as rich text with <br> tags, so the system's error text is escaped to
    // keep it from being read as markup.
    QString message = tr("QUORLIX n'a pas pu être relancé : %1").arg(error.toHtmlEscaped());
    if (languageChanged)
        message += QStringLiteral("<br><br>") + tr("La langue choisie s'appliquera au prochain démarrage.");
    showStyledMessage(this, QStringLiteral("QUORLIX"), message, QIcon(QStringLiteral(":/icons/ic_dialog_warning.svg")));
}

void MainWindow::restart()
{
    if (!leaveCurrentWork(true, RunningProgram::KeepRunning))
        return;
    // Must be set before the quit, because the close event reads it.
    restarting = true;
    // The quit closes this window; its close event saves, then starts the new process.
    QCoreApplication::quit();
}

QString MainWindow::currentLanguage()
{
    const QSettings store(SettingsStores::appOrganisation, SettingsStores::appName);
    if (store.contains(SettingsStores::languageKey))
        return store.value(SettingsStores::languageKey).toString();
    QString system = QLocale::system().name();
    // "fr_FR" has five characters and becomes "fr"; a shorter name such as "C" is kept whole.
    if (system.size() >= 3)
        system.truncate(2);
    return system;
}

void MainWindow::checkLanguageAction(const QString &code)
{
    const QList<QAction *> languages = {ui->actionFrancais, ui->actionAnglais, ui->actionEspagnol, ui->actionAllemand};
    const int index = WindowDecisions::languageIndex(code);
    // The list's order must match the numbering of languageIndex(). An index outside 0 to 3
    // unchecks all four actions.
    for (int i = 0; i < languages.size(); ++i)
        languages.at(i)->setChecked(i == index);
}

void MainWindow::applyLanguageChange(const QString &langCode)
{
    const QString current = currentLanguage();
    if (!leaveCurrentWork(langCode != current)) {
        // Puts the check mark back on the language in use, since the user stays with it.
        checkLanguageAction(current);
        return;
    }
    if (langCode == current)
        return;
    if (!showStyledQuestion(this, tr("Changement de langue"),
                            tr("L'application doit redémarrer pour appliquer les changements."),
                            QIcon(QStringLiteral(":/icons/ic_dialog_question.svg")))) {
        checkLanguageAction(current);
        return;
    }
    // Both flags are set only after the user has agreed; languageChanged adds a line to the
    // message shown if the relaunch fails.
    restarting = true;
    languageChanged = true;
    QSettings store(SettingsStores::appOrganisation, SettingsStores::appName);
    store.setValue(SettingsStores::languageKey, langCode);
    // Writes the choice out now, so that the new process reads it at startup.
    store.sync();
    QCoreApplication::quit();
}
