/*
 * Reads and writes window layout, project folder names and the recent project list through one
 * QSettings store. Layout is kept as the opaque byte arrays Qt produces, and is written to the
 * store at once. The folder getters all pass through folderName(), which checks the stored text
 * before giving it out, so callers get either an accepted name or the built-in default. The recent
 * list is rewritten whole on each change.
 */
#include "settingscontroller.h"

#include "pathcomponent.h"
#include "settingsstores.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSplitter>
#include <QWidget>

SettingsController::SettingsController(QObject *parent)
    : QObject(parent), settings(SettingsStores::envOrganisation, SettingsStores::envName)
{
}

// The && chain stops at a null window or a missing key, so restoreGeometry() runs only on saved
// data and its own result decides the rest.
bool SettingsController::restoreWindowGeometry(QWidget *window)
{
    return window && settings.contains("window/geometry") &&
           window->restoreGeometry(settings.value("window/geometry").toByteArray());
}

void SettingsController::saveWindowGeometry(QWidget *window)
{
    if (!window)
        return;
    settings.setValue("window/geometry", window->saveGeometry());
    settings.sync();
}

// The name is part of the key, so it must match the one given to saveSplitterState(). Without a
// saved entry the splitter keeps its current sizes.
void SettingsController::restoreSplitterState(const QString &name, QSplitter *splitter)
{
    const QString key = QStringLiteral("splitter/") + name;
    if (splitter && settings.contains(key))
        splitter->restoreState(settings.value(key).toByteArray());
}

void SettingsController::saveSplitterState(const QString &name, QSplitter *splitter)
{
    if (splitter) {
        settings.setValue(QStringLiteral("splitter/") + name, splitter->saveState());
        settings.sync();
    }
}

bool SettingsController::isPlainFolderName(const QString &name)
{
    return isSafePathComponent(name);
}

// These names become path components that the build empties, so a value
// that would leave the project folder falls back to the default.
QString SettingsController::folderName(const char *key, const char *fallback) const
{
    // A missing key yields the fallback, which then goes through the same check as a stored value.
    const QString value = settings.value(QLatin1String(key), QLatin1String(fallback)).toString();
    if (isPlainFolderName(value))
        return value;
    // The refused value stays in the store, so this warning comes back on each read until the
    // setting is changed.
    qWarning().noquote() << QStringLiteral("[Settings] Valeur refusee pour \"%1\", utilisation de \"%2\".")
                                .arg(QLatin1String(key), QLatin1String(fallback));
    return QLatin1String(fallback);
}

QString SettingsController::buildDir() const
{
    return folderName("build/dir", ".quorlix_build");
}

QString SettingsController::srcFolderName() const
{
    return folderName("project/src_folder", "src");
}

QString SettingsController::headersFolderName() const
{
    return folderName("project/headers_folder", "headers");
}

QString SettingsController::chronosFolderName() const
{
    return folderName("project/chronos_folder", "chronos");
}

QString SettingsController::buildFolderName() const
{
    return folderName("project/build_folder", "build");
}

QString SettingsController::templatesFolderName() const
{
    return folderName("project/templates_folder", "templates");
}

QStringList SettingsController::recentProjects() const
{
    return settings.value("recent/projects").toStringList();
}

void SettingsController::addRecentProject(const QString &path)
{
    // Made absolute and cleaned so that "/a/b/../c" and "/a/c" count as one entry. Links are not
    // resolved, so two routes to one folder stay separate.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList list = recentProjects();
    // Removing before prepending moves a known project to the front instead of listing it twice.
    // With ten entries, a new path makes eleven and the oldest is dropped below.
    list.removeAll(absolute);
    list.prepend(absolute);
    while (list.size() > maxRecentProjects)
        list.removeLast();
    settings.setValue("recent/projects", list);
}

void SettingsController::clearRecentProjects()
{
    settings.setValue("recent/projects", QStringList());
}
