#pragma once

#include "cpuprofile.h"
#include "programimage.h"
#include "runneroptions.h"
#include "syscalllayer.h"

#include <unicorn/unicorn.h>

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class GuestMemory;
class ReportWriter;
class SignalDelivery;

// One run of a loaded program under Unicorn: memory layout, registers at
// the start, the hooks for system calls and faults, the time limit, and the
// report of what the CPU holds at the end.
class Emulation
{
public:
    struct Outcome
    {
        enum Kind
        {
            Exited,
            Returned,
            Crashed,
            TimedOut,
            BudgetSpent,
            CodeCacheFull,
            WaitingForInterrupt,
            Failed
        };
        Kind kind = Failed;
        int exitCode = 0;
        int signal = 0;
        uint64_t pc = 0;
        QString text;        // crash description or failure reason
        bool pcExact = true; // false: pc is the start of the faulting block
        uint64_t polled = 0; // time limit on a board: the device register the loop there reads, if any
    };

    Emulation(const ProgramImage &image, const RunnerOptions &options, ReportWriter &out);
    ~Emulation();
    Emulation(const Emulation &) = delete;
    Emulation &operator=(const Emulation &) = delete;

    // Maps the program, finds the entry symbol and sets the CPU up. False
    // with a one-line reason when the run cannot start.
    bool prepare(QString &error);
    // Before prepare(): makes the PC exact at every instruction of
    // [begin, end), for replaying a run up to a memory fault.
    void setPreciseRange(uint64_t begin, uint64_t end)
    {
        m_preciseBegin = begin;
        m_preciseEnd = end;
    }
    // Run-time address of the entry symbol, for the crash mapping. Thumb code
    // keeps its low bit, as the symbol's value in the object file does, so
    // that differences from it land on instructions.
    uint64_t entryAddress() const
    {
        return m_image.arch == ProgramImage::Arch::Arm && m_entryThumb ? (m_entry | 1) : m_entry;
    }
    Outcome run();
    // Standard input the run read; a replay (set before prepare()) reads it again.
    QByteArray inputRead() const;
    void setReplayInput(const QByteArray &input) { m_replayInput = input; }
    // Register, vector, stack and verdict lines for a run that did not crash.
    void writeReport(const Outcome &outcome);

    // Looks a symbol up as given, then with the leading underscore that the
    // run controller strips and Mach-O adds.
    static bool findSymbol(const ProgramImage &image, const QString &name, uint64_t &address);

private:
    static void onInterrupt(uc_engine *uc, uint32_t intno, void *self);
    static void onSyscall(uc_engine *uc, void *self);
    static uint32_t onPortIn(uc_engine *uc, uint32_t port, int size, void *self);
    static void onPortOut(uc_engine *uc, uint32_t port, int size, uint32_t value, void *self);
    static bool onInvalidMemory(uc_engine *uc, uc_mem_type type, uint64_t address, int size, int64_t value, void *self);
    static void onCode(uc_engine *uc, uint64_t address, uint32_t size, void *self);
    static void onCodeInRange(uc_engine *uc, uint64_t address, uint32_t size, void *self);
    static void onCount(uc_engine *uc, uint64_t address, uint32_t size, void *self);
    static uint64_t residentBytes();
    bool stopWanted();
    uint64_t findPolledRegister(uint64_t pc, bool thumb);
    uint64_t findFaultingInstruction(uint64_t blockStart, uint64_t faultAddress);
    bool deliverSignal();
    static void onProbeRead(uc_engine *uc, uc_mem_type type, uint64_t address, int size, int64_t value, void *self);
    static void onProbeWrite(uc_engine *uc, uc_mem_type type, uint64_t address, int size, int64_t value, void *self);
    static void onProbeCode(uc_engine *uc, uint64_t address, uint32_t size, void *self);
    void portFault();

    bool openEngine(QString &error);
    bool chooseEntry(QString &error);
    bool layOutMemory(QString &error);
    void installHooks();
    bool setStartState(QString &error);
    void dropToUserPrivilege();
    void classifyHalt(Outcome &o);
    bool isRiscVBreakpoint(uint64_t pc) const;
    bool waitedAtUserLevel() const;

    void interruptAArch64(uint32_t intno);
    void interruptArm(uint32_t intno);
    void interruptX86(uint32_t intno);
    void interruptRiscV(uint32_t intno);
    void syscall(bool mac);
    void crash(int signal, uint64_t pc, const QString &text);

    bool mapImage(QString &error);
    bool mapRange(uint64_t begin, uint64_t end, int prot);
    bool mapGaps(uint64_t begin, uint64_t end, int prot);
    void mapBoardDevices();
    bool isMapped(uint64_t address) const;
    bool setupProcessStack(QString &error);
    void setupIntrospection();
    void enableFloatingPoint();

    uint64_t reg(int id) const;
    void setReg(int id, uint64_t value);
    void setPc(uint64_t pc);
    bool writeWord(uint64_t address, uint64_t value);

    const ProgramImage &m_image;
    const RunnerOptions &m_options;
    ReportWriter &m_out;
    CpuProfile m_cpu;
    uc_engine *m_uc = nullptr;
    std::unique_ptr<GuestMemory> m_memory;
    std::unique_ptr<SyscallLayer> m_sys;
    std::unique_ptr<SignalDelivery> m_signals; // Linux programs
    bool m_sigreturnPending = false;
    std::vector<uc_hook> m_hooks;

    uint64_t m_entry = 0;      // entry symbol (or program entry)
    uint64_t m_start = 0;      // where emulation begins
    bool m_thumb = false;      // the start is Thumb code
    bool m_entryThumb = false; // the entry symbol is Thumb code
    uint64_t m_trampoline = 0; // return address we control
    uint64_t m_userEntry = 0;  // where a run that drops to user privilege begins
    uint64_t m_stackTop = 0;
    uint64_t m_spAtEntry = 0;
    bool m_callsFunction = false; // the entry is called and its return ends the run
    std::vector<uint64_t> m_savedGpr, m_savedFp;

    bool m_crashed = false;
    int m_crashSignal = 0;
    uint64_t m_crashPc = 0;
    uint64_t m_crashAddress = 0; // what the signal's information names
    int m_crashCode = 1;
    bool m_crashFromMemory = false; // a data fault: m_crashAddress is the data's
    bool m_crashPcPending = false;
    bool m_everyInstructionHooked = false;
    uint64_t m_preciseBegin = 0, m_preciseEnd = 0;
    QByteArray m_replayInput; // null: the runner's own standard input
    QString m_crashText;
    bool m_misaligned = false;
    uint64_t m_misalignedPc = 0;
    std::atomic<bool> m_timedOut{false};
    std::atomic<bool> m_sliceOver{false};
    std::atomic<bool> m_probing{false}; // trial runs the watchdog leaves alone
    bool m_budgetSpent = false;
    bool m_codeFull = false;
    bool m_waiting = false; // firmware waits for an interrupt
    uint64_t m_waitingPc = 0;
    QString m_waitingWhat;
    uint64_t m_executed = 0;

    // Looking for the register a stopped loop polls: the run is over, its
    // effects are undone afterwards.
    struct Probe
    {
        bool active = false;
        uint64_t loopPc = 0;
        uint64_t polled = 0;
        int steps = 0, maxSteps = 0;
        bool closed = false;       // came back to loopPc
        bool drivesDevice = false; // wrote a device register on the way
        bool faulted = false;
        uint64_t faultAddress = 0;
        std::vector<std::pair<uint64_t, QByteArray>> overwritten;
    } m_probe;
};
