#pragma once

#include <QByteArray>
#include <QString>

// A plug-in file opened and read once. Whatever is decided about it (the
// folder it really lies in, its analysis, its signature, its metadata) is
// decided on these bytes, and installing or loading uses the same open file
// or a private copy of these bytes, never the path again: a file swapped
// after the check cannot slip in.
class PluginFile
{
public:
    // Opens the cleaned absolute path; only a regular file is read, up to
    // BinaryAnalyzer::maxFileSize bytes.
    explicit PluginFile(const QString &path);
    ~PluginFile();
    PluginFile(const PluginFile &) = delete;
    PluginFile &operator=(const PluginFile &) = delete;

    bool isValid() const { return fd >= 0; }
    const QByteArray &bytes() const { return data; }
    // Real folder of the file that was opened (links resolved), without a
    // trailing separator; empty when the file could not be opened.
    QString realFolder() const { return folder; }
    // A name of the open file itself (/proc/self/fd/N), valid while this object lives.
    QString openFileName() const;

private:
    int fd = -1;
    QByteArray data;
    QString folder;
};
