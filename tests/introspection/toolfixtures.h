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
    // Runs `program args...` as given (for tools without -o) and returns <folder>/<output>.
    QString make(const QString &program, const QStringList &args, const QString &output);

    QString why() const { return m_why; }
    QString folder() const { return m_folder; }

    static QByteArray read(const QString &path);
    static bool write(const QString &path, const QByteArray &bytes);

private:
    bool run(const QString &program, const QStringList &args);

    QString m_folder;
    QString m_why;
};

// Named fixture files; missing tools leave their entries out and `skipped`
// says why.
struct FixtureSet
{
    struct Entry
    {
        QString name;
        QString path;
    };
    QList<Entry> entries;
    QStringList skipped;

    QString path(const QString &name) const;
    // Adds the entry, or the reason it could not be made.
    void add(const QString &name, const QString &path, const ToolFixtures &tools);
};

// The fixtures every ELF test starts from: objects and executables for the
// four architectures and a stripped shared library.
struct ElfFixtureSet : FixtureSet
{
    static ElfFixtureSet build(const QString &folder);
};

// Mach-O files made with clang, ld64.lld and llvm-lipo: "hello.o" (arm64),
// "x86_64.o", "i386.o", "exe" and "dylib" (arm64), "fat x86_64 first" and
// "fat arm64 first".
struct MachOFixtureSet : FixtureSet
{
    static MachOFixtureSet build(const QString &folder);
    static const char *helloSource;
};

// PE/COFF files made with clang, lld-link, ld.lld and GNU ld: "msvc.o",
// "mingw.o", "i686.o", "wf.dll", "app.exe", "arm64.exe" and "i386pep.exe".
struct PeFixtureSet : FixtureSet
{
    static PeFixtureSet build(const QString &folder);
    static const char *objectSource;
};
