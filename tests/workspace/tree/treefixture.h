/*
 * Builds the project the tree tests share and answers the dialogs the controller opens. Fixture
 * joins a FakeWorkspace, a view, a controller and four text consoles, and fills the model with
 * named folders and files whose content is on disk. Tests address nodes by path, choose them with
 * select() or setCurrent(), call the controller and then read the consoles or the workspace
 * records. A dialog answer must be armed before the call that opens the dialog, because it runs
 * from a timer inside that dialog's event loop.
 */
#pragma once

#include "fakeworkspace.h"
#include "logmanager.h"
#include "nodepath.h"
#include "testenv.h"
#include "treecontroller.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

// Shared by the tree action tests: dialog answering and the usual project.
using testenv::writeFile;

// Acts on the next modal dialog as soon as it shows. The returned flag
// tells whether one showed; a dialog that never comes stops the polling.
inline std::shared_ptr<bool> onNextDialog(std::function<void(QDialog *)> action)
{
    // The timer callbacks run after this function has returned, so the flag, the counter and the
    // poll function are shared and captured by value.
    auto seen = std::make_shared<bool>(false);
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        // A modal widget that is not a QDialog counts as none, and polling goes on.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            *seen = true;
            action(dialog);
            return;
        }
        // The 200th fruitless look is the last: 199 waits of 5 ms, so about one second in total.
        if (++*tries < 200)
            QTimer::singleShot(5, *poll);
    };
    // Nothing happens until an event loop runs, which leaves the caller time to open the dialog.
    QTimer::singleShot(0, *poll);
    return seen;
}

// Types into the name dialog (and picks a template) and presses OK or Cancel.
inline std::shared_ptr<bool> answerName(const QString &text, bool accept = true, int templateIndex = -1)
{
    return onNextDialog([=](QDialog *dialog) {
        if (auto *edit = dialog->findChild<QLineEdit *>())
            edit->setText(text);
        // With the default index of -1 the template choice stays as the dialog set it.
        if (auto *combo = dialog->findChild<QComboBox *>(); combo && templateIndex >= 0)
            combo->setCurrentIndex(templateIndex);
        // The dialog's own slots are called, so no button has to be found.
        accept ? dialog->accept() : dialog->reject();
    });
}

inline std::shared_ptr<bool> pressButton(QDialogButtonBox::StandardButton which)
{
    return onNextDialog([=](QDialog *dialog) {
        auto *box = dialog->findChild<QDialogButtonBox *>();
        // When the wanted button is absent the dialog is rejected, otherwise its event loop would
        // keep the test waiting.
        if (box && box->button(which))
            box->button(which)->click();
        else
            dialog->reject();
    });
}

// The project of most tests:
// root: src{main.s, util.s}, headers, templates{start.tpl}, build{out.o (virtual)}, chronos, lib{inner{deep.s}}
struct Fixture
{
    // The workspace and view come first because the controller is built with their addresses and
    // must be destroyed before them.
    FakeWorkspace ws;
    QTreeView view;
    TreeController tree{&view, &ws};
    QPlainTextEdit consoles[4];

    Fixture()
    {
        // The log manager is shared by the whole process, so each fixture registers its own
        // consoles; the array index equals the channel number, which console() relies on.
        for (int c = 0; c < 4; ++c)
            LogManager::instance()->registerConsole(LogChannel(c), &consoles[c]);
        // Setting the model also gives the view the selection model that select() and setCurrent()
        // work on.
        view.setModel(ws.model());
        view.resize(400, 600);
        ProjectModel *m = ws.model();
        const QModelIndex src = m->addFolder({}, "src");
        // addFile() alone leaves no file in the store, so each file node gets its content through
        // write().
        ws.write(node(m->addFile(src, "main.s")), "main body\n");
        ws.write(node(m->addFile(src, "util.s")), "util body\n");
        m->addFolder({}, "headers");
        const QModelIndex templates = m->addFolder({}, "templates");
        ws.write(node(m->addFile(templates, "start.tpl")), "template text\n", ".tpl");
        const QModelIndex build = m->addFolder({}, "build");
        // Only the path is recorded; a test that needs out.o on disk creates it.
        m->addVirtualNode(node(build), "out.o", ws.dir.path() + "/out.o");
        m->addFolder({}, "chronos");
        const QModelIndex lib = m->addFolder({}, "lib");
        ws.write(node(m->addFile(m->addFolder(lib, "inner"), "deep.s")), "deep body\n");
    }

    ProjectNode *node(const QModelIndex &index) const { return ws.model()->nodeFromIndex(index); }

    // Gives null when a name on the path does not exist, which the deletion tests use to check
    // that a node is gone.
    ProjectNode *at(const QString &path) const { return nodeAtPath(ws.model()->getRoot(), path); }
    QModelIndex indexOf(const QString &path) const { return ws.model()->indexFromNode(at(path)); }

    void select(const QStringList &paths)
    {
        // clear() drops the current index as well as the selection, so call setCurrent() after
        // select() when a test needs both.
        view.selectionModel()->clear();
        for (const QString &p : paths)
            view.selectionModel()->select(indexOf(p), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void setCurrent(const QString &path)
    {
        // NoUpdate moves the current item, which serves as the target of a paste or import, and
        // leaves the selected rows alone.
        view.selectionModel()->setCurrentIndex(indexOf(path), QItemSelectionModel::NoUpdate);
    }

    QString console(LogChannel channel) const { return consoles[int(channel)].toPlainText(); }
    QString general() const { return console(LogChannel::General); }
    void clearConsoles()
    {
        for (auto &c : consoles)
            c.clear();
    }
};

inline QStringList names(const ProjectNode *folder)
{
    QStringList list;
    for (const ProjectNode *c : folder->children)
        list << c->name;
    return list;
}

// The dialog is replaced by a function returning the given folder; an empty string stands for a
// cancelled dialog. The titles list is held by pointer and must outlive the returned object.
inline TreeController::FileDialogs chooseFolder(const QString &folder, QStringList *titles = nullptr)
{
    TreeController::FileDialogs dialogs;
    dialogs.existingDirectory = [=](QWidget *, const QString &title, const QString &) {
        if (titles)
            titles->append(title);
        return folder;
    };
    // Reports success without opening anything on the desktop.
    dialogs.openUrl = [](const QUrl &) { return true; };
    return dialogs;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
