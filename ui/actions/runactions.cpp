#include "runactions.h"

#include "buildcontroller.h"
#include "consolebadge.h"
#include "dockchrome.h"
#include "editorcontroller.h"
#include "executioncontroller.h"
#include "logmanager.h"
#include "projectcontroller.h"
#include "registercontroller.h"
#include "runending.h"
#include "stylemanager.h"
#include "uiconstants.h"
#include "windowdecisions.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

void logIssue(const QString &text)
{
    LogManager::instance()->log(LogChannel::Issues, LogLevel::INF, text);
}

} // namespace

RunActions::RunActions(const Widgets &widgets, const Controllers &controllers, const Window &window, RunEnding &ending)
    : w(widgets), c(controllers), window(window), ending(ending)
{
}

void RunActions::fullBuild() const
{
    window.clearConsoles();
    w.consoleTabs->setCurrentIndex(int(ProjectController::ConsoleTab::CompileLog));
    c.build->buildAll();
}

void RunActions::runCurrentFile() const
{
    window.clearConsoles();
    runCurrent();
}

void RunActions::runCurrent() const
{
    ProjectNode *node = c.editor->getCurrentRunNode();
    if (!node) {
        logIssue(QCoreApplication::translate("MainWindow", "Exécuter : aucun fichier valide ouvert."));
        return;
    }
    if (!c.project->isProjectOpen()) {
        logIssue(QCoreApplication::translate("MainWindow", "Aucun projet ouvert."));
        return;
    }
    const ProjectConfig cfg = c.project->getConfig();
    const bool automatic = cfg.autoDetect;
    const QString symbol = automatic ? QString() : cfg.entryPoint;

    // The assembler starts first; the table is restyled while it runs.
    const bool started = c.execution->execute(node, automatic, symbol);
    QTableWidget *table = w.disassembly;
    if (StyleManager::setStyleProperty(table, UiConstants::statusProperty, QStringLiteral("normal")))
        table->viewport()->update();
    // A refused run says why on the Application console: show that one, not
    // the terminal of a program that will not start.
    const auto tab = started ? ProjectController::ConsoleTab::Terminal : ProjectController::ConsoleTab::Application;
    w.consoleTabs->setCurrentIndex(int(tab));
}

void RunActions::stop() const
{
    c.execution->stopExecution();
    runFinished();
    LogManager::instance()->log(LogChannel::Application, LogLevel::INF, QStringLiteral("Arrêt demandé."));
}

void RunActions::runStarted() const
{
    ending.start();
    w.run->setEnabled(false);
    w.build->setEnabled(false);
    w.clean->setEnabled(false);
    w.stop->setEnabled(true);
}

void RunActions::runFinished() const
{
    w.run->setEnabled(true);
    w.build->setEnabled(true);
    w.clean->setEnabled(true);
    w.stop->setEnabled(false);
}

void RunActions::buildFinished(bool success) const
{
    // Stop is enabled while the run this build led to is going.
    w.run->setEnabled(!w.stop->isEnabled());
    const auto compileLog = ProjectController::ConsoleTab::CompileLog;
    const QString status = success ? QStringLiteral("normal") : QStringLiteral("error");
    // The run waits for this slot: the bar is restyled only when its state
    // changes, and painted with the next frame.
    const bool restyle = w.statusBar->property(UiConstants::statusProperty).toString() != status;
    const QString before = w.statusText->text();
    w.statusBar->setProperty(UiConstants::statusProperty, status);
    if (success) {
        w.statusText->setText(QCoreApplication::translate("MainWindow", "Assemblage terminé"));
        window.setBadge(int(compileLog), 0);
    } else {
        w.statusText->setText(QCoreApplication::translate("MainWindow", "Échec assemblage"));
        w.consoleTabs->setCurrentIndex(int(compileLog));
        window.setBadge(int(compileLog), ConsoleBadge::failedBuildCount(w.compileOutput->toPlainText()));
    }
    // A bar that shows what it showed is not painted again.
    if (restyle)
        repolishStatusBar(w.statusBar);
    if (restyle || w.statusText->text() != before)
        w.statusBar->update();
}

void RunActions::highlightLine(quint64 index) const
{
    window.showPendingAnalysis();
    QTableWidget *table = w.disassembly;
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem *item = table->item(row, 0);
        if (!item)
            continue;
        if (WindowDecisions::isAddressCell(item->text(), index)) {
            table->scrollToItem(item, QAbstractItemView::PositionAtCenter);
            table->setCurrentItem(item);
            return;
        }
    }
}

void RunActions::populateRegisterTree(const CpuState &state) const
{
    window.showPendingAnalysis();
    if (c.registers)
        c.registers->updateRegisters(state);
    // The register controller judges whatever it is given: a light without a verdict behind it goes neutral.
    if (!state.stackReported)
        DockChrome::setDockStackStatus(w.registerDock, false, true);
    if (!RunEnding::hasVerdict(state))
        setLightsUndetermined();
    if (ending.endsInError(state))
        showRunEnding();
    w.registerTree->viewport()->update();
}

void RunActions::showRunEnding() const
{
    const QString text = ending.text();
    w.statusText->setText(
        text.isEmpty() ? QCoreApplication::translate("MainWindow", "Exécution interrompue : aucun verdict") : text);
    w.statusBar->setProperty(UiConstants::statusProperty, QStringLiteral("error"));
    repolishStatusBar(w.statusBar);
    // The error rule's bold font widens the text after the bar was laid
    // out, and the row keeps the label's older width: hold the new one.
    QLabel *label = w.statusText;
    label->setMinimumWidth(std::max(label->minimumWidth(), label->sizeHint().width()));
    w.statusBar->update();
}

void RunActions::abiStatusChanged(int status) const
{
    const WindowDecisions::Light light = WindowDecisions::abiLight(c.project->getConfig(), status);
    DockChrome::setDockAbiStatus(w.registerDock, light.ok, light.neutral);
}

void RunActions::stackStatusChanged(bool ok) const
{
    DockChrome::setDockStackStatus(w.registerDock, ok, !c.project->getConfig().trampoline);
}

void RunActions::setLightsUndetermined() const
{
    DockChrome::setDockAbiStatus(w.registerDock, false, true);
    DockChrome::setDockStackStatus(w.registerDock, false, true);
}

void RunActions::repolishStatusBar(QWidget *bar)
{
    bar->style()->unpolish(bar);
    bar->style()->polish(bar);
    for (QLabel *label : bar->findChildren<QLabel *>()) {
        label->style()->unpolish(label);
        label->style()->polish(label);
    }
}
