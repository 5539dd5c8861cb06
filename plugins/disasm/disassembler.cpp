/*
 * Cuts the section's bytes into ranges of one instruction set or plain data, and decodes each
 * range into lines. Run holds the state of one request: stateBoundaries finds the ranges, decode
 * picks the decoder for the architecture and state, and add or addData appends the finished line.
 * Decoders work with offsets into the request's data; the request's address is added for the
 * engines and for the printed line. The engine wrappers own their library handles, and the LLVM
 * ones are created on first use. Text views returned by an engine point into its own buffer, so a
 * line must be built before the next decode.
 */
#include "disassembler.h"

#include "mappingsymbol.h"

#include <capstone/capstone.h>
#include <llvm-c/Disassembler.h>
#include <llvm-c/Target.h>

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// How a range of bytes is read. Arm and Thumb occur for ARM32 alone, Code stands for the single
// instruction set of the other architectures, and Data is listed without decoding.
enum class State
{
    Code,
    Arm,
    Thumb,
    Data
};

// An x86 instruction has at most 15 bytes and the other units here at most 4, so the cap cuts no
// decoded instruction.
constexpr qsizetype maxLineBytes = 16;

// The offset counts from the start of the request's data, not from address 0. The state holds up
// to the next boundary or the end of the data.
struct Boundary
{
    quint64 offset;
    State state;
};

// Hex pairs in file order, separated by blanks; written by hand because it
// runs once per instruction.
QString hexBytes(const uchar *bytes, qsizetype count)
{
    static constexpr char digits[] = "0123456789abcdef";
    count = std::min(count, maxLineBytes);
    if (count <= 0)
        return {};
    // Two digits per byte and a blank between bytes: 4 bytes need 4 * 3 - 1 = 11 characters. The
    // text starts uninitialised, so the loop must fill exactly that many.
    QString text(count * 3 - 1, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < count; ++i) {
        *out++ = QLatin1Char(digits[bytes[i] >> 4]);
        *out++ = QLatin1Char(digits[bytes[i] & 0xF]);
        if (i + 1 < count)
            *out++ = QLatin1Char(' ');
    }
    return text;
}

// The digits are a minimum width padded with zeros: value 0x1f with 4 digits gives "0x001f".
QString hexValue(quint64 value, int digits)
{
    return QStringLiteral("0x%1").arg(value, digits, 16, QLatin1Char('0'));
}

// LLVM's RISC-V printer writes immediates in decimal whatever the option:
// "8(sp)" becomes "0x8(sp)", "-6" "-0x6"; register names are left alone.
std::string_view hexImmediates(std::string_view operands, std::string &buffer)
{
    // The result is a view of the buffer, so it holds until the next call with the same buffer.
    buffer.clear();
    const auto isWord = [](char c) { return std::isalnum(uchar(c)) || c == '_' || c == '.'; };
    for (size_t i = 0; i < operands.size();) {
        // A number may start only where no word character precedes it; that keeps the 0 of "a0"
        // part of the register name.
        const bool boundary = i == 0 || !isWord(operands[i - 1]);
        const bool negative = operands[i] == '-' && i + 1 < operands.size() && std::isdigit(uchar(operands[i + 1]));
        if (boundary && (std::isdigit(uchar(operands[i])) || negative)) {
            size_t end = i + (negative ? 1 : 0);
            quint64 value = 0;
            while (end < operands.size() && std::isdigit(uchar(operands[end])))
                value = value * 10 + quint64(operands[end++] - '0');
            // Digits that run on into a word are copied unchanged. In "0x1f" the 0 is followed by
            // x, so it stays, and the 1 after the x is no boundary either.
            if (end < operands.size() && isWord(operands[end])) {
                buffer.append(operands.substr(i, end - i));
            } else {
                // The longest text is "-0x", 16 digits and the terminator, 20 characters in all.
                char text[24];
                std::snprintf(text, sizeof text, "%s0x%llx", negative ? "-" : "",
                              static_cast<unsigned long long>(value));
                buffer.append(text);
            }
            i = end;
            continue;
        }
        buffer.push_back(operands[i++]);
    }
    return buffer;
}

using Words = std::unordered_set<std::string_view>;

// The whole rest must be a condition, so an empty rest or a longer word does not match.
bool endsWithCondition(std::string_view rest)
{
    static const Words conditions{"eq", "ne", "cs", "hs", "cc", "lo", "mi", "pl", "vs",
                                  "vc", "hi", "ls", "ge", "lt", "gt", "le", "al"};
    return conditions.count(rest) != 0;
}

// Control-flow class of one instruction from its mnemonic (and, for the few
// Arm returns spelled as moves or pops, its operands).
quint32 classify(int arch, std::string_view mnemonic, std::string_view operands)
{
    using C = Disassembler;
    // The result is a line colour, with 0 for instructions that are neither a branch nor a return.
    switch (arch) {
    case C::X86_64:
    case C::X86: {
        // Prefixes ("bnd jmp", "notrack call", "rep ret") come first.
        const auto blank = mnemonic.rfind(' ');
        if (blank != std::string_view::npos)
            mnemonic.remove_prefix(blank + 1);
        static const Words returns{"ret",    "retq",    "retl",    "retw",    "retf",     "retfq",    "retfw", "lret",
                                   "lretq",  "lretl",   "lretw",   "iret",    "iretd",    "iretq",    "iretl", "iretw",
                                   "sysret", "sysretq", "sysretl", "sysexit", "sysexitq", "sysexitl", "uiret"};
        static const Words branches{"call",  "callq", "calll", "callw", "lcall", "lcallq", "lcalll", "lcallw", "ljmp",
                                    "ljmpq", "ljmpl", "ljmpw", "loop",  "loope", "loopne", "loopz",  "loopnz"};
        if (returns.count(mnemonic))
            return C::returnColour;
        // The conditional jumps and jmp all begin with j, so the set needs to list just the calls,
        // far jumps and loops.
        if ((!mnemonic.empty() && mnemonic.front() == 'j') || branches.count(mnemonic))
            return C::branchColour;
        return 0;
    }
    case C::ARM64: {
        static const Words returns{"ret", "retaa", "retab", "eret", "eretaa", "eretab"};
        static const Words branches{"b",     "bl",    "br",     "blr",    "braa", "brab", "braaz", "brabz",
                                    "blraa", "blrab", "blraaz", "blrabz", "cbz",  "cbnz", "tbz",   "tbnz"};
        if (returns.count(mnemonic))
            return C::returnColour;
        // Conditional branches carry their condition after a dot, as in "b.eq", so the prefix
        // covers all conditions.
        if (branches.count(mnemonic) || mnemonic.starts_with("b.") || mnemonic.starts_with("bc."))
            return C::branchColour;
        return 0;
    }
    case C::ARM32: {
        // Width suffixes go first, so that "beq.w" is compared as "beq".
        for (std::string_view suffix : {".w", ".n"})
            if (mnemonic.ends_with(suffix))
                mnemonic.remove_suffix(suffix.size());
        const bool toPc = operands.find("pc") != std::string_view::npos;
        // Returns are tested before branches because "bx" can be either: "bx lr" is a return,
        // while "bx r3" falls through to the branch set. The prefix test also takes conditional
        // forms such as "bxeq lr".
        if ((mnemonic.starts_with("bx") && operands == "lr") || (mnemonic == "pop" && toPc) ||
            (mnemonic.starts_with("ldm") && toPc) || (mnemonic == "mov" && operands.starts_with("pc,")))
            return C::returnColour;
        static const Words branches{"b", "bl", "blx", "bx", "bxj", "cbz", "cbnz", "tbb", "tbh"};
        if (branches.count(mnemonic))
            return C::branchColour;
        // Each base is tried with the rest as a condition. "bls" fails as "bl" plus "s" but
        // matches as "b" plus "ls", while "bic" matches nothing because "ic" is no condition.
        for (std::string_view base : {"blx", "bl", "bx", "b"})
            if (mnemonic.starts_with(base) && endsWithCondition(mnemonic.substr(base.size())))
                return C::branchColour;
        return 0;
    }
    case C::RISCV: {
        static const Words returns{"ret", "mret", "sret", "uret"};
        static const Words branches{"j",    "jal",  "jalr", "jr",    "call", "tail",   "beq",    "bne",   "blt", "bge",
                                    "bltu", "bgeu", "beqz", "bnez",  "blez", "bgez",   "bltz",   "bgtz",  "bgt", "ble",
                                    "bgtu", "bleu", "c.j",  "c.jal", "c.jr", "c.jalr", "c.beqz", "c.bnez"};
        if (returns.count(mnemonic))
            return C::returnColour;
        if (branches.count(mnemonic))
            return C::branchColour;
        return 0;
    }
    default:
        return 0;
    }
}

// LLVM's target registry is shared by the whole process and jobs may run in parallel, so call_once
// makes later callers wait until registration is complete. Thumb is part of the ARM target; x86 is
// not registered because Capstone alone decodes it.
void initialiseLlvm()
{
    static std::once_flag once;
    std::call_once(once, [] {
        LLVMInitializeAArch64TargetInfo();
        LLVMInitializeAArch64TargetMC();
        LLVMInitializeAArch64Disassembler();
        LLVMInitializeARMTargetInfo();
        LLVMInitializeARMTargetMC();
        LLVMInitializeARMDisassembler();
        LLVMInitializeRISCVTargetInfo();
        LLVMInitializeRISCVTargetMC();
        LLVMInitializeRISCVDisassembler();
    });
}

// One LLVM disassembler context for one instruction set.
class LlvmEngine
{
public:
    LlvmEngine(const char *triple, const char *features)
    {
        initialiseLlvm();
        // No callbacks are passed, so LLVM gets no symbol names from here. A null context is
        // tolerated: decode then rejects every input and the callers write data lines.
        context = LLVMCreateDisasmCPUFeatures(triple, "", features, nullptr, 0, nullptr, nullptr);
        if (context)
            LLVMSetDisasmOptions(context, LLVMDisassembler_Option_PrintImmHex);
    }
    ~LlvmEngine()
    {
        if (context)
            LLVMDisasmDispose(context);
    }
    // The context has one owner; a copy would dispose of it a second time.
    LlvmEngine(const LlvmEngine &) = delete;
    LlvmEngine &operator=(const LlvmEngine &) = delete;

    // Length of the instruction decoded at bytes, 0 when rejected.
    size_t decode(const uchar *bytes, size_t size, quint64 address, std::string_view &mnemonic,
                  std::string_view &operands)
    {
        if (!context || size == 0)
            return 0;
        // The C interface takes a non-const pointer, hence the cast. The size limits what the
        // decoder may read, so callers pass no more than what is left of their range.
        const size_t length =
            LLVMDisasmInstruction(context, const_cast<uchar *>(bytes), size, address, text, sizeof text);
        if (length == 0)
            return 0;
        // LLVM writes mnemonic and operands as one text with tabs, such as "\tadd\tx0, x1, x2".
        // Trimming and cutting at the first blank gives "add" and "x0, x1, x2".
        std::string_view all(text);
        const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
        while (!all.empty() && isBlank(all.front()))
            all.remove_prefix(1);
        while (!all.empty() && isBlank(all.back()))
            all.remove_suffix(1);
        size_t cut = 0;
        while (cut < all.size() && !isBlank(all[cut]))
            ++cut;
        mnemonic = all.substr(0, cut);
        operands = all.substr(cut);
        while (!operands.empty() && isBlank(operands.front()))
            operands.remove_prefix(1);
        return length;
    }

private:
    LLVMDisasmContextRef context = nullptr;
    // Backs the views handed out by decode; the next decode overwrites it.
    char text[512] = {};
};

// Owns a Capstone handle and one instruction record that is reused for each decode. Check isOpen
// before using either.
class CapstoneEngine
{
public:
    CapstoneEngine(cs_arch arch, cs_mode mode, bool att)
    {
        // Resetting the handle after a failed open makes isOpen false and keeps the destructor
        // from closing it.
        if (cs_open(arch, mode, &handle) != CS_ERR_OK) {
            handle = 0;
            return;
        }
        // Intel is Capstone's default syntax for x86, so only AT&T needs an option.
        if (att)
            cs_option(handle, CS_OPT_SYNTAX, CS_OPT_SYNTAX_ATT);
        insn = cs_malloc(handle);
    }
    ~CapstoneEngine()
    {
        if (insn)
            cs_free(insn, 1);
        if (handle)
            cs_close(&handle);
    }
    CapstoneEngine(const CapstoneEngine &) = delete;
    CapstoneEngine &operator=(const CapstoneEngine &) = delete;

    bool isOpen() const { return handle && insn; }

    csh handle = 0;
    cs_insn *insn = nullptr;
};

// Works through one request and collects its lines. It keeps a reference to the request and a raw
// pointer to its bytes, so the request must outlive it.
class Run
{
public:
    explicit Run(const Disassembler::Request &request)
        : request(request), base(reinterpret_cast<const uchar *>(request.data.constData()))
    {
        // A capacity guess of one line per three bytes: 300 bytes reserve 101 lines. The list
        // still grows when instructions are shorter.
        lines.reserve(request.data.size() / 3 + 1);
    }

    // Decodes the ranges in ascending order, so the lines come out by address. The list is moved
    // out at the end, which makes this a one-time call.
    QList<DisasmLine> run()
    {
        const std::vector<Boundary> boundaries = stateBoundaries();
        const quint64 size = quint64(request.data.size());
        for (size_t i = 0; i < boundaries.size(); ++i) {
            const quint64 end = i + 1 < boundaries.size() ? boundaries[i + 1].offset : size;
            if (end > boundaries[i].offset)
                decode(boundaries[i].offset, end, boundaries[i].state);
        }
        return std::move(lines);
    }

private:
    bool isArm() const { return request.arch == Disassembler::ARM32; }
    bool hasMappingSymbols() const
    {
        return request.arch == Disassembler::ARM32 || request.arch == Disassembler::ARM64 ||
               request.arch == Disassembler::RISCV;
    }

    // The state used until a mapping symbol says otherwise. An unknown architecture starts as
    // data, so its bytes are listed rather than decoded.
    State defaultState() const
    {
        switch (request.arch) {
        case Disassembler::X86_64:
        case Disassembler::X86:
        case Disassembler::ARM64:
        case Disassembler::RISCV:
            return State::Code;
        case Disassembler::ARM32:
            return State::Arm;
        default:
            return State::Data;
        }
    }

    // Offsets at which the instruction set changes, from the mapping symbols
    // of the request's section; the first entry is always offset 0.
    std::vector<Boundary> stateBoundaries() const
    {
        State initial = defaultState();
        std::vector<std::pair<quint64, State>> marks;
        bool oddFunction = false;
        if (hasMappingSymbols() && !request.section.isEmpty()) {
            const QByteArray section = request.section.toUtf8();
            for (const SymbolDetails &symbol : request.symbols) {
                if (symbol.section != section)
                    continue;
                if (!isMappingSymbol(symbol.name)) {
                    // Bit 0 of an ARM function address marks Thumb code. It is noted here and used
                    // below only for ARM32 without mapping symbols.
                    if (symbol.kind == "Function" && (symbol.address & 1))
                        oddFunction = true;
                    continue;
                }
                // The letter after the first character selects the state: d is data everywhere, a
                // and t count for ARM32 only, and x for the others. Any other letter leaves the
                // state as it was.
                const char c = symbol.name.at(1);
                State state;
                if (c == 'd')
                    state = State::Data;
                else if (isArm() && c == 't')
                    state = State::Thumb;
                else if (isArm() && c == 'a')
                    state = State::Arm;
                else if (!isArm() && c == 'x')
                    state = State::Code;
                else
                    continue;
                marks.emplace_back(symbol.address, state);
            }
        }
        // Without any mark, one odd function address is enough to read the whole section as Thumb.
        if (isArm() && marks.empty() && oddFunction)
            initial = State::Thumb;
        // Sorting lets the loop below stop early. It must be stable so that, of several marks at
        // one address, the last in symbol order decides.
        std::stable_sort(marks.begin(), marks.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<Boundary> boundaries{{0, initial}};
        const quint64 start = request.address;
        const quint64 size = quint64(request.data.size());
        for (const auto &[address, state] : marks) {
            // Marks at or before the start only set the opening state, and the nearest one wins.
            // With start 0x1000, a t mark at 0xff0 and a d mark at 0x1000 open the range as data;
            // a mark at 0x1008 begins a new range at offset 8.
            if (address <= start) {
                boundaries.front().state = state;
                continue;
            }
            const quint64 offset = address - start;
            if (offset >= size)
                break;
            // Two marks at one address replace the state instead of adding an empty range, so the
            // offsets stay strictly ascending.
            if (boundaries.back().offset == offset)
                boundaries.back().state = state;
            else
                boundaries.push_back({offset, state});
        }
        return boundaries;
    }

    // Appends one decoded instruction. The views may point into an engine's buffer, so everything
    // kept is copied into a QString or a string key here.
    void add(quint64 offset, qsizetype length, std::string_view mnemonic, std::string_view operands)
    {
        if (request.arch == Disassembler::RISCV)
            operands = hexImmediates(operands, scratch);
        DisasmLine line;
        line.address = request.address + offset;
        line.bytes = hexBytes(base + offset, length);
        // A section uses a few hundred mnemonics: one shared text each, and
        // outside ARM32 (whose returns depend on operands) one class each.
        auto known = mnemonics.find(mnemonic);
        // The lookup takes the view directly; a string is allocated only the first time a mnemonic
        // appears.
        if (known == mnemonics.end()) {
            const QString text = QString::fromLatin1(mnemonic.data(), qsizetype(mnemonic.size()));
            std::string key(mnemonic);
            known = mnemonics.emplace(std::move(key), Mnemonic{text, classify(request.arch, mnemonic, {})}).first;
        }
        line.mnemonic = known->second.text;
        if (!operands.empty())
            line.operands = QString::fromLatin1(operands.data(), qsizetype(operands.size()));
        // The cached class was computed without operands. That is enough elsewhere, but ARM32
        // needs them to tell "pop {r4, pc}" from "pop {r4}".
        line.rgba =
            request.arch == Disassembler::ARM32 ? classify(request.arch, mnemonic, operands) : known->second.rgba;
        lines.append(std::move(line));
    }

    // Lengths 4 and 2 are read as one little-endian value, and anything else as a single byte. The
    // bytes 1f 20 03 d5 keep that order in the byte column but give the operand 0xd503201f. The
    // caller must have that many bytes left.
    void addData(quint64 offset, qsizetype length, const char *directive)
    {
        quint64 value = 0;
        if (length == 4)
            value = qFromLittleEndian<quint32>(base + offset);
        else if (length == 2)
            value = qFromLittleEndian<quint16>(base + offset);
        else
            value = base[offset];
        DisasmLine line;
        line.address = request.address + offset;
        line.bytes = hexBytes(base + offset, length);
        line.mnemonic = QLatin1String(directive);
        line.operands = hexValue(value, int(length * 2));
        line.rgba = Disassembler::dataColour;
        lines.append(std::move(line));
    }

    // Data words, then a ".short" and a ".byte" for a tail.
    void addDataRange(quint64 offset, quint64 end, const char *unitDirective = ".word")
    {
        // The difference is unsigned, so offset must not be past end. Seven bytes give one word
        // here, then a short and a byte from addTail.
        while (end - offset >= 4) {
            addData(offset, 4, unitDirective);
            offset += 4;
        }
        addTail(offset, end);
    }

    // Expects at most three bytes, which is what the decoding loops leave over.
    void addTail(quint64 offset, quint64 end)
    {
        if (end - offset >= 2) {
            addData(offset, 2, ".short");
            offset += 2;
        }
        if (end > offset)
            addData(offset, 1, ".byte");
    }

    // Data is handled before the architecture is looked at, since it is listed the same way for
    // all of them.
    void decode(quint64 begin, quint64 end, State state)
    {
        if (state == State::Data) {
            addDataRange(begin, end);
            return;
        }
        switch (request.arch) {
        case Disassembler::X86_64:
        case Disassembler::X86:
            decodeX86(begin, end);
            return;
        case Disassembler::ARM64:
            decodeArm64(begin, end);
            return;
        case Disassembler::ARM32:
            if (state == State::Thumb)
                decodeThumb(begin, end);
            else
                decodeWords(arm(), begin, end);
            return;
        case Disassembler::RISCV:
            decodeRiscV(begin, end);
            return;
        default:
            addDataRange(begin, end);
        }
    }

    void emitCapstone(cs_insn *insn, quint64 offset) { add(offset, insn->size, insn->mnemonic, insn->op_str); }

    // Instructions have no fixed length or alignment, so after a rejected byte decoding is tried
    // again at the very next one.
    void decodeX86(quint64 begin, quint64 end)
    {
        CapstoneEngine engine(CS_ARCH_X86, request.arch == Disassembler::X86_64 ? CS_MODE_64 : CS_MODE_32,
                              request.syntax == Disassembler::ATT);
        if (!engine.isOpen()) {
            addDataRange(begin, end);
            return;
        }
        const uint8_t *code = base + begin;
        size_t size = end - begin;
        uint64_t address = request.address + begin;
        while (size > 0) {
            // Taken before decoding, because a successful cs_disasm_iter moves code, size and
            // address past the instruction.
            const quint64 offset = quint64(code - base);
            if (cs_disasm_iter(engine.handle, &code, &size, &address, engine.insn)) {
                emitCapstone(engine.insn, offset);
                continue;
            }
            // A failed call leaves the position alone, so all three values are moved by hand;
            // otherwise the loop would not end.
            addData(offset, 1, ".byte");
            ++code;
            --size;
            ++address;
        }
    }

    // Tries Capstone first for each 4-byte unit, then LLVM, and writes ".inst" when both reject
    // it. If Capstone did not open, LLVM gets every unit.
    void decodeArm64(quint64 begin, quint64 end)
    {
        CapstoneEngine engine(CS_ARCH_ARM64, CS_MODE_ARM, false);
        const uint8_t *code = base + begin;
        size_t size = end - begin;
        uint64_t address = request.address + begin;
        while (size >= 4) {
            const quint64 offset = quint64(code - base);
            if (engine.isOpen() && cs_disasm_iter(engine.handle, &code, &size, &address, engine.insn)) {
                emitCapstone(engine.insn, offset);
                continue;
            }
            std::string_view mnemonic, operands;
            if (aarch64().decode(code, 4, address, mnemonic, operands) == 4)
                add(offset, 4, mnemonic, operands);
            else
                addData(offset, 4, ".inst");
            // Reached only when Capstone did not decode the unit and so did not advance.
            code += 4;
            size -= 4;
            address += 4;
        }
        // Both paths move code, so its distance from base is the first offset not yet listed.
        addTail(quint64(code - base), end);
    }

    // Fixed 4-byte units (ARM state).
    void decodeWords(LlvmEngine &engine, quint64 offset, quint64 end)
    {
        while (end - offset >= 4) {
            std::string_view mnemonic, operands;
            const size_t length = engine.decode(base + offset, 4, request.address + offset, mnemonic, operands);
            if (length == 4) {
                add(offset, 4, mnemonic, operands);
            } else {
                addData(offset, 4, ".inst");
            }
            offset += 4;
        }
        addTail(offset, end);
    }

    // Instructions take 2 or 4 bytes. The M-profile engine is asked first and the A-profile engine
    // gets what it rejects, so an encoding both accept is printed as M-profile.
    void decodeThumb(quint64 offset, quint64 end)
    {
        while (end - offset >= 2) {
            // With 2 bytes left the decoder sees just those, so it cannot join them with bytes of
            // the next range.
            const size_t available = std::min<quint64>(end - offset, 4);
            std::string_view mnemonic, operands;
            size_t length = thumbM().decode(base + offset, available, request.address + offset, mnemonic, operands);
            if (length == 0)
                length = thumbA().decode(base + offset, available, request.address + offset, mnemonic, operands);
            if (length == 0) {
                // Only 2 bytes are skipped, so the second half of a rejected 4-byte unit is tried
                // as an instruction of its own.
                addData(offset, 2, ".short");
                offset += 2;
                continue;
            }
            add(offset, qsizetype(length), mnemonic, operands);
            offset += length;
        }
        addTail(offset, end);
    }

    // Compressed instructions make the step 2 or 4 bytes, as the decoder reports it.
    void decodeRiscV(quint64 offset, quint64 end)
    {
        LlvmEngine &engine = riscv();
        while (end - offset >= 2) {
            const size_t available = std::min<quint64>(end - offset, 4);
            std::string_view mnemonic, operands;
            const size_t length = engine.decode(base + offset, available, request.address + offset, mnemonic, operands);
            if (length != 0) {
                add(offset, qsizetype(length), mnemonic, operands);
                offset += length;
                continue;
            }
            // The two low bits 11 mark a 32-bit unit; anything else is 16-bit.
            if ((base[offset] & 3) == 3 && available == 4) {
                addData(offset, 4, ".inst");
                offset += 4;
            } else {
                addData(offset, 2, ".short");
                offset += 2;
            }
        }
        addTail(offset, end);
    }

    // Creates the engine on first use and ignores the triple and features after that, so a slot
    // must be used for one configuration per run.
    LlvmEngine &lazy(std::unique_ptr<LlvmEngine> &slot, const char *triple, const char *features)
    {
        if (!slot)
            slot = std::make_unique<LlvmEngine>(triple, features);
        return *slot;
    }
    LlvmEngine &aarch64() { return lazy(a64, "aarch64-unknown-linux-gnu", "+v9a,+sve2,+sme,+lse,+pauth,+bti,+mte"); }
    LlvmEngine &arm() { return lazy(armState, "armv8a-none-eabi", "+neon"); }
    LlvmEngine &thumbM() { return lazy(thumbMainline, "thumbv8.1m.main-none-eabi", "+mve.fp,+8msecext"); }
    LlvmEngine &thumbA() { return lazy(thumbAProfile, "thumbv8a-none-eabi", "+neon"); }
    // Both widths can share a slot because is64 does not change during a run.
    LlvmEngine &riscv()
    {
        return request.is64 ? lazy(rv, "riscv64-unknown-elf", "+m,+a,+f,+d,+c")
                            : lazy(rv, "riscv32-unknown-elf", "+m,+a,+f,+d,+c");
    }

    const Disassembler::Request &request;
    const uchar *base;
    QList<DisasmLine> lines;
    // Holds the rewritten RISC-V operands while add copies them into the line.
    std::string scratch;
    struct Mnemonic
    {
        QString text;
        quint32 rgba;
    };
    // The is_transparent tag, together with std::equal_to<>, allows lookup by string_view. The
    // hash must equal that of a std::string with the same text, which the standard guarantees.
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, Mnemonic, Hash, std::equal_to<>> mnemonics;
    // Null until first needed and freed with the run.
    std::unique_ptr<LlvmEngine> a64, armState, thumbMainline, thumbAProfile, rv;
};

} // namespace

Disassembler::Request Disassembler::requestFromMap(const QVariantMap &data)
{
    Request request;
    request.data = data.value(QStringLiteral("data")).toByteArray();
    request.address = data.value(QStringLiteral("address")).toULongLong();
    request.arch = data.value(QStringLiteral("arch")).toInt();
    request.is64 = data.value(QStringLiteral("is64")).toBool();
    const int syntax = data.value(QStringLiteral("syntax")).toInt();
    // Any value other than ATT selects Intel.
    request.syntax = syntax == ATT ? ATT : Intel;
    request.section = data.value(QStringLiteral("section")).toString();
    const QVariant symbols = data.value(QStringLiteral("symbols"));
    if (symbols.canConvert<std::vector<SymbolDetails>>())
        request.symbols = symbols.value<std::vector<SymbolDetails>>();
    return request;
}

QList<DisasmLine> Disassembler::disassemble(const Request &request)
{
    if (request.data.isEmpty())
        return {};
    // The temporary Run lives until the end of this statement, so the request it refers to stays
    // valid and its engines are freed on return.
    return Run(request).run();
}
