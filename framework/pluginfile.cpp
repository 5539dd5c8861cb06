/*
 * Reads a plug-in file whole through one descriptor and keeps that descriptor open until
 * destruction. On a failure the constructor returns with fd still at -1, so isValid() is false and
 * the bytes are empty.
 */
#include "pluginfile.h"

#include "binaryanalyzer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PluginFile::PluginFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // Non-blocking so that a named pipe in place of a plug-in cannot hang the start.
    const int opened = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0)
        return;
    struct stat info;
    // Checking the descriptor rather than the path describes the very file that was opened.
    if (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > BinaryAnalyzer::maxFileSize) {
        ::close(opened);
        return;
    }
    data.reserve(qsizetype(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(opened, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // The limit is tested again because the file can grow after fstat.
        if (n < 0 || data.size() + n > BinaryAnalyzer::maxFileSize) {
            data.clear();
            ::close(opened);
            return;
        }
        if (n == 0)
            break;
        data.append(buffer, n);
    }
    // Set before the next line, since openFileName() needs fd to find the real folder.
    fd = opened;
    const QString real = QFileInfo(openFileName()).canonicalFilePath();
    folder = real.isEmpty() ? QString() : QFileInfo(real).path();
}

PluginFile::~PluginFile()
{
    if (fd >= 0)
        ::close(fd);
}

QString PluginFile::openFileName() const
{
    return fd >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(fd) : QString();
}
