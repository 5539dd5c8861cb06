#pragma once

#include "programimage.h"

#include <unicorn/unicorn.h>

#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class GuestFiles;

class GuestMemory;
class ReportWriter;
class SignalDelivery;

// The few system calls small assembly programs make, for Linux and macOS,
// and the ARM semihosting exit and write calls of bare-metal programs.
// Anything else fails with ENOSYS and is named once on the terminal.
class SyscallLayer
{
public:
    SyscallLayer(uc_engine *uc, const ProgramImage &image, GuestMemory &memory, ReportWriter &out);
    ~SyscallLayer();

    // Memory the program may grow into: brk starts after the image, anonymous
    // mappings are placed from mmapBase up to mmapLimit.
    void setMemoryAreas(uint64_t brkStart, uint64_t mmapBase, uint64_t mmapLimit);
    QByteArray inputRead() const;
    void replayInput(const QByteArray &input);
    // Linux programs: rt_sigaction and rt_sigprocmask go there.
    void setSignals(SignalDelivery *delivery) { m_signals = delivery; }
    // Tells a call that waits (standard input) that the run is being stopped.
    void setStopCheck(std::function<bool()> check);
    // At most this many unsupported calls are named, each once.
    static constexpr int kMaxNamed = 32;

    // Linux: returns the value for the result register (a negative errno on failure).
    int64_t linuxCall(uint64_t number, const uint64_t args[6]);
    // macOS (BSD numbers): returns the value, failed tells the caller to set the carry flag.
    uint64_t macCall(uint64_t number, const uint64_t args[6], bool &failed);
    // ARM semihosting: operation and parameter register; returns the result register.
    uint64_t semihosting(uint64_t op, uint64_t param);

    bool exitRequested() const { return m_exit; }
    // macOS calls that answer in two registers (pipe): the second value, once.
    bool takeSecondResult(uint64_t &value)
    {
        value = m_secondResult;
        return std::exchange(m_hasSecondResult, false);
    }
    int exitCode() const { return m_exitCode; }

public:
    enum class Op
    {
        Read,
        Write,
        Exit,
        ExitGroup,
        Brk,
        Mmap,
        Munmap,
        Open,
        OpenAt,
        Close,
        Lseek,
        Fstat,
        FstatAt,
        Unlink,
        UnlinkAt,
        Getcwd,
        Readv,
        Writev,
        ClockGettime,
        ClockGettime64,
        Gettimeofday,
        Time,
        Nanosleep,
        Getpid,
        Getuid,
        Geteuid,
        Getgid,
        Getegid,
        Uname,
        Sigaction,
        Sigprocmask,
        SetTidAddress,
        Mprotect,
        Pipe,
        Pipe2,
        Statx,
        SemwaitSignal,
        Dup,
        Dup2,
        Dup3,
        Unknown
    };
    struct Call
    {
        uint64_t number;
        Op op;
    };

private:
    Op linuxOp(uint64_t number) const;
    int64_t write(uint64_t fd, uint64_t buf, uint64_t len);
    int64_t read(uint64_t fd, uint64_t buf, uint64_t len);
    int64_t brk(uint64_t addr);
    int64_t mmap(uint64_t addr, uint64_t len, uint64_t prot, uint64_t flags, uint64_t fd, uint64_t offset, bool mac);
    int64_t writeStatx(uint64_t at, const struct stat &st);
    int64_t munmap(uint64_t addr, uint64_t len);
    int64_t mprotect(uint64_t addr, uint64_t len, uint64_t prot);
    int64_t call(Op op, const uint64_t a[6], bool mac);
    int64_t vectored(uint64_t fd, uint64_t iov, uint64_t count, bool writing);
    int64_t writeStat(uint64_t at, const struct stat &st, bool mac);
    int64_t writeTime(uint64_t at, int64_t seconds, int64_t fraction, bool wide);
    int64_t uname(uint64_t at);
    QByteArray stringAt(uint64_t addr, bool &ok) const;
    int openFlags(uint64_t guest, bool mac) const;
    void noteRefusal();
    bool writeBytes(uint64_t at, const void *data, uint64_t size);
    void requestExit(int code);
    void unsupported(const QString &what);
    uint64_t wordAt(uint64_t addr, bool &ok) const;

    uc_engine *m_uc;
    const ProgramImage &m_image;
    GuestMemory &m_memory;
    ReportWriter &m_out;
    uint64_t m_brkStart = 0, m_brk = 0;
    bool m_exit = false;
    uint64_t m_secondResult = 0;
    bool m_hasSecondResult = false;
    int m_exitCode = 0;
    std::unique_ptr<GuestFiles> m_files;
    SignalDelivery *m_signals = nullptr;
    int64_t m_sleptNs = 0; // sleeping is virtual: the clocks move on instead
    QSet<QString> m_named;
    bool m_namedFull = false;
};
