#pragma once

#include <QString>

// The contents of a project's files, one file per store identifier in the
// project's ".store" folder.
//
// Identifiers come from the tree file, which may have been crafted, and
// become file names: every operation accepts only a key of the form the
// system writes (a brace-less UUID, optionally followed by an extension)
// and refuses anything else, so no key can reach outside the store folder.
class ProjectStore
{
public:
    explicit ProjectStore(const QString &projectPath);

    QString getPhysicalPath(const QString &storeId) const;
    QString readFile(const QString &storeId) const;
    bool saveFile(const QString &storeId, const QString &content);
    QString createFile(const QString &storeId, const QString &content);
    bool importFile(const QString &storeId, const QString &sourcePath);
    bool updateExtension(const QString &storeId, const QString &newName);
    bool removeFile(const QString &storeId);
    QString getSessionPath() const;

    QString getProjectPath() const { return projectPath; }
    QString getStorePath() const { return storePath; }

    // A brace-less UUID, as the model gives to new files.
    static bool isValidStoreId(const QString &storeId);
    // A store identifier, optionally followed by an extension without path
    // separators or wildcards.
    static bool isValidStoreKey(const QString &key);

private:
    bool write(const QString &path, const QString &content) const;

    QString projectPath;
    QString storePath;
};
