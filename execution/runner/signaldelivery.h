#pragma once

#include "programimage.h"

#include <unicorn/unicorn.h>

#include <QByteArray>

#include <cstdint>

// The signal handlers a Linux program installs, and the delivery of the
// synchronous signals the runner raises (faults, traps) to them as the
// kernel of each architecture does: a frame on the stack with the signal's
// information and the interrupted registers, the handler entered with its
// arguments, and rt_sigreturn putting the registers back from that frame.
// Nothing here runs until a fault: the hot path does not know of it.
class SignalDelivery
{
public:
    // sigreturnCode: where the runner may put the return code a handler
    // goes back to when the program names no restorer (a few bytes of the
    // runner's own executable page).
    SignalDelivery(uc_engine *uc, const ProgramImage &image, uint64_t sigreturnCode);

    struct Fault
    {
        int signal = 0;
        int code = 0;         // si_code
        uint64_t address = 0; // si_addr
    };
    enum class Result
    {
        Delivered,
        Default, // no handler: the signal ends the program
        Forced,  // ignored or blocked: it ends the program too
        NoFrame  // the frame could not be built: the kernel ends the program with SIGSEGV
    };

    // rt_sigaction and rt_sigprocmask as the kernel answers them.
    int64_t sigaction(uint64_t signal, uint64_t action, uint64_t oldAction, uint64_t maskSize);
    int64_t sigprocmask(uint64_t how, uint64_t set, uint64_t oldSet, uint64_t maskSize);
    // A handler of the program would run for this signal (else delivery
    // would only end it, and nothing need be prepared).
    bool hasHandler(int signal) const;
    // With the CPU at the faulting instruction (pc given).
    Result deliver(const Fault &fault, uint64_t pc);
    // At the rt_sigreturn call: registers and mask from the frame at SP.
    // False: the frame cannot be read (the kernel then kills with SIGSEGV).
    bool sigreturn();

    bool isSigreturn(uint64_t number) const;

private:
    struct Action
    {
        uint64_t handler = 0, flags = 0, restorer = 0, mask = 0;
    };

    uint64_t reg(int id) const;
    void setReg(int id, uint64_t value);
    bool write(uint64_t at, const QByteArray &bytes);
    bool read(uint64_t at, QByteArray &bytes, qsizetype size) const;
    QByteArray siginfo(const Fault &fault) const;

    bool deliverX86(const Action &a, const Fault &f, uint64_t pc);
    bool deliverAArch64(const Action &a, const Fault &f, uint64_t pc);
    bool deliverRiscV(const Action &a, const Fault &f, uint64_t pc);
    bool deliverArm(const Action &a, const Fault &f, uint64_t pc);
    bool returnX86();
    bool returnAArch64();
    bool returnRiscV();
    bool returnArm();

    uc_engine *m_uc;
    const ProgramImage &m_image;
    uint64_t m_sigreturnCode;
    Action m_actions[65];
    uint64_t m_blocked = 0;
};
