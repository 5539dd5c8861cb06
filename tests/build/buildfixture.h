/*
 * Sets up a project in a temporary folder with a build driver and a log console, so that a test
 * can run a build and inspect the result. The constructor creates the project before the driver
 * and the signal spy; a test then adds sources, sets tools or changes the configuration, starts
 * the build through `build`, and calls waitFinished before it reads the console or the tree. The
 * project, console and spy are shared by all the helpers.
 */
#pragma once

#include "buildcontroller.h"
#include "logmanager.h"
#include "projectcontroller.h"
#include "projectmodel.h"
#include "projectstore.h"
#include "settingscontroller.h"
#include "targetvocabulary.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A real project in a temporary folder, a build driver on it and the
// compile console it writes to.
struct BuildFixture
{
    // Declaration order matters: project takes a pointer to settings, and reverse destruction
    // removes the spy and driver before the project they use.
    QTemporaryDir dir;
    SettingsController settings;
    ProjectController project{&settings, nullptr};
    QPlainTextEdit console;
    std::unique_ptr<BuildController> build;
    std::unique_ptr<QSignalSpy> finished;

    explicit BuildFixture(ProjectConfig config = defaultConfig())
    {
        LogManager::instance()->registerConsole(LogChannel::Compile, &console);
        config.path = dir.path();
        // Only an empty name is filled in, whereas the path above is replaced whatever the caller
        // passed.
        if (config.name.isEmpty())
            config.name = QStringLiteral("demo");
        QVERIFY(project.createProject(config));
        build = std::make_unique<BuildController>(&project, &settings);
        finished = std::make_unique<QSignalSpy>(build.get(), &BuildController::buildFinished);
    }

    // The untouched settings of a new project: row 0 of every set.
    static ProjectConfig defaultConfig()
    {
        namespace TV = TargetVocabulary;
        ProjectConfig c;
        c.arch = TV::architectures().first();
        c.cpu = TV::cpuModelsFor(c.arch).first();
        c.format = TV::objectFormats().first().id;
        c.abi = TV::abis().first().id;
        c.type = TV::projectTypes().first().id;
        c.syntax = TV::assemblerSyntaxes().first().id;
        c.assembler = TV::assemblers().first();
        c.linkerEngine = TV::linkerEngines().first();
        return c;
    }

    QString path() const { return project.getProjectPath(); }
    ProjectModel *model() const { return project.getModel(); }

    ProjectNode *folder(const QString &name, ProjectNode *parent = nullptr)
    {
        // An existing folder is reused, so repeated calls with one name give the same node.
        if (ProjectNode *node = model()->findChild(name, NodeType::Folder, parent, false))
            return node;
        const QModelIndex at = parent ? model()->indexFromNode(parent) : QModelIndex();
        return model()->nodeFromIndex(model()->addFolder(at, name));
    }

    ProjectNode *file(ProjectNode *parent, const QString &name, const QByteArray &content)
    {
        ProjectNode *node = model()->nodeFromIndex(model()->addFile(model()->indexFromNode(parent), name));
        // The store keeps a file under its id and the name's extension, as
        // the tree's new-file action writes it.
        const QString suffix = QFileInfo(name).suffix();
        // For "main.s" the stored name is the id plus ".s"; a name without a suffix is stored
        // under the bare id.
        if (node)
            project.getStore()->createFile(node->storeId + (suffix.isEmpty() ? QString() : "." + suffix),
                                           QString::fromUtf8(content));
        return node;
    }

    ProjectNode *source(const QString &name, const QByteArray &content)
    {
        return file(folder(QStringLiteral("src")), name, content);
    }

    void setTools(const QList<toolInfo> &tools)
    {
        project.onInstructionsReceived(QVariantMap{{QStringLiteral("payload"), QVariant::fromValue(tools)}},
                                       QVariant());
    }

    void configure(const std::function<void(ProjectConfig &)> &change)
    {
        // Edits a copy and hands it back, so the change passes through the project's own update
        // call.
        ProjectConfig c = project.getConfig();
        change(c);
        project.updateProjectConfig(c);
    }

    QStringList lines() const { return console.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    bool logged(const QString &text) const { return console.toPlainText().contains(text); }

    // Waits for the build's one buildFinished and gives its value.
    bool waitFinished(int timeoutMs = 20000)
    {
        if (!QTest::qWaitFor([&] { return finished->count() > 0; }, timeoutMs))
            return false;
        // Keeps the event loop running a little longer so that a second buildFinished would be
        // counted and fail the check below.
        QTest::qWait(50);
        // False can mean a timeout, a repeated signal or a failed build. The spy is not cleared
        // here, so a second build needs it cleared first.
        return finished->count() == 1 && finished->first().first().toBool();
    }

    QStringList treeOutputs()
    {
        QStringList names;
        if (ProjectNode *out = model()->findChild(settings.buildFolderName(), NodeType::Folder, nullptr, false))
            for (ProjectNode *n : out->children)
                if (n->type == NodeType::Virtual)
                    names << n->name;
        return names;
    }
};
