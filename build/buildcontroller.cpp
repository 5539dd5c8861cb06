/*
 * Runs a build as a chain of external tool runs: one assembler step for each source, then a single
 * link or archive step. The entry points empty the build folder, queue the sources and start the
 * first step; after that the finish signal of one shared QProcess moves the chain on, so steps
 * never overlap. Two flags steer it: buildActive says whether a process end still belongs to a
 * build, and linkDone says whether the last step has been reached. Each step records the file it
 * must produce, and its absence fails the build even when the tool exits with 0. Command lines
 * come from BuildCommandLines, while this code supplies the paths, tools and disk checks they
 * depend on.
 */
#include "buildcontroller.h"

#include "binaryanalyzer.h"
#include "logmanager.h"
#include "pathcomponent.h"
#include "projectcontroller.h"
#include "projectlayout.h"
#include "projectmodel.h"
#include "projectnode.h"
#include "projectstore.h"
#include "safefile.h"
#include "settingscontroller.h"
#include "targetvocabulary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

QString quotedProgram(const QString &program)
{
    return program.contains(QLatin1Char(' ')) ? QLatin1Char('"') + program + QLatin1Char('"') : program;
}

// Text for the log only: the process gets the program and the argument list separately, so the
// missing quotes around arguments with spaces do not affect the run.
QString commandText(const QString &program, const QStringList &arguments)
{
    return quotedProgram(program) + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
}

// The store names a file after its id and its name's extension: asking
// for that key first spares the store a search of its folder per file.
QString storedFile(ProjectStore *store, const ProjectNode *node)
{
    const QString suffix = QFileInfo(node->name).suffix();
    // With storeId "a1" and the name "main.asm" the key tried is "a1.asm". A name without a
    // suffix, an invalid key or a file that is not there falls through to the lookup by bare id.
    if (!suffix.isEmpty()) {
        const QString key = node->storeId + QLatin1Char('.') + suffix;
        if (ProjectStore::isValidStoreKey(key) && QFileInfo::exists(store->getStorePath() + QLatin1Char('/') + key))
            return store->getPhysicalPath(key);
    }
    return store->getPhysicalPath(node->storeId);
}

} // namespace

// A single process object serves all steps, which is why the entry points test its state before
// they accept a request. Both output channels lead to the same slot, which reads both.
BuildController::BuildController(ProjectController *project, SettingsController *settings, QObject *parent)
    : QObject(parent), project(project), settings(settings), process(new QProcess(this))
{
    connect(process, &QProcess::readyReadStandardOutput, this, &BuildController::onProcessReadyRead);
    connect(process, &QProcess::readyReadStandardError, this, &BuildController::onProcessReadyRead);
    connect(process, &QProcess::finished, this, &BuildController::onProcessFinished);
    connect(process, &QProcess::errorOccurred, this, &BuildController::onProcessErrorOccurred);
    if (project)
        connect(project, &ProjectController::projectClosed, this, &BuildController::onProjectClosed);
}

// Held lines are written first, so a direct message cannot overtake the ones put aside before it.
void BuildController::log(LogLevel level, const QString &text) const
{
    held.write();
    LogManager::instance()->log(LogChannel::Compile, level, text);
}

// Puts a line aside until startStep has started the tool, or until the next direct log call, so
// that writing to the console does not delay the start.
void BuildController::hold(LogLevel level, const QString &text)
{
    held.add(level, text);
}

void BuildController::buildAll()
{
    // A refused request leaves the running build's export source alone.
    if (process->state() != QProcess::NotRunning || !project || !project->getModel())
        return;
    // linkProject takes exports from this path only, so clearing it means a full build exports
    // nothing.
    lastObjectPath.clear();
    linkDone = false;
    buildActive = true;
    // On refusal failBuild has already reset the state and emitted buildFinished(false), so there
    // is nothing left to undo here.
    if (!cleanBuildDirectory())
        return;
    pendingFiles = project->getModel()->getAsmSourceFiles();
    objectFiles.clear();
    if (pendingFiles.isEmpty()) {
        buildActive = false;
        log(LogLevel::WRN, tr("Aucun fichier ASM a assembler."));
        return;
    }
    buildTimer.start();
    emit buildStarted();
    log(LogLevel::RUN, tr("Lancement du build complet..."));
    assembleNext();
}

// Builds exactly the given nodes, in their order. Unlike assembleFile it does not look at node
// types or suffixes, so the caller chooses suitable ones.
void BuildController::startBuild(const QList<ProjectNode *> &nodes)
{
    if (process->state() != QProcess::NotRunning || nodes.isEmpty() || !project || !project->isProjectOpen())
        return;
    linkDone = false;
    buildActive = true;
    if (!cleanBuildDirectory())
        return;
    pendingFiles = nodes;
    objectFiles.clear();
    buildTimer.start();
    emit buildStarted();
    assembleNext();
}

// Returns whether the request was accepted, not whether the build succeeded; the result arrives
// later through buildFinished. Although only one source is queued, the link step still follows,
// because onProcessFinished links as soon as the queue is empty.
bool BuildController::assembleFile(ProjectNode *node)
{
    if (!node || process->state() != QProcess::NotRunning || node->type != NodeType::File || !project ||
        !project->isProjectOpen())
        return false;
    // Lower-cased, so "MAIN.ASM" passes as well.
    const QString suffix = QFileInfo(node->name).suffix().toLower();
    if (suffix != QLatin1String("s") && suffix != QLatin1String("asm") && suffix != QLatin1String("inc")) {
        log(LogLevel::ERR, tr("Format de fichier invalide pour l'assemblage : %1").arg(node->name));
        return false;
    }
    lastObjectPath.clear();
    linkDone = false;
    buildActive = true;
    // Still true: the request was taken, and its failure has already been announced through
    // buildFinished(false).
    if (!cleanBuildDirectory())
        return true;
    // Must be built the same way as the object path in assemblerArguments, or linkProject would
    // look for exports in a file that was not written. Only the last suffix goes: "boot.v2.asm"
    // gives "boot.v2.o".
    lastObjectPath = buildDirectory() + QLatin1Char('/') + QFileInfo(node->name).completeBaseName() + ".o";
    pendingFiles = {node};
    objectFiles.clear();
    buildTimer.start();
    emit buildStarted();
    assembleNext();
    return true;
}

QString BuildController::buildDirectory() const
{
    if (!project || project->getProjectPath().isEmpty())
        return QStringLiteral(".");
    const QString dir = settings ? settings->buildDir() : QString(ProjectLayout::defaultBuildDir);
    // Cleaning folds ".." away, so a setting of "../x" in "/p/demo" becomes "/p/x" and
    // buildFolderRefusal judges the real destination.
    return QDir::cleanPath(project->getProjectPath() + QLatin1Char('/') + dir);
}

QString BuildController::outputExtension() const
{
    if (!project)
        return QString();
    const ProjectConfig config = project->getConfig();
    return BuildCommandLines::outputExtension(config.type, config.format);
}

QString BuildController::headersName() const
{
    return settings ? settings->headersFolderName() : QString(ProjectLayout::headersFolder);
}

// The tree's folder for build results, where outputs appear as virtual nodes. It may be null, and
// the callers then simply leave the tree alone.
ProjectNode *BuildController::buildTreeFolder() const
{
    ProjectModel *model = project ? project->getModel() : nullptr;
    if (!model || !settings)
        return nullptr;
    return model->findChild(settings->buildFolderName(), NodeType::Folder, nullptr, false);
}

// The build folder is emptied: it must lie strictly inside the project
// folder, with no symbolic link on the way that could lead elsewhere (a
// received project may link it to the user's home).
QString BuildController::buildFolderRefusal() const
{
    const QString dir = buildDirectory();
    const QString projectPath = project ? project->getProjectPath() : QString();
    return SafeFile::isOwnFolder(projectPath, dir) ? QString() : dir;
}

// Returns false only after failBuild has run, so a caller just returns. The check comes before the
// first deletion and is repeated for each build, since the folder setting or the disk may have
// changed in between.
bool BuildController::cleanBuildDirectory()
{
    const QString refused = buildFolderRefusal();
    if (!refused.isEmpty()) {
        failBuild(tr("Dossier de build refusé : %1").arg(refused), true);
        return false;
    }
    const QString dirPath = buildDirectory();
    QDir dir(dirPath);
    if (!dir.exists()) {
        QDir().mkpath(dirPath);
        return true;
    }
    // Only files directly in the folder go. Subfolders stay, among them the mirrored headers,
    // which prepareIncludeDirectory replaces before each assembler step.
    for (const QString &name : dir.entryList(QDir::Files))
        dir.remove(name);
    // The outputs these nodes stood for have just been deleted.
    ProjectNode *folder = buildTreeFolder();
    if (folder && !folder->children.isEmpty())
        project->getModel()->clearVirtualNodes(folder);
    return true;
}

// Rebuilds the on-disk copy of the project's headers and returns its path, even when the tree has
// no headers folder and the copy is therefore empty. Rebuilding from nothing keeps headers that
// were removed or renamed in the tree from still being found.
QString BuildController::prepareIncludeDirectory()
{
    if (!project || !project->getModel())
        return QString();
    const QString include = buildDirectory() + QLatin1Char('/') + headersName();
    // The old copy is moved aside and deleted while the tool runs: deleting
    // it first would add its cost to every step.
    const QString stale = buildDirectory() + QStringLiteral("/.quorlix_headers_old");
    // A leftover from an earlier step would make the rename below fail, as its target must not
    // exist.
    SafeFile::removeTree(stale);
    // A symbolic link, something that is not a folder, or a failed rename is removed on the spot.
    // Only a successful rename sets staleInclude, which dropStaleInclude deletes once the tool is
    // running.
    if (!QFileInfo(include).isDir() || QFileInfo(include).isSymLink() || !QDir().rename(include, stale))
        SafeFile::removeTree(include);
    else
        staleInclude = stale;
    QDir().mkpath(include);
    // Only direct children of the root are considered, and the first folder with the right name
    // wins.
    for (ProjectNode *child : project->getModel()->getRoot()->children) {
        if (child->type == NodeType::Folder && child->name == headersName()) {
            mirrorHeaders(child, include);
            break;
        }
    }
    return include;
}

// Copies a node and everything below it into the destination. A file that cannot be resolved or
// read is skipped without a message, so the assembler is the one to report a missing include.
void BuildController::mirrorHeaders(ProjectNode *node, const QString &destination)
{
    ProjectStore *store = project ? project->getStore() : nullptr;
    if (!node || !store)
        return;
    // A folder with the headers name adds no path level, at whatever depth it sits:
    // headers/sub/b.inc lands in sub/b.inc, and headers/sub/headers/c.inc in sub/c.inc. Its name
    // never becomes part of a path, so it needs no name check.
    const bool flattened = node->type != NodeType::File && node->name == headersName();
    // Tree names come from the tree file, which may have been crafted.
    if (!flattened && !isSafePathComponent(node->name)) {
        log(LogLevel::WRN, tr("En-tête ignoré, nom refusé : %1").arg(node->name));
        return;
    }
    if (node->type == NodeType::File) {
        const QString target = destination + QLatin1Char('/') + node->name;
        // NewOnly below refuses an existing file, so an earlier one has to go first. When
        // flattening brings two headers to the same path, the later one replaces the earlier.
        QFile::remove(target);
        // A plain read and write: QFile::copy costs milliseconds per file,
        // and this runs before every assembler step.
        QFile in(storedFile(store, node));
        // Opened only after the source could be opened, so an unreadable header leaves no empty
        // file behind.
        QFile out(target);
        if (!in.fileName().isEmpty() && in.open(QIODevice::ReadOnly) &&
            out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            out.write(in.readAll());
        return;
    }
    const QString folder = flattened ? destination : destination + QLatin1Char('/') + node->name;
    QDir().mkpath(folder);
    for (ProjectNode *child : node->children)
        mirrorHeaders(child, folder);
}

// Does more than build arguments: it also shows the object in the tree and adds it to objectFiles,
// the list linkProject hands to the linker. It must therefore run once per source and per build.
QStringList BuildController::assemblerArguments(ProjectNode *node, const QString &includeDir)
{
    const QString base = QFileInfo(node->name).completeBaseName();
    const QString object = buildDirectory() + QLatin1Char('/') + base + ".o";
    if (ProjectNode *folder = buildTreeFolder())
        project->getModel()->addVirtualNode(folder, base + ".o", object);
    // "a.asm" and "a.s" both give "a.o", and the second step overwrites the first one's file.
    // Listing the path twice would give the linker every symbol in it twice.
    if (objectFiles.contains(object))
        log(LogLevel::WRN, tr("Deux sources produisent le même objet %1 : seul le dernier sera lié.").arg(base + ".o"));
    else
        objectFiles.append(object);

    BuildCommandLines::AssemblerInputs in;
    in.config = project->getConfig();
    in.source = storedFile(project->getStore(), node);
    in.object = object;
    in.includeDir = includeDir;
    // Looks at the disk, so prepareIncludeDirectory has to run first. Only files directly in the
    // folder count; one that holds nothing but subfolders gives false.
    in.includeHasFiles =
        !includeDir.isEmpty() && QFileInfo(includeDir).isDir() && !QDir(includeDir).entryList(QDir::Files).isEmpty();
    return BuildCommandLines::assemblerArguments(in);
}

// The first candidate with a configured path wins, from the most specific name to the plain one.
// Whether that path leads to a program is left to toolFound; an empty result means no entry had
// one.
QString BuildController::toolProgram(const QString &toolName, const ProjectConfig &config) const
{
    for (const QString &name : BuildCommandLines::toolCandidates(toolName, config)) {
        const QString program = project->toolExecutablePath(project->getToolInfo(name));
        if (!program.isEmpty())
            return program;
    }
    return QString();
}

// An absolute path must exist, a bare name such as "ld" is searched in PATH, and an empty one
// counts as not found.
bool BuildController::toolFound(const QString &program)
{
    if (QDir::isAbsolutePath(program))
        return QFileInfo::exists(program);
    return !program.isEmpty() && !QStandardPaths::findExecutable(program).isEmpty();
}

// Takes one source off the queue and starts its assembler, then returns at once; onProcessFinished
// calls it again for the next source.
void BuildController::assembleNext()
{
    if (!project || !project->isProjectOpen()) {
        pendingFiles.clear();
        return;
    }
    if (pendingFiles.isEmpty()) {
        if (!linkDone && !objectFiles.isEmpty()) {
            linkDone = true;
            linkProject();
        } else {
            finishBuild(true);
        }
        return;
    }
    ProjectNode *node = pendingFiles.takeFirst();
    const QString source = storedFile(project->getStore(), node);
    // Checked before the headers are copied and the object is registered, so a refused source
    // costs neither.
    if (source.isEmpty()) {
        failBuild(tr("Source refusée par le stockage : %1").arg(node->name), false);
        return;
    }
    const QString include = prepareIncludeDirectory();
    const QStringList arguments = assemblerArguments(node, include);
    const ProjectConfig config = project->getConfig();

    const QString toolName = BuildCommandLines::assemblerToolName(config);
    const QString program =
        BuildCommandLines::isCustomAssembler(config) ? config.customPath : toolProgram(toolName, config);
    // Held before the tool is looked up, so a failure below still shows the command: failBuild
    // logs directly, and that writes the held lines first.
    hold(LogLevel::INF, QStringLiteral("[DEBUG CMD] ") + commandText(program, arguments));
    if (!toolFound(program)) {
        failBuild(tr("L'outil '%1' est introuvable sur ce système. Assurez-vous qu'il est installé et présent dans "
                     "votre variable d'environnement PATH.")
                      .arg(program),
                  false);
        return;
    }
    hold(LogLevel::RUN, tr("Assemblage (%1) : %2").arg(toolName, node->name));

    // Only FASM is told the headers folder; the other tools get the program's
    // own environment, handed on without reading it into a copy first.
    QProcessEnvironment environment(QProcessEnvironment::InheritFromParent);
    if (config.assembler.contains(QLatin1String("FASM"), Qt::CaseInsensitive)) {
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("headers"), include);
    }
    process->setProcessEnvironment(environment);
    startStep(program, arguments,
              buildDirectory() + QLatin1Char('/') + QFileInfo(node->name).completeBaseName() + ".o");
    // The tool is already running, so deleting the old headers now happens alongside its work.
    dropStaleInclude();
}

// Common start of assembler, archive and link steps. It resets everything onProcessFinished later
// judges the step by: the expected output and the collected error text.
void BuildController::startStep(const QString &program, const QStringList &arguments, const QString &output)
{
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(100);
    }
    // A stale output would make a tool that writes nothing look successful.
    QFile::remove(output);
    stepOutput = output;
    stepErrors.clear();
    // Fresh decoders, so half a character left over from the previous tool cannot spoil the first
    // output of this one.
    outputDecoder = QStringDecoder(QStringDecoder::Utf8);
    errorDecoder = QStringDecoder(QStringDecoder::Utf8);
    // Set before the start so that onProcessErrorOccurred can name the program.
    process->setProperty("currentProgram", program);
    process->start(program, arguments, QIODevice::ReadWrite);
    // A tool that reads its standard input must see its end, not wait.
    process->closeWriteChannel();
    // Its output is read on the next turn of the event loop, after these.
    held.write();
}

// Asks clang whether it can find a runtime file for a target. The call blocks for up to ten
// seconds, so each answer is kept per program, triple and file, including a negative one from a
// failed or timed-out query.
bool BuildController::clangFindsFile(const QString &program, const QString &triple, const QString &file)
{
    const QString key = program + QLatin1Char('\n') + triple + QLatin1Char('\n') + file;
    const auto known = cRuntimeKnown.constFind(key);
    if (known != cRuntimeKnown.constEnd())
        return *known;
    QProcess query;
    query.start(program, {QStringLiteral("-target"), triple, QStringLiteral("-print-file-name=") + file});
    query.closeWriteChannel();
    bool found = false;
    if (query.waitForFinished(10000) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0) {
        const QString path = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
        // For a file it cannot find, clang prints the bare name back: "libc.a" means missing,
        // while an absolute path to an existing file means found.
        found = QDir::isAbsolutePath(path) && QFileInfo(path).isFile();
    }
    cRuntimeKnown.insert(key, found);
    return found;
}

// Collects the inputs of the last step and starts it. A static library takes the short way through
// the archiver and returns; the other types go on to libraries, entry symbol and C runtime.
// Callers set linkDone first, so that the end of this step closes the build.
void BuildController::linkProject()
{
    if (objectFiles.isEmpty()) {
        failBuild(tr("Aucun fichier objet a linker."), false);
        return;
    }
    const ProjectConfig config = project->getConfig();
    // The name becomes a file name in the build folder.
    if (!ProjectController::isValidName(config.name)) {
        failBuild(tr("Nom de projet refusé : %1").arg(config.name), true);
        return;
    }
    namespace TV = TargetVocabulary;
    BuildCommandLines::LinkInputs in;
    in.config = config;
    in.objects = objectFiles;
    const QString outName = config.name + outputExtension();
    in.output = buildDirectory() + QLatin1Char('/') + outName;
    if (ProjectNode *folder = buildTreeFolder())
        project->getModel()->addVirtualNode(folder, outName, in.output);

    // lastObjectPath is set only by assembleFile, so the exports come from that single object and
    // not from the whole list.
    if ((config.exportGlobal || config.type == QLatin1String(TV::PROJ_ISO)) && !lastObjectPath.isEmpty()) {
        const QString object = QDir::toNativeSeparators(lastObjectPath);
        if (QFileInfo::exists(object))
            in.exports = BuildCommandLines::exportList(BinaryAnalyzer::analyze(object));
    }

    const bool custom = BuildCommandLines::isCustomLinker(config);
    // Archiving resolves no symbols, so the libraries, entry symbol and runtime checks further
    // down do not apply. A custom linker path takes the archiver's place here.
    if (config.type == QLatin1String(TV::PROJ_STATIC)) {
        const QString program = custom ? config.linkerPath : toolProgram(QStringLiteral("GNU AR"), config);
        if (!toolFound(program)) {
            failBuild(tr("L'outil d'archivage est introuvable : %1").arg(program), false);
            return;
        }
        const QStringList arguments = BuildCommandLines::archiveArguments(in);
        hold(LogLevel::RUN, tr("Archivage Statique : %1").arg(config.name));
        hold(LogLevel::INF, tr("[DEBUG LINK] %1 %2 ").arg(quotedProgram(program), arguments.join(QLatin1Char(' '))));
        startStep(program, arguments, in.output);
        return;
    }

    const QString toolName = BuildCommandLines::linkerToolName(config);
    const QString program = custom ? config.linkerPath : toolProgram(toolName, config);
    if (!custom) {
        // Tables compare the name of the plain entry, as stored.
        const toolInfo plain = project->getToolInfo(toolName);
        // The program may come from a more specific candidate, but the engine keeps the plain
        // entry's name, on which the clang test below relies. For a custom linker it stays empty,
        // so that test fails.
        in.engine = plain.name.isEmpty() ? toolName : plain.name;
    }
    hold(LogLevel::RUN, tr("Liaison (%1) : %2").arg(config.type, config.name));
    if (!toolFound(program)) {
        failBuild(tr("Linker introuvable : %1").arg(program), false);
        return;
    }

    // A library folder from the tool registry is preferred, and the one shipped beside the
    // application is the fallback. Its presence is passed on as a flag next to the path.
    const toolInfo winSdk = project->getToolInfo(QStringLiteral("WIN SDK"));
    in.winLibs = QDir::toNativeSeparators(winSdk.available && !winSdk.libraryPath.isEmpty()
                                              ? winSdk.libraryPath
                                              : QCoreApplication::applicationDirPath() + "/toolchain/win_libs");
    in.winLibsExist = QFileInfo(in.winLibs).isDir();
    const toolInfo mingw = project->getToolInfo(QStringLiteral("MINGW GCC"));
    in.mingwLibs = QDir::toNativeSeparators(mingw.available && !mingw.libraryPath.isEmpty()
                                                ? mingw.libraryPath
                                                : QCoreApplication::applicationDirPath() + "/toolchain/lib");
    in.mingwLibsExist = QFileInfo(in.mingwLibs).isDir();

    const QString flags = config.linkFlags.trimmed();
    // Both branches pass on only the libraries that exist. The difference is the warning for
    // missing ones, which is left out when a custom linker's flags contain $LIBS.
    if (!(custom && flags.contains(QLatin1String("$LIBS")))) {
        QStringList missing;
        in.libraries = BuildCommandLines::existingLibraries(config.libraries, project->getProjectPath(), &missing);
        for (const QString &library : missing)
            hold(LogLevel::WRN, tr("Bibliothèque introuvable : %1").arg(library));
    } else {
        in.libraries = BuildCommandLines::existingLibraries(config.libraries, project->getProjectPath());
    }

    QList<BinaryFileDetails> analysed;
    // Objects are analysed at the first question and the results reused, so a link that never asks
    // does not pay for reading them.
    const auto objectsDefine = [&](const QByteArray &name) {
        if (analysed.isEmpty())
            for (const QString &object : objectFiles)
                analysed << BinaryAnalyzer::analyze(object);
        for (const BinaryFileDetails &object : analysed)
            if (BuildCommandLines::definesGlobal(object, name))
                return true;
        return false;
    };
    // A program written with its own _start and the default entry would
    // otherwise start at whatever the linker picks.
    const QString entry = BuildCommandLines::entrySymbol(config);
    // With the entry "main" and objects that define only "_start", the link uses "_start". If an
    // object defines "main", or none defines either symbol, the configured entry stands. The cheap
    // string tests come first to avoid the analysis.
    if (!entry.isEmpty() && entry != QLatin1String("_start") && !objectsDefine(entry.toUtf8()) &&
        objectsDefine("_start")) {
        in.entry = QStringLiteral("_start");
        hold(LogLevel::WRN, tr("Le point d'entrée %1 n'est défini par aucun objet : liaison avec _start.").arg(entry));
    }

    const QString triple = BuildCommandLines::clangLinkTriple(config);
    if (in.engine == QLatin1String("CLANG LINK") && config.type == QLatin1String(TV::PROJ_EXE)) {
        // clang 14's bare-metal driver wants a C library of its own, which
        // no package provides here: without one, an executable links like
        // firmware.
        if (BuildCommandLines::isBareMetalTriple(triple) &&
            !clangFindsFile(program, triple, QStringLiteral("libc.a"))) {
            in.withoutCRuntime = true;
            hold(LogLevel::WRN,
                 tr("Pas de bibliothèque C pour la cible %1 sur ce système : liaison sans elle (-nostdlib). "
                    "Les fonctions d'aide comme __aeabi_uidiv manquent alors, comme pour un firmware "
                    "Bare Metal.")
                     .arg(triple));
        } else if (BuildCommandLines::isLinuxTriple(triple)) {
            // The runner runs static programs only; a cross target often
            // has no C runtime installed, and the program then brings its
            // own _start.
            in.staticLink = true;
            // crt1.o is the start file that holds the C runtime's _start, so its absence is taken
            // to mean that no C library is installed for this target.
            if (!clangFindsFile(program, triple, QStringLiteral("crt1.o"))) {
                in.withoutCRuntime = true;
                hold(LogLevel::WRN, tr("Pas de bibliothèque C pour la cible %1 sur ce système : liaison statique "
                                       "sans elle (-static -nostdlib), le programme fournit son propre _start.")
                                        .arg(triple));
            } else if (objectsDefine("_start")) {
                // Reached only when crt1.o exists; the branch above already links without any
                // start files.
                in.withoutStartFiles = true;
            }
        }
    }

    const QStringList arguments = BuildCommandLines::linkArguments(in);
    hold(LogLevel::INF, QStringLiteral("[DEBUG LINK] ") + commandText(program, arguments));
    // The process is shared, and a FASM step would otherwise leave its headers variable set for
    // the linker.
    process->setProcessEnvironment(QProcessEnvironment(QProcessEnvironment::InheritFromParent));
    // existingLibraries resolved relative entries against this folder, so the linker has to run
    // there to find the same files.
    process->setWorkingDirectory(project->getProjectPath());
    startStep(program, arguments, in.output);
}

void BuildController::onProcessReadyRead()
{
    // The decoder keeps an incomplete UTF-8 sequence between calls, so a character split across
    // two reads comes out whole.
    const QString output = QString(outputDecoder(process->readAllStandardOutput())).trimmed();
    if (!output.isEmpty())
        log(LogLevel::INF, output);
    const QString error = QString(errorDecoder(process->readAllStandardError())).trimmed();
    if (error.isEmpty())
        return;
    log(BuildCommandLines::standardErrorLevel(error), error);
    // Kept for the missing-library check at the end of the step. The limit is tested before
    // appending, so the text can pass it by one chunk, but a noisy tool cannot make it grow
    // without end.
    if (stepErrors.size() < 65536)
        stepErrors += error + QLatin1Char('\n');
}

// Decides what follows a step. With two sources, the first end starts the second assembler, the
// second end starts the link, and the third finishes the build.
void BuildController::onProcessFinished(int exitCode, QProcess::ExitStatus status)
{
    // A step killed by failBuild or onProjectClosed also ends here; the cleared flag keeps it from
    // starting another step.
    if (!buildActive)
        return;
    // Fetches what is still buffered, so the last error lines are logged and are part of
    // stepErrors before it is searched.
    onProcessReadyRead();
    // A tool killed by a signal has not succeeded, whatever its exit code.
    if (exitCode != 0 || status != QProcess::NormalExit) {
        // linkDone limits the hint to the last step, since an assembler error has nothing to do
        // with missing libraries.
        if (linkDone && BuildCommandLines::namesMissingLibrary(stepErrors))
            log(LogLevel::ERR, tr("Bibliothèque C ou bibliothèque introuvable pour la cible : installez-la, ou, si "
                                  "le programme fournit son propre _start, ajoutez -nostdlib -static aux Drapeaux "
                                  "Linker (Propriétés du projet, onglet Liaison)."));
        failBuild(tr("Echec de l'etape actuelle. Build interrompu."), true);
        return;
    }
    // startStep removed any older file of this name, so one that exists now was written by this
    // step.
    if (!QFileInfo::exists(stepOutput)) {
        failBuild(tr("L'outil s'est terminé sans produire %1.").arg(stepOutput), true);
        return;
    }
    if (!pendingFiles.isEmpty()) {
        assembleNext();
    } else if (!linkDone) {
        // Set before the call, because the link's own end must reach the last branch and not link
        // again.
        linkDone = true;
        linkProject();
    } else {
        // Written once the run waiting for this build has started its runner.
        hold(LogLevel::OK, tr("Build termine : %1").arg(BuildCommandLines::elapsedText(buildTimer.elapsed())));
        finishBuild(true);
        held.write();
    }
}

void BuildController::onProcessErrorOccurred(QProcess::ProcessError error)
{
    // QProcess sends no finished signal when the start fails, so that case is handled here. A
    // crash does send one and is left to onProcessFinished, which avoids reporting it twice.
    if (error != QProcess::FailedToStart || !buildActive)
        return;
    failBuild(tr("Impossible de lancer '%1'. Vérifiez l'installation et le PATH.")
                  .arg(process->property("currentProgram").toString()),
              false);
}

// Ends the build without failBuild, which would address the project's console. The flag is cleared
// before the kill, as waiting for the process can deliver its finished signal at once.
void BuildController::onProjectClosed()
{
    if (!buildActive)
        return;
    // The model and its nodes are gone: nothing of this build may touch them.
    buildActive = false;
    pendingFiles.clear();
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(100);
    }
    dropStaleInclude();
    log(LogLevel::ERR, tr("Build interrompu : le projet a été fermé."));
    emit buildFinished(false);
}

// The single way out for a build that cannot go on: logs the reason, empties the queue, stops a
// running tool and emits buildFinished(false). Callers must return right after it.
void BuildController::failBuild(const QString &error, bool showConsole)
{
    log(LogLevel::ERR, error);
    if (showConsole && project)
        emit project->requestSwitchConsoleTab(ProjectController::ConsoleTab::CompileLog);
    pendingFiles.clear();
    // The end of a killed step must not count as this build's end.
    buildActive = false;
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(100);
    }
    finishBuild(false);
}

// Does nothing when no old copy is waiting, so it can be called after a start and again at the end
// of the build. The second call covers a step that moved the headers aside but never started its
// tool.
void BuildController::dropStaleInclude()
{
    if (!staleInclude.isEmpty())
        SafeFile::removeTree(staleInclude);
    staleInclude.clear();
}

void BuildController::finishBuild(bool success)
{
    buildActive = false;
    dropStaleInclude();
    // Emitted last, with the state already settled, so a listener may start a new build from this
    // signal without having its flags overwritten here.
    emit buildFinished(success);
}
