#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Builds test fixtures with the real toolchain programs of the machine into
// a folder. Every call returns the path of the file made, or an empty
// string with `why()` telling which tool is missing or what failed.
class ToolFixtures
{
public:
    explicit ToolFixtures(const QString &folder) : m_folder(folder) {}

    // Writes `source` to <name>.<suffix> and runs `program args... -o <name>.o <source>`.
    QString assemble(const QString &program, const QStringList &args, const QString &name, const QString &source,
                     const QString &suffix = QStringLiteral("s"));
    // Runs `program args... -o <name> inputs...`.
    QString link(const QString &program, const QStringList &args, const QString &name, const QStringList &inputs);

    QString why() const { return m_why; }
    QString folder() const { return m_folder; }

    static QByteArray read(const QString &path);
    static bool write(const QString &path, const QByteArray &bytes);

private:
    bool run(const QString &program, const QStringList &args);

    QString m_folder;
    QString m_why;
};

// The fixtures every ELF test starts from: objects and executables for the
// four architectures and a stripped shared library. Missing tools leave
// their entries out; `skipped` says why.
struct ElfFixtureSet
{
    struct Entry
    {
        QString name;
        QString path;
    };
    QList<Entry> entries;
    QStringList skipped;

    static ElfFixtureSet build(const QString &folder);
};
