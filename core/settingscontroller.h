#pragma once

#include <QObject>
#include <QSettings>
#include <QStringList>

class QSplitter;
class QWidget;

// The per-user working preferences of the application ("org.quorlix" /
// "quorlixEnv"). Every read goes to the store, nothing is cached.
class SettingsController : public QObject
{
    Q_OBJECT

public:
    explicit SettingsController(QObject *parent = nullptr);

    // False when nothing usable is saved: the window keeps its size.
    bool restoreWindowGeometry(QWidget *window);
    void saveWindowGeometry(QWidget *window);
    void restoreSplitterState(const QString &name, QSplitter *splitter);
    void saveSplitterState(const QString &name, QSplitter *splitter);

    QString buildDir() const;
    QString srcFolderName() const;
    QString headersFolderName() const;
    QString chronosFolderName() const;
    QString buildFolderName() const;
    QString templatesFolderName() const;

    QStringList recentProjects() const;
    void addRecentProject(const QString &path);
    void clearRecentProjects();

    static constexpr int maxRecentProjects = 10;

    // True when the text can stand as one folder name inside the project.
    static bool isPlainFolderName(const QString &name);

private:
    QString folderName(const char *key, const char *fallback) const;

    mutable QSettings settings;
};
