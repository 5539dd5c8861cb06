#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class ProjectController;
class QProcess;

// Git snapshots of the open project: the tree is exported into the
// project's snapshot folder, which holds its own repository, and committed.
class gitController : public QObject
{
    Q_OBJECT

public:
    gitController(ProjectController *project, QObject *parent = nullptr);

    QString getGitPath() const;
    bool isGitAvailable() const;
    bool initRepository();
    // True when the snapshot was committed or nothing had changed.
    bool createSnapshot(const QString &message);
    void cleanSnapshotFolders();

    // The address the snapshot commits carry (setting "git/email").
    static QString userEmail();

private:
    // The snapshot folder may come with the project from someone else.
    bool isUsableSnapshotFolder(const QString &folder) const;
    // Name of a repository setting that would make git run a program
    // (filters, signing, includes...), or an empty text when there is none.
    QString commandBearingSetting(const QString &folder) const;
    void prepare(QProcess &process, const QString &folder) const;
    bool run(QProcess &process, const QStringList &arguments, int waitMs) const;

    ProjectController *project = nullptr;
};
