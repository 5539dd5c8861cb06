#include "toolfixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

bool ToolFixtures::run(const QString &program, const QStringList &args)
{
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty()) {
        m_why = program + QStringLiteral(" is not installed");
        return false;
    }
    QProcess p;
    p.setWorkingDirectory(m_folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_why = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

QString ToolFixtures::assemble(const QString &program, const QStringList &args, const QString &name,
                               const QString &source, const QString &suffix)
{
    const QString src = m_folder + QLatin1Char('/') + name + QLatin1Char('.') + suffix;
    const QString out = m_folder + QLatin1Char('/') + name + QStringLiteral(".o");
    if (!write(src, source.toUtf8())) {
        m_why = QStringLiteral("cannot write ") + src;
        return {};
    }
    if (!run(program, args + QStringList{QStringLiteral("-o"), out, src}))
        return {};
    return out;
}

QString ToolFixtures::link(const QString &program, const QStringList &args, const QString &name,
                           const QStringList &inputs)
{
    const QString out = m_folder + QLatin1Char('/') + name;
    if (!run(program, args + QStringList{QStringLiteral("-o"), out} + inputs))
        return {};
    return out;
}

QByteArray ToolFixtures::read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ToolFixtures::write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

namespace {

const char *x86Source = R"(
    .text
    .globl _start
    .type _start,@function
_start:
    call f
    mov $60, %eax
    xor %edi, %edi
    syscall
    .globl f
    .type f,@function
f:  ret
    .globl _g
    .type _g,@function
_g: ret
untyped_code:
    nop
    .section .init,"ax",@progbits
init_label:
    nop
    .section .rodata,"a"
ro_label:
    .byte 1
    .data
    .globl counter
    .type counter,@object
counter:
    .quad 1
    .quad weak_ref
    .weak weak_ref
    .bss
buffer:
    .zero 64
    .globl abs_sym
    .set abs_sym, 0x1234
)";

const char *aarch64Source = R"(
    .text
    .globl _start
    .type _start,%function
_start:
    bl f
    b .
    .globl f
    .type f,%function
f:  ret
    .globl _f
    .type _f,%function
_f: ret
    .word 0x12345678
)";

const char *arm32Source = R"(
    .syntax unified
    .text
    .arm
    .globl _start
    .type _start,%function
_start:
    bl thumb_fn
    b .
    .thumb
    .globl thumb_fn
    .type thumb_fn,%function
    .thumb_func
thumb_fn:
    bx lr
    .align 2
    .word 0x12345678
)";

const char *riscvSource = R"(
    .text
    .globl _start
    .type _start,@function
_start:
    call f
    j _start
    .globl f
    .type f,@function
f:  ret
)";

const char *sharedSource = R"(
    .text
    .globl api_entry
    .type api_entry,@function
api_entry:
    call external_fn@PLT
    ret
    .globl api_other
    .type api_other,@function
api_other:
    ret
    .data
    .globl api_data
    .type api_data,@object
    .size api_data, 8
api_data:
    .quad 7
)";

} // namespace

ElfFixtureSet ElfFixtureSet::build(const QString &folder)
{
    ElfFixtureSet set;
    ToolFixtures tools(folder);
    const auto add = [&](const QString &name, const QString &path) {
        if (path.isEmpty())
            set.skipped << name + QStringLiteral(": ") + tools.why();
        else
            set.entries.append({name, path});
    };
    struct Target
    {
        const char *name;
        const char *as;
        QStringList asArgs;
        const char *ld;
        const char *source;
    };
    const Target targets[] = {
        {"x86_64", "as", {QStringLiteral("--64")}, "ld", x86Source},
        {"aarch64", "aarch64-linux-gnu-as", {}, "aarch64-linux-gnu-ld", aarch64Source},
        {"arm32", "arm-none-eabi-as", {}, "arm-none-eabi-ld", arm32Source},
        {"riscv64", "riscv64-linux-gnu-as", {}, "riscv64-linux-gnu-ld", riscvSource},
    };
    for (const Target &t : targets) {
        const QString name = QLatin1String(t.name);
        const QString object = tools.assemble(QLatin1String(t.as), t.asArgs, name, QLatin1String(t.source));
        add(name + QStringLiteral(".o"), object);
        if (!object.isEmpty())
            add(name + QStringLiteral(" exe"), tools.link(QLatin1String(t.ld), {}, name + QStringLiteral("_exe"), {object}));
    }
    const QString pic = tools.assemble(QStringLiteral("as"), {QStringLiteral("--64")}, QStringLiteral("shared"),
                                       QLatin1String(sharedSource));
    if (pic.isEmpty())
        set.skipped << QStringLiteral("shared library: ") + tools.why();
    else
        add(QStringLiteral("stripped .so"),
            tools.link(QStringLiteral("ld"),
                       {QStringLiteral("-shared"), QStringLiteral("-s"), QStringLiteral("-e"), QStringLiteral("api_entry")},
                       QStringLiteral("libshared.so"), {pic}));
    return set;
}
