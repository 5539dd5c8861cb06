/*
 * Assembles small freestanding programs from source text, runs them under the runner and checks
 * the exit code and the lines they print, in most tests also against a reference run. initTestCase
 * has to come first: it builds the Linux fixtures that the tests and their data tables then refer
 * to by name, while the two Mach-O programs are built inside their own tests. A program reports
 * through its output and an exit code that usually carries a measured value, such as a file size,
 * with 99 or a check number for failure. The fixed expectations are compared before the reference
 * run, so a missing qemu skips only the second half of a test.
 */
#include "runnerharness.h"
#include "testenv.h"

#include <QCoreApplication>

#include <csignal>

// System calls as the real system answers them: each program runs in a
// fresh working folder under the runner and, where it can, under qemu-user
// (x86_64 on the host itself), and both must print the same and end the
// same. File access outside the working folder is refused.
namespace {

// Files: create, write, close, reopen, read back, seek, fstat, remove; then
// vectored output, getpid/getuid, uname, the clocks and a pipe to itself.
// Prints what it read and exits with the file's size (6) when all agreed.
const char kA64Calls[] = R"(
.globl _start
_start:
    mov x0, #-100
    adr x1, name
    mov x2, #0x241              // O_WRONLY | O_CREAT | O_TRUNC
    mov x3, #0644
    mov x8, #56                 // openat
    svc #0
    mov x19, x0
    adr x1, text
    mov x2, #6
    mov x8, #64                 // write
    svc #0
    mov x0, x19
    mov x8, #57                 // close
    svc #0
    mov x0, #-100
    adr x1, name
    mov x2, #0
    mov x8, #56
    svc #0
    mov x19, x0
    adr x1, buf
    mov x2, #64
    mov x8, #63                 // read
    svc #0
    mov x20, x0
    mov x0, #1
    adr x1, buf
    mov x2, x20
    mov x8, #64
    svc #0
    mov x0, x19
    mov x1, #0
    mov x2, #2                  // SEEK_END
    mov x8, #62                 // lseek
    svc #0
    mov x21, x0
    mov x0, x19
    adr x1, statbuf
    mov x8, #80                 // fstat
    svc #0
    adr x1, statbuf
    ldr x22, [x1, #48]          // st_size
    mov x0, #-100
    adr x1, name
    mov x2, #0
    mov x8, #35                 // unlinkat
    svc #0
    mov x23, x0
    // writev of two pieces
    mov x0, #1
    adr x1, iov
    mov x2, #2
    mov x8, #66
    svc #0
    // a pipe to itself
    adr x0, fds
    mov x1, #0
    mov x8, #59                 // pipe2
    svc #0
    adr x9, fds
    ldr w0, [x9, #4]
    adr x1, piped
    mov x2, #5
    mov x8, #64
    svc #0
    adr x9, fds
    ldr w0, [x9]
    adr x1, buf
    mov x2, #64
    mov x8, #63
    svc #0
    mov x2, x0
    mov x0, #1
    adr x1, buf
    mov x8, #64
    svc #0
    // uname: the machine field
    adr x0, uts
    mov x8, #160
    svc #0
    mov x0, #1
    adr x1, uts
    add x1, x1, #260
    mov x2, #7
    mov x8, #64
    svc #0
    mov x0, #1
    adr x1, nl
    mov x2, #1
    mov x8, #64
    svc #0
    // clocks and ids answer without error
    mov x0, #1
    adr x1, ts
    mov x8, #113                // clock_gettime
    svc #0
    orr x23, x23, x0
    adr x0, ts
    mov x1, #0
    mov x8, #101                // nanosleep of the value just read would be long: sleep 0
    adr x0, zero
    svc #0
    orr x23, x23, x0
    mov x8, #172                // getpid
    svc #0
    cmp x0, #0
    b.le fail
    mov x8, #174                // getuid
    svc #0
    cmp x22, x21
    b.ne fail
    cbnz x23, fail
    mov x0, x22
    mov x8, #93
    svc #0
fail:
    mov x0, #99
    mov x8, #93
    svc #0
name: .asciz "made.txt"
text: .ascii "hello\n"
one: .ascii "two "
two: .ascii "pieces\n"
piped: .ascii "pipe\n"
nl: .ascii "\n"
.p2align 3
iov: .quad one, 4, two, 7
zero: .quad 0, 0
.bss
.p2align 3
buf: .skip 64
statbuf: .skip 128
fds: .skip 8
ts: .skip 16
uts: .skip 400
)";

// Does the aarch64 program's work with x86_64's own call numbers, without lseek, nanosleep and
// getuid. The size comes from fstat alone: st_size sits 48 bytes into the structure, so the six
// written bytes give r13 = 6 and exit code 6. Values needed later stay in r12 to r14, because
// syscall overwrites rax, rcx and r11. r14 gathers the results of unlink and clock_gettime with
// or, so one nonzero result is enough to end with 99. The machine name starts at byte 260 of the
// uname buffer, after four fields of 65 bytes.
const char kX64Calls[] = R"(
global _start
section .text
_start:
    mov eax, 2                  ; open
    lea rdi, [rel name]
    mov esi, 0x241
    mov edx, 0o644
    syscall
    mov r12, rax
    mov eax, 1
    mov rdi, r12
    lea rsi, [rel text]
    mov edx, 6
    syscall
    mov eax, 3
    mov rdi, r12
    syscall
    mov eax, 257                ; openat
    mov rdi, -100
    lea rsi, [rel name]
    xor edx, edx
    syscall
    mov r12, rax
    xor eax, eax
    mov rdi, r12
    lea rsi, [rel buf]
    mov edx, 64
    syscall
    mov rdx, rax
    mov eax, 1
    mov edi, 1
    lea rsi, [rel buf]
    syscall
    mov eax, 5                  ; fstat
    mov rdi, r12
    lea rsi, [rel statbuf]
    syscall
    mov r13, [rel statbuf + 48]
    mov eax, 87                 ; unlink
    lea rdi, [rel name]
    syscall
    mov r14, rax
    mov eax, 20                 ; writev
    mov edi, 1
    lea rsi, [rel iov]
    mov edx, 2
    syscall
    mov eax, 22                 ; pipe
    lea rdi, [rel fds]
    syscall
    mov eax, 1
    mov edi, [rel fds + 4]
    lea rsi, [rel piped]
    mov edx, 5
    syscall
    xor eax, eax
    mov edi, [rel fds]
    lea rsi, [rel buf]
    mov edx, 64
    syscall
    mov rdx, rax
    mov eax, 1
    mov edi, 1
    lea rsi, [rel buf]
    syscall
    mov eax, 63                 ; uname
    lea rdi, [rel uts]
    syscall
    mov eax, 1
    mov edi, 1
    lea rsi, [rel uts + 260]
    mov edx, 6
    syscall
    mov eax, 1
    mov edi, 1
    lea rsi, [rel nl]
    mov edx, 1
    syscall
    mov eax, 228                ; clock_gettime
    mov edi, 1
    lea rsi, [rel ts]
    syscall
    or r14, rax
    mov eax, 39                 ; getpid
    syscall
    test rax, rax
    jle fail
    test r14, r14
    jnz fail
    mov eax, 60
    mov rdi, r13
    syscall
fail:
    mov eax, 60
    mov edi, 99
    syscall
section .data
name: db "made.txt", 0
text: db "hello", 10
one: db "two "
two: db "pieces", 10
piped: db "pipe", 10
nl: db 10
align 8
iov: dq one, 4, two, 7
section .bss
buf: resb 64
statbuf: resb 144
fds: resd 2
ts: resq 2
uts: resb 400
)";

// Uses the aarch64 call numbers, since both follow Linux's generic table, with the number in a7.
// a0 is both first argument and result, so the descriptor from openat goes straight into the next
// write or read, and s1 keeps it for close and fstat. The count from a read must move to a2 before
// a0 becomes descriptor 1; the other way round, a2 would be 1 and a single byte would be written.
const char kRv64Calls[] = R"(
.globl _start
_start:
    li a0, -100
    la a1, name
    li a2, 0x241
    li a3, 0644
    li a7, 56
    ecall
    mv s1, a0
    la a1, text
    li a2, 6
    li a7, 64
    ecall
    mv a0, s1
    li a7, 57
    ecall
    li a0, -100
    la a1, name
    li a2, 0
    li a7, 56
    ecall
    mv s1, a0
    la a1, buf
    li a2, 64
    li a7, 63
    ecall
    mv a2, a0
    li a0, 1
    la a1, buf
    li a7, 64
    ecall
    mv a0, s1
    la a1, statbuf
    li a7, 80
    ecall
    la a1, statbuf
    ld s2, 48(a1)
    li a0, -100
    la a1, name
    li a2, 0
    li a7, 35
    ecall
    mv s3, a0
    li a0, 1
    la a1, iov
    li a2, 2
    li a7, 66
    ecall
    la a0, fds
    li a1, 0
    li a7, 59
    ecall
    la t0, fds
    lw a0, 4(t0)
    la a1, piped
    li a2, 5
    li a7, 64
    ecall
    la t0, fds
    lw a0, 0(t0)
    la a1, buf
    li a2, 64
    li a7, 63
    ecall
    mv a2, a0
    li a0, 1
    la a1, buf
    li a7, 64
    ecall
    la a0, uts
    li a7, 160
    ecall
    li a0, 1
    la a1, uts
    addi a1, a1, 260
    li a2, 7
    li a7, 64
    ecall
    li a0, 1
    la a1, nl
    li a2, 1
    li a7, 64
    ecall
    li a0, 1
    la a1, ts
    li a7, 113
    ecall
    or s3, s3, a0
    li a7, 172
    ecall
    blez a0, fail
    bnez s3, fail
    mv a0, s2
    li a7, 93
    ecall
fail:
    li a0, 99
    li a7, 93
    ecall
.data
name: .asciz "made.txt"
text: .ascii "hello\n"
one: .ascii "two "
two: .ascii "pieces\n"
piped: .ascii "pipe\n"
nl: .ascii "\n"
.p2align 3
iov: .dword one, 4, two, 7
.bss
.p2align 3
buf: .skip 64
statbuf: .skip 128
fds: .skip 8
ts: .skip 16
uts: .skip 400
)";

// The file is created with openat and reopened with plain open, so both calls are exercised. The
// low word of st_size is enough for a size of 6 on this little-endian target. The "ldr rX, =value"
// forms load from a literal pool; .ltorg places that pool behind the final exit call, where
// execution does not run into it and the loads, which reach about 4 KB, still find it. r6 keeps
// the result of unlink until the end, where anything but 0 gives 99.
const char kArmCalls[] = R"(
.syntax unified
.arch armv7-a
.arm
.globl _start
_start:
    ldr r0, =-100
    ldr r1, =name
    ldr r2, =0x241
    ldr r3, =0644
    ldr r7, =322            @ openat
    svc #0
    mov r4, r0
    ldr r1, =text
    mov r2, #6
    mov r7, #4
    svc #0
    mov r0, r4
    mov r7, #6              @ close
    svc #0
    ldr r0, =name
    mov r1, #0
    mov r7, #5              @ open
    svc #0
    mov r4, r0
    ldr r1, =buf
    mov r2, #64
    mov r7, #3
    svc #0
    mov r2, r0
    mov r0, #1
    ldr r1, =buf
    mov r7, #4
    svc #0
    mov r0, r4
    ldr r1, =statbuf
    mov r7, #197            @ fstat64
    svc #0
    ldr r1, =statbuf
    ldr r5, [r1, #48]       @ st_size, low word
    ldr r0, =name
    mov r7, #10             @ unlink
    svc #0
    mov r6, r0
    mov r0, #1
    ldr r1, =iov
    mov r2, #2
    mov r7, #146            @ writev
    svc #0
    ldr r0, =fds
    mov r7, #42             @ pipe
    svc #0
    ldr r3, =fds
    ldr r0, [r3, #4]
    ldr r1, =piped
    mov r2, #5
    mov r7, #4
    svc #0
    ldr r3, =fds
    ldr r0, [r3]
    ldr r1, =buf
    mov r2, #64
    mov r7, #3
    svc #0
    mov r2, r0
    mov r0, #1
    ldr r1, =buf
    mov r7, #4
    svc #0
    ldr r0, =uts
    mov r7, #122            @ uname
    svc #0
    mov r0, #1
    ldr r1, =uts
    add r1, r1, #260
    mov r2, #6
    mov r7, #4
    svc #0
    mov r0, #1
    ldr r1, =nl
    mov r2, #1
    mov r7, #4
    svc #0
    mov r7, #20             @ getpid
    svc #0
    cmp r0, #0
    ble fail
    cmp r6, #0
    bne fail
    mov r0, r5
    mov r7, #1
    svc #0
fail:
    mov r0, #99
    mov r7, #1
    svc #0
.ltorg
.data
name: .asciz "made.txt"
text: .ascii "hello\n"
one: .ascii "two "
two: .ascii "pieces\n"
piped: .ascii "pipe\n"
nl: .ascii "\n"
.p2align 2
iov: .word one, 4, two, 7
.bss
.p2align 3
buf: .skip 64
statbuf: .skip 104
fds: .skip 8
uts: .skip 400
)";

// macOS numbers in x16, errors in the carry flag; no qemu runs Mach-O here,
// so the expected end is fixed.
const char kMacCalls[] = R"(
.globl _main
.p2align 2
_main:
    adrp x0, name@PAGE
    add x0, x0, name@PAGEOFF
    mov x1, #0x601              // O_WRONLY | O_CREAT | O_TRUNC
    mov x2, #0644
    mov x16, #5                 // open
    svc #0x80
    mov x19, x0
    adrp x1, text@PAGE
    add x1, x1, text@PAGEOFF
    mov x2, #6
    mov x16, #4
    svc #0x80
    mov x0, x19
    mov x16, #6                 // close
    svc #0x80
    adrp x0, name@PAGE
    add x0, x0, name@PAGEOFF
    mov x1, #0
    mov x16, #5
    svc #0x80
    mov x19, x0
    adrp x1, buf@PAGE
    add x1, x1, buf@PAGEOFF
    mov x2, #64
    mov x16, #3                 // read
    svc #0x80
    mov x2, x0
    mov x0, #1
    adrp x1, buf@PAGE
    add x1, x1, buf@PAGEOFF
    mov x16, #4
    svc #0x80
    mov x0, x19
    mov x1, #0
    mov x2, #2
    mov x16, #199               // lseek
    svc #0x80
    mov x20, x0
    adrp x0, name@PAGE
    add x0, x0, name@PAGEOFF
    mov x16, #10                // unlink
    svc #0x80
    b.cs fail
    mov x16, #20                // getpid
    svc #0x80
    mov x0, x20
    ret
fail:
    mov x0, #99
    ret
.data
name: .asciz "made.txt"
text: .ascii "hello\n"
.p2align 3
buf: .skip 64
)";

// Opens what it is told (x0 names the path), prints the result's low byte
// as the exit code: 13 is EACCES.
const char kA64OpenOne[] = R"(
.globl _start
_start:
    mov x0, #-100
    adr x1, path
    mov x2, #0
    mov x8, #56
    svc #0
    neg x0, x0
    mov x8, #93
    svc #0
path: .asciz PATH
)";

// mprotect: data made executable runs (exit 42); code made read-only and
// then written faults at the store (the text is writable before, with -N).
const char kA64Protect[] = R"(
.globl _start, store
_start:
.if VARIANT == 1
    adr x1, code
    ldr x2, [x1]
    adr x3, page
    str x2, [x3]
    mov x0, x3
    mov x1, #4096
    mov x2, #5                  // PROT_READ | PROT_EXEC
    mov x8, #226
    svc #0
    cbnz x0, bad
    adr x3, page
    blr x3
.else
    adr x0, _start
    and x0, x0, #~0xfff
    mov x1, #4096
    mov x2, #5
    mov x8, #226
    svc #0
    adr x1, store
store:
    str x0, [x1]
.endif
    mov x8, #93
    svc #0
bad:
    mov x0, #1
    mov x8, #93
    svc #0
code:
    mov x0, #42
    ret
.data
.p2align 12
page: .skip 4096
)";

// Standard input copied to the output in reads of 5 bytes until its end;
// the exit code is the number of reads that gave bytes.
const char kX64Input[] = R"(
global _start
section .text
_start:
    xor r12d, r12d
again:
    xor edi, edi
    lea rsi, [rel buf]
    mov edx, 5
    xor eax, eax                ; read
    syscall
    test rax, rax
    jle done
    inc r12
    mov rdx, rax
    mov edi, 1
    lea rsi, [rel buf]
    mov eax, 1
    syscall
    jmp again
done:
    mov rdi, r12                ; the number of reads that gave bytes
    mov eax, 60
    syscall
section .bss
buf: resb 8
)";

// The same loop as the x86_64 program, counting in s1 because a0 is overwritten by each call. blez
// leaves the loop both at the end of input (0) and on an error (negative), so neither is counted.
// The count of the read has to reach a2 before a0 is set to descriptor 1.
const char kRv64Input[] = R"(
.globl _start
_start:
    li s1, 0
again:
    li a0, 0
    la a1, buf
    li a2, 5
    li a7, 63
    ecall
    blez a0, done
    addi s1, s1, 1
    mv a2, a0
    li a0, 1
    la a1, buf
    li a7, 64
    ecall
    j again
done:
    mv a0, s1
    li a7, 93
    ecall
.bss
buf: .skip 8
)";

// Reads a byte of standard input; an "x" leads to a load from 0 a few
// instructions into a block.
const char kX64InputCrash[] = R"(
global _start, crash
section .text
_start:
    xor edi, edi
    lea rsi, [rel buf]
    mov edx, 8
    xor eax, eax
    syscall
    cmp byte [rel buf], 'x'
    jne done
    mov rbx, 1
    add rbx, 2
    xor ecx, ecx
crash:
    mov rax, [rcx]
done:
    mov eax, 60
    xor edi, edi
    syscall
section .bss
buf: resb 8
)";

// The x86_64 clocks as Linux answers them, into the caller's stack frame.
const char kX64Clocks[] = R"(
; Each check prints its line; a failed one exits with its number.
global _start
section .text
_start:
    call realtime
    call dayandzone
    call seconds
    call sleep
    mov eax, 60
    xor edi, edi
    syscall

; clock_gettime(CLOCK_REALTIME, rsp) into 16 bytes of the frame, returning
; through the registers saved below it.
realtime:
    push rbp
    mov rbp, rsp
    push rbx
    push r12
    sub rsp, 16
    mov rbx, 0x1234
    mov r12, 0x5678
    mov eax, 228
    xor edi, edi
    mov rsi, rsp
    syscall
after_call:
    mov edi, 1
    test rax, rax
    jnz fail
    lea rdx, [rel after_call]
    cmp rcx, rdx                ; the instruction put the return address there
    jne fail
    cmp qword [rsp], 1600000000
    jb fail
    cmp qword [rsp + 8], 1000000000
    jae fail
    cmp rbx, 0x1234
    jne fail
    cmp r12, 0x5678
    jne fail
    lea rsi, [rel m_realtime]
    call say
    add rsp, 16
    pop r12
    pop rbx
    pop rbp
    ret

; gettimeofday with a time zone, the time zone checked for being written
dayandzone:
    sub rsp, 40
    mov qword [rsp + 16], -1
    mov rdi, rsp
    lea rsi, [rsp + 16]
    mov eax, 96
    syscall
    mov edi, 2
    test rax, rax
    jnz fail
    cmp qword [rsp], 1600000000
    jb fail
    cmp qword [rsp + 8], 1000000
    jae fail
    cmp qword [rsp + 16], -1
    je fail
    lea rsi, [rel m_day]
    call say
    add rsp, 40
    ret

; time(&t): the result and the stored value agree
seconds:
    sub rsp, 24
    mov rdi, rsp
    mov eax, 201
    syscall
    mov edi, 3
    cmp rax, 1600000000
    jb fail
    mov rdx, [rsp]
    sub rdx, rax
    cmp rdx, 1
    ja fail
    lea rsi, [rel m_time]
    call say
    add rsp, 24
    ret

; nanosleep with the remainder on a canary: untouched when not interrupted
sleep:
    sub rsp, 40
    mov qword [rsp], 0
    mov qword [rsp + 8], 1000
    mov rax, 0x1122334455667788
    mov [rsp + 16], rax
    mov [rsp + 24], rax
    mov rdi, rsp
    lea rsi, [rsp + 16]
    mov eax, 35
    syscall
    mov edi, 4
    test rax, rax
    jnz fail
    mov rax, 0x1122334455667788
    cmp [rsp + 16], rax
    jne fail
    cmp [rsp + 24], rax
    jne fail
    lea rsi, [rel m_sleep]
    call say
    add rsp, 40
    ret

; rsi: a line of 8 bytes
say:
    mov edi, 1
    mov edx, 8
    mov eax, 1
    syscall
    ret

fail:
    mov eax, 60
    syscall

section .rodata
m_realtime: db "realtim", 10
m_day:      db "daytime", 10
m_time:     db "seconds", 10
m_sleep:    db "nanosle", 10
)";

// mmap reports an error as a value from -4095 to -1. Adding 4096 with cmn and testing b.hi catches
// exactly that range, while an ordinary address passes. The private write changes only the first
// byte, and printing starts at the second, so the output "apped" comes from the file's contents
// and the byte read back afterwards shows whether the file changed. The file is opened without
// O_TRUNC, so the size of 6 relies on starting in a folder that has no mapped.txt yet.
const char kA64FileMapping[] = R"(
// Maps its input file privately, prints its bytes, writes to the mapping,
// and reads the file again: the write did not reach it. Then statx of the
// file gives its size. Exit code: the size.
.globl _start
_start:
    mov x0, #-100
    adr x1, name
    mov x2, #0x42               // O_RDWR | O_CREAT
    mov x3, #0644
    mov x8, #56                 // openat
    svc #0
    mov x19, x0
    adr x1, text
    mov x2, #6
    mov x8, #64                 // write "mapped"
    svc #0
    mov x0, #0
    mov x1, #4096
    mov x2, #3                  // PROT_READ | PROT_WRITE
    mov x3, #2                  // MAP_PRIVATE
    mov x4, x19
    mov x5, #0
    mov x8, #222                // mmap
    svc #0
    cmn x0, #4096
    b.hi bad
    mov x20, x0
    mov w1, #'X'
    strb w1, [x20]              // a private write
    mov x1, x20
    add x1, x1, #1
    mov x0, #1
    mov x2, #5
    mov x8, #64                 // "apped" from the mapping
    svc #0
    mov x0, x19
    mov x1, #0
    mov x2, #0
    mov x8, #62                 // lseek to the start
    svc #0
    mov x0, x19
    adr x1, buf
    mov x2, #1
    mov x8, #63                 // read
    svc #0
    adr x1, buf
    ldrb w2, [x1]
    cmp w2, #'m'                // the file is unchanged
    b.ne bad
    mov x0, #-100
    adr x1, name
    mov x2, #0
    mov x3, #0x7ff
    adr x4, stx
    mov x8, #291                // statx
    svc #0
    cbnz x0, bad
    adr x1, stx
    ldr x22, [x1, #40]          // stx_size
    mov x0, #-100
    adr x1, name
    mov x2, #0
    mov x8, #35                 // unlinkat
    svc #0
    mov x0, x22
    mov x8, #93
    svc #0
bad:
    mov x0, #99
    mov x8, #93
    svc #0
name: .asciz "mapped.txt"
text: .ascii "mapped"
.data
buf: .skip 8
.p2align 3
stx: .skip 256
)";

// s1 keeps the descriptor because the write replaces a0 with its own result; the file is still
// open when statx is asked about it. The size field starts at byte 40 of the statx buffer and is
// 64 bits wide, so lw reads its low half, which is 6 for the text written here. The program prints
// nothing, so its only evidence is the exit code.
const char kRv32Statx[] = R"(
# RISC-V 32 has no fstat: statx with AT_EMPTY_PATH on the descriptor gives
# the size of what was written. Exit code: the size.
.globl _start
_start:
    li a0, -100
    la a1, name
    li a2, 0x42                 # O_RDWR | O_CREAT
    li a3, 0644
    li a7, 56                   # openat
    ecall
    mv s1, a0
    la a1, text
    li a2, 6
    li a7, 64                   # write
    ecall
    mv a0, s1
    la a1, empty
    li a2, 0x1000               # AT_EMPTY_PATH
    li a3, 0x7ff
    la a4, stx
    li a7, 291                  # statx
    ecall
    bnez a0, bad
    la a1, stx
    lw s2, 40(a1)               # stx_size, low word
    li a0, -100
    la a1, name
    li a2, 0
    li a7, 35                   # unlinkat
    ecall
    mv a0, s2
    li a7, 93
    ecall
bad:
    li a0, 99
    li a7, 93
    ecall
.data
name: .asciz "sized.txt"
empty: .asciz ""
text: .ascii "sized!"
.p2align 3
stx: .skip 256
)";

// The carry flag tells success from failure, so it has to be tested straight after the call. For
// the sleep the test is the reverse of the others: a timeout counts as an error, so a clear carry
// leads to fail and a set carry must come with 60 in x0. The timeout is 0 seconds and 1000
// nanoseconds. x21 holds the read's count, 5 of the 16 bytes asked for, across the later calls,
// and _main hands it back by returning instead of making an exit call.
const char kMacPipeAndSleep[] = R"(
// macOS: pipe answers both descriptors in x0 and x1; a write to one is read
// from the other. nanosleep's call (__semwait_signal, no semaphore, relative
// timeout) ends by timing out. Exit code: the bytes read.
.globl _main
.p2align 2
_main:
    mov x16, #42                // pipe
    svc #0x80
    b.cs fail
    mov x19, x0
    mov x20, x1
    cmp x19, x20
    b.eq fail
    mov x0, x20
    adrp x1, text@PAGE
    add x1, x1, text@PAGEOFF
    mov x2, #5
    mov x16, #4                 // write
    svc #0x80
    mov x0, x19
    adrp x1, buf@PAGE
    add x1, x1, buf@PAGEOFF
    mov x2, #16
    mov x16, #3                 // read
    svc #0x80
    b.cs fail
    mov x21, x0
    mov x2, x0
    mov x0, #1
    adrp x1, buf@PAGE
    add x1, x1, buf@PAGEOFF
    mov x16, #4
    svc #0x80
    mov x0, #0
    mov x1, #0
    mov x2, #1
    mov x3, #1
    mov x4, #0
    mov x5, #1000
    mov x16, #334               // __semwait_signal
    svc #0x80
    b.cc fail
    cmp x0, #60                 // ETIMEDOUT: slept the whole time
    b.ne fail
    mov x0, x21
    ret
fail:
    mov x0, #99
    ret
.data
text: .ascii "pipe\n"
buf: .skip 16
)";

} // namespace

// Qt Test pairs a test with the function of the same name ending in _data and runs the test once
// per row, so renaming one of the two means renaming both. QObject has to stay the first base
// class, as moc requires. A new Linux fixture needs its source above, a build step in initTestCase
// and a REQUIRE_FIXTURE with the same name in the test that runs it.
class TestRunnerSyscalls : public QObject, public RunnerHarness
{
    Q_OBJECT

    // One run in its own fresh working folder.
    RunResult runIn(const QString &folder, const QString &prog)
    {
        RunResult r;
        QProcess p;
        p.setWorkingDirectory(folder);
        // Started before the process, so the measured time includes launching the runner as well
        // as the program's own run.
        QElapsedTimer t;
        t.start();
        // The second argument is the place where other tests give an entry symbol, such as "crash"
        // or "store".
        p.start(m_runner, {prog, ""});
        // Ends the child's standard input at once, so a program that reads it sees the end instead
        // of waiting until the time limit.
        p.closeWriteChannel();
        // After ten seconds without an end the process is killed. Its exit status then reads as a
        // crash, so a hanging program fails the callers' comparison with NormalExit instead of
        // blocking the whole test run.
        if (!p.waitForFinished(10000))
            p.kill();
        // Needed after a kill, which only sends the signal: the exit status and the remaining
        // output are settled once the process has really ended. When it ended in time, this
        // returns immediately.
        p.waitForFinished();
        r.ms = t.elapsed();
        // Reading drains the process's buffer, so the bytes are taken once and the lines below are
        // split from this copy. A second read would return nothing.
        r.raw = p.readAllStandardOutput();
        // Skipping empty parts drops the piece behind the last newline, so "a\nb\n" gives two
        // lines. It also hides blank lines in the output; a test that cares about them has to look
        // at raw.
        r.lines = QString::fromUtf8(r.raw).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        r.status = p.exitStatus();
        r.exitCode = p.exitCode();
        return r;
    }

    // One source assembled (the prefix's assembler, or nasm, with its
    // options after the name) and linked by the prefix's ld.
    void buildWith(const QString &name, const char *source, const QString &prefix, const QStringList &as,
                   const QStringList &ld)
    {
        // nasm is named as it stands, whereas "as" takes the prefix: "riscv64-linux-gnu-" and "as"
        // give "riscv64-linux-gnu-as". The list must hold at least the assembler's name, since
        // first() needs an element.
        const QString assembler = as.first() == "nasm" ? as.first() : prefix + as.first();
        build(name, {assembler, prefix + "ld"}, [&](QString &e) {
            // The first list element was the assembler's name, so mid(1) passes on just the
            // options. The && keeps the linker from running on an object file that was not
            // written, and leaves e with the assembler's message.
            return exec(tool({assembler}), as.mid(1) + QStringList{writeSource(name + ".s", source), "-o", name + ".o"},
                        e) &&
                   exec(tool({prefix + "ld"}), ld + QStringList{name + ".o", "-o", name}, e);
        });
    }

private slots:
    // Qt Test runs this once before the other tests, and a failed check in here keeps them from
    // running at all. Each fixture is built under its own name with the list of tools it needs.
    void initTestCase()
    {
        QVERIFY2(setupFault().isEmpty(), qPrintable(setupFault()));
        // The program reaches its strings and buffers with adr, which spans one megabyte either
        // way, so text and .bss have to stay close together in the linked file.
        build("a64calls", {"aarch64-linux-gnu-as", "aarch64-linux-gnu-ld"}, [&](QString &e) {
            return exec(tool({"aarch64-linux-gnu-as"}), {writeSource("a64calls.s", kA64Calls), "-o", "a64calls.o"},
                        e) &&
                   exec(tool({"aarch64-linux-gnu-ld"}), {"-static", "a64calls.o", "-o", "a64calls"}, e);
        });
        // _start does not set up the gp register. Linker relaxation could turn the la address
        // pairs into gp-relative ones that would then point to the wrong place, so --no-relax
        // keeps them relative to the program counter.
        build("rv64calls", {"riscv64-linux-gnu-as", "riscv64-linux-gnu-ld"}, [&](QString &e) {
            return exec(tool({"riscv64-linux-gnu-as"}),
                        {"-march=rv64imafd", writeSource("rv64calls.s", kRv64Calls), "-o", "rv64calls.o"}, e) &&
                   exec(tool({"riscv64-linux-gnu-ld"}), {"-static", "--no-relax", "rv64calls.o", "-o", "rv64calls"}, e);
        });
        // A bare-metal toolchain is enough for this Linux program, because it uses no library and
        // makes its calls directly. What a Linux toolchain would choose by itself, the address of
        // the text and the entry point, is given by hand.
        build("armcalls", {"arm-none-eabi-as", "arm-none-eabi-ld"}, [&](QString &e) {
            return exec(tool({"arm-none-eabi-as"}), {writeSource("armcalls.s", kArmCalls), "-o", "armcalls.o"}, e) &&
                   exec(tool({"arm-none-eabi-ld"}), {"-Ttext=0x10000", "-e", "_start", "armcalls.o", "-o", "armcalls"},
                        e);
        });
        // nasm comes without a prefix, so these three are linked by the host's plain ld and are
        // x86_64 Linux programs.
        buildWith("x64input", kX64Input, "", {"nasm", "-felf64"}, {"-static"});
        buildWith("x64inputcrash", kX64InputCrash, "", {"nasm", "-felf64"}, {"-static"});
        buildWith("x64clocks", kX64Clocks, "", {"nasm", "-felf64"}, {"-static"});
        buildWith("rv64input", kRv64Input, "riscv64-linux-gnu-", {"as"}, {"-static"});
        buildWith("a64mapping", kA64FileMapping, "aarch64-linux-gnu-", {"as"}, {"-static"});
        // The 64-bit tools build a 32-bit program here. Assembler and linker must both be told:
        // -march and -mabi choose the object's format, and -m elf32lriscv makes ld accept it.
        // Relaxation is off because this _start does not set gp either.
        buildWith("rv32statx", kRv32Statx, "riscv64-linux-gnu-", {"as", "-march=rv32imac", "-mabi=ilp32"},
                  {"-m", "elf32lriscv", "-static", "--no-relax"});
        build("x64calls", {"nasm", "ld"}, [&](QString &e) {
            return exec(tool({"nasm"}), {"-felf64", writeSource("x64calls.asm", kX64Calls), "-o", "x64calls.o"}, e) &&
                   exec(tool({"ld"}), {"-static", "x64calls.o", "-o", "x64calls"}, e);
        });
        // Both variants come from one source. Variant 1 copies eight bytes, the two instructions
        // "mov x0, #42" and "ret", into a data page, makes that page executable and calls it.
        // Variant 2 takes write access away from the page that holds its own code and then stores
        // into it.
        for (const int variant : {1, 2}) {
            const QString n = QString("protect%1").arg(variant);
            build(n, {"aarch64-linux-gnu-as", "aarch64-linux-gnu-ld"}, [&](QString &e) {
                QStringList ld{"-static", n + ".o", "-o", n};
                // With -N the text starts out writable, so the fault of variant 2 can only be the
                // work of mprotect. Linked the usual way, the store would fault even if mprotect
                // had done nothing.
                if (variant == 2)
                    ld.prepend("-N");
                // --defsym gives the assembler the value that ".if VARIANT == 1" tests. The label
                // store is defined in the other branch only, so just protect2 can be run with it
                // as the entry symbol.
                return exec(tool({"aarch64-linux-gnu-as"}),
                            {"--defsym", QString("VARIANT=%1").arg(variant), writeSource(n + ".s", kA64Protect), "-o",
                             n + ".o"},
                            e) &&
                       exec(tool({"aarch64-linux-gnu-ld"}), ld, e);
            });
        }
        // The paths carry their own quotation marks because they are pasted into an .asciz line of
        // the assembly source, which needs a quoted string.
        const struct
        {
            const char *name, *path;
        } paths[] = {
            {"open-absolute", "\"/etc/hostname\""},
            {"open-parent", "\"../outside\""},
            {"open-link", "\"link/secret\""},
            {"open-missing", "\"missing\""},
        };
        for (const auto &p : paths)
            build(p.name, {"aarch64-linux-gnu-as", "aarch64-linux-gnu-ld"}, [&](QString &e) {
                const QString n = p.name;
                // The replacement works on a copy of the source and respects case: PATH in the
                // .asciz line is replaced, while the lower-case label "path" and the adr that
                // refers to it stay as they are.
                return exec(tool({"aarch64-linux-gnu-as"}),
                            {"--defsym", "DUMMY=0",
                             writeSource(n + ".s", QByteArray(kA64OpenOne).replace("PATH", p.path)), "-o", n + ".o"},
                            e) &&
                       exec(tool({"aarch64-linux-gnu-ld"}), {"-static", n + ".o", "-o", n}, e);
            });
    }

    void answersAsTheRealSystem_data()
    {
        // The fixture column must match a name built in initTestCase. The machine column is also
        // tied to the program's text, which writes a fixed number of bytes of that field: 7 for
        // aarch64 and riscv64, 6 for x86_64 and armv7l. A longer name would arrive cut short.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("reference"); // empty: the host runs it
        QTest::addColumn<QString>("machine");
        QTest::newRow("aarch64 linux") << "a64calls"
                                       << "qemu-aarch64"
                                       << "aarch64";
        QTest::newRow("x86_64 linux") << "x64calls"
                                      << ""
                                      << "x86_64";
        QTest::newRow("riscv64 linux") << "rv64calls"
                                       << "qemu-riscv64"
                                       << "riscv64";
        QTest::newRow("arm linux") << "armcalls"
                                   << "qemu-arm"
                                   << "armv7l";
    }

    // Runs the fixture under the runner against fixed values first, then natively or under qemu
    // against the same values, so a difference shows which side departs from the expected text.
    void answersAsTheRealSystem()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, reference);
        QFETCH(QString, machine);
        REQUIRE_FIXTURE(fixture);
        // In the order the program prints them: the file read back, the two pieces of writev
        // joined into one line, the text that went through the pipe, and the machine field of
        // uname.
        const QStringList expected{"hello", "two pieces", "pipe", machine};

        QTemporaryDir runnerFolder;
        const RunResult r = runIn(runnerFolder.path(), program(fixture));
        QCOMPARE(r.status, QProcess::NormalExit);
        // Six is the size of "hello\n" as the program measured it; 99 would mean that one of its
        // own checks failed.
        QCOMPARE(r.exitCode, 6);
        QCOMPARE(r.terminal(), expected);
        // The program removes made.txt itself, so an entry left here means that the unlink did not
        // reach the folder, or that something else was written into it.
        QVERIFY(QDir(runnerFolder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

        // A row without a reference runs the fixture directly on the host. Otherwise an empty
        // result from tool means that the emulator was not found, and the test ends as skipped,
        // with the comparisons above already made.
        const QString real = reference.isEmpty() ? program(fixture) : tool({reference});
        if (real.isEmpty())
            QSKIP(qPrintable(reference + " is not installed: compared with the expected text only"));
        // A second folder keeps the runs apart, so the reference run cannot find files that the
        // first one left behind.
        QTemporaryDir realFolder;
        QProcess p;
        p.setWorkingDirectory(realFolder.path());
        // Run on the host, the fixture is itself the command and takes no argument; under qemu it
        // becomes the emulator's argument.
        p.start(real, reference.isEmpty() ? QStringList{} : QStringList{program(fixture)});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), r.exitCode);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), expected);
    }

    // What is given on the runner's standard input reaches the program's
    // reads of descriptor 0, then its end, on every architecture.
    void readsStandardInput_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("reference"); // empty: the host runs it
        QTest::newRow("x86_64") << "x64input"
                                << "";
        QTest::newRow("riscv64") << "rv64input"
                                 << "qemu-riscv64";
    }

    void readsStandardInput()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, reference);
        REQUIRE_FIXTURE(fixture);
        // Thirteen bytes on purpose, not a multiple of five: the reads give 5, 5 and 3 bytes, and
        // a fourth gives 0 and ends the loop. This covers a short last read as well as the end of
        // the input.
        const QByteArray input = "hello runner\n";
        const RunResult r = run({program(fixture), ""}, QProcessEnvironment::systemEnvironment(), 10000, input);
        QCOMPARE(r.status, QProcess::NormalExit);
        // The program writes three separate pieces, "hello", " runn" and "er\n". One whole line
        // here shows that they were joined without anything in between.
        QCOMPARE(r.terminal(), QStringList{"hello runner"});
        QCOMPARE(r.exitCode, 3); // 13 bytes in reads of 5

        const QString real = reference.isEmpty() ? program(fixture) : tool({reference});
        if (real.isEmpty())
            QSKIP(qPrintable(reference + " is not installed: compared with the expected text only"));
        QProcess p;
        p.start(real, reference.isEmpty() ? QStringList{} : QStringList{program(fixture)});
        p.write(input);
        // Queued input is still delivered before the channel closes. Without the close the program
        // would wait in its fourth read, and the wait below would run into its limit.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), r.exitCode);
        // Compared as raw bytes, so the final newline counts too, which the split into lines above
        // cannot show.
        QCOMPARE(p.readAllStandardOutput(), input);
    }

    // A private mapping of an opened file holds its bytes, and what the
    // program writes there does not reach the file; statx answers the size,
    // on RISC-V 32 (which has no fstat) for a descriptor too.
    void mapsFilesAndAnswersStatx_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("reference");
        // The output differs by row: the mapping program prints the bytes it sees in memory, while
        // the RISC-V 32 program prints nothing and answers through its exit code alone.
        QTest::addColumn<QStringList>("output");
        QTest::newRow("aarch64 file mapping, statx of a path") << "a64mapping"
                                                               << "qemu-aarch64" << QStringList{"apped"};
        QTest::newRow("riscv32 statx of a descriptor") << "rv32statx"
                                                       << "qemu-riscv32" << QStringList{};
    }

    void mapsFilesAndAnswersStatx()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, reference);
        QFETCH(QStringList, output);
        REQUIRE_FIXTURE(fixture);
        QTemporaryDir runnerFolder;
        const RunResult r = runIn(runnerFolder.path(), program(fixture));
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.terminal(), output);
        // One number serves both rows because "mapped" and "sized!" are both six bytes long. The
        // programs end with 99 when a check of their own fails.
        QCOMPARE(r.exitCode, 6); // the file's size
        QVERIFY(QDir(runnerFolder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

        // Both rows name an emulator, so unlike the tests above there is no case for running the
        // fixture on the host. A new row has to name one too.
        const QString real = tool({reference});
        if (real.isEmpty())
            QSKIP(qPrintable(reference + " is not installed: compared with the expected text only"));
        QTemporaryDir realFolder;
        QProcess p;
        p.setWorkingDirectory(realFolder.path());
        p.start(real, {program(fixture)});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), r.exitCode);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), output);
    }

    // macOS: pipe answers its two descriptors in two registers, and the
    // call nanosleep makes times out after the virtual sleep.
    void answersMacPipeAndSleep()
    {
        // Some installations offer the linker only under a name with a version, hence the list of
        // candidates. This fixture is built here and not in initTestCase, so a missing Mach-O
        // toolchain skips just this test.
        const QString linker = tool({"ld64.lld", "ld64.lld-14", "ld64.lld-15", "ld64.lld-16"});
        if (linker.isEmpty() || tool({"clang"}).isEmpty())
            QSKIP("clang and ld64.lld are needed for Mach-O fixtures");
        QString e;
        // clang only assembles (-c) for the macOS target, and lld links the result with _main as
        // the entry. The && skips the link when assembling failed, and e becomes the message of
        // the failed check.
        QVERIFY2(
            exec(tool({"clang"}),
                 {"--target=arm64-apple-macos11", "-c", writeSource("macpipe.s", kMacPipeAndSleep), "-o", "macpipe.o"},
                 e) &&
                exec(linker,
                     {"-arch", "arm64", "-platform_version", "macos", "11.0", "11.0", "-e", "_main", "-o", "macpipe",
                      "macpipe.o"},
                     e),
            qPrintable(e));
        QTemporaryDir folder;
        // The program was not registered through build, so its path is formed from m_dir, the
        // folder where the relative output name "macpipe" is expected to land.
        const RunResult r = runIn(folder.path(), m_dir.filePath("macpipe"));
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.terminal(), QStringList{"pipe"});
        // The count of the read from the pipe, "pipe\n" with its newline; 99 would mean that a
        // call did not answer as the program expects.
        QCOMPARE(r.exitCode, 5);
    }

    // The crash after reading input is named at its instruction: the
    // replay that finds it inside its block reads the same input again.
    void crashAfterInputNamesTheInstruction()
    {
        REQUIRE_FIXTURE("x64inputcrash");
        // The input has to begin with "x", or the program jumps to its normal exit. A replay that
        // did not see the same byte would take that jump and never reach the load. Giving "crash"
        // as the entry symbol makes the INF:ENTRY: line show the address of that label, which
        // serves as the expected value.
        const RunResult r =
            run({program("x64inputcrash"), "crash"}, QProcessEnvironment::systemEnvironment(), 10000, "x\n");
        QVERIFY2(r.crashed(SIGSEGV), qPrintable(r.lines.join('\n')));
        const QString crash = r.value("ERR:CRASH:");
        // Takes the digits between "0x" and the next space: "SIGSEGV at 0x401023 ..." gives
        // "401023", read as base 16. Three instructions stand between the branch and the label
        // crash, so reporting the start of the block would give a smaller address and fail here.
        QCOMPARE(crash.mid(crash.indexOf("0x") + 2).section(' ', 0, 0).toULongLong(nullptr, 16),
                 r.hexValue("INF:ENTRY:"));
    }

    // clock_gettime into the caller's frame, gettimeofday with a time zone,
    // time and nanosleep leave the stack and the saved registers as Linux
    // does; the syscall instruction changes RCX and R11 only.
    void x86ClocksAsLinux()
    {
        REQUIRE_FIXTURE("x64clocks");
        // The program writes lines of exactly eight bytes including the newline, so the words are
        // cut or chosen to seven letters. They appear in the order of the calls in _start.
        const QStringList expected{"realtim", "daytime", "seconds", "nanosle"};
        const RunResult r = run({program("x64clocks"), ""});
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.terminal(), expected);
        // A failed check puts its number in the exit code: 1 for clock_gettime, 2 for
        // gettimeofday, 3 for time and 4 for nanosleep. The lines printed before it tell the same
        // story, since a check prints only after it has passed.
        QCOMPARE(r.exitCode, 0);
        QProcess host;
        // The same binary runs directly on the host, which confirms that the checks written into
        // the program hold on a real Linux kernel and not just under the runner.
        host.start(program("x64clocks"));
        QVERIFY(host.waitForFinished(10000));
        QCOMPARE(host.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(host.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), expected);
    }

    // Tests both directions of mprotect: granting execution to a data page and taking write access
    // from code. The second variant is run again to check that the reported address is that of the
    // store itself.
    void honoursMemoryProtection()
    {
        REQUIRE_FIXTURE("protect1");
        REQUIRE_FIXTURE("protect2");
        QTemporaryDir folder;
        RunResult r = runIn(folder.path(), program("protect1"));
        QCOMPARE(r.status, QProcess::NormalExit);
        // The value 42 is set by the copied instructions, so it can only appear if the data page
        // was really executed. A refused mprotect would end with 1.
        QCOMPARE(r.exitCode, 42);
        r = runIn(folder.path(), program("protect2"));
        QVERIFY(r.crashed(SIGSEGV));
        // Run with "store" as entry symbol, the crash names that instruction.
        QProcess p;
        p.start(m_runner, {program("protect2"), "store"});
        QVERIFY(p.waitForFinished(10000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // Cuts out what follows the first "INF:ENTRY:" up to the end of that line. With "store"
        // given as the symbol, this is the address of the storing instruction.
        const QString entry = out.section("INF:ENTRY:", 1).section('\n', 0, 0).trimmed();
        // Parsing the address and printing it again in base 16 evens out a prefix or leading
        // zeros. The space at the end of the pattern matters: without it, 0x4000b0 would also
        // match inside the longer 0x4000b01.
        QVERIFY2(out.contains(QString("ERR:CRASH:SIGSEGV at 0x%1 ").arg(entry.toULongLong(nullptr, 16), 0, 16)),
                 qPrintable(out));
        const QString qemu = tool({"qemu-aarch64"});
        if (qemu.isEmpty())
            QSKIP("qemu-aarch64 is not installed: compared with the expected ends only");
        for (const char *name : {"protect1", "protect2"}) {
            QProcess real;
            real.start(qemu, {program(name)});
            QVERIFY(real.waitForFinished(10000));
            // Wrapping the name in a QByteArray compares the text; two plain char pointers would
            // be compared by address. protect2 is judged by its exit status instead of a code,
            // because it ends by a signal and has no meaningful exit code.
            if (QByteArray(name) == "protect1")
                QCOMPARE(real.exitCode(), 42);
            else
                QCOMPARE(real.exitStatus(), QProcess::CrashExit);
        }
    }

    void answersMacSystemCalls()
    {
        const QString linker = tool({"ld64.lld", "ld64.lld-14", "ld64.lld-15", "ld64.lld-16"});
        if (linker.isEmpty() || tool({"clang"}).isEmpty())
            QSKIP("clang and ld64.lld are needed for Mach-O fixtures");
        QString e;
        // The macOS source cannot share its open flags with the Linux ones: creating and
        // truncating are 0x200 and 0x400 here, giving 0x601 with write access, against 0x40 and
        // 0x200 on Linux, giving 0x241.
        QVERIFY2(exec(tool({"clang"}),
                      {"--target=arm64-apple-macos11", "-c", writeSource("maccalls.s", kMacCalls), "-o", "maccalls.o"},
                      e) &&
                     exec(linker,
                          {"-arch", "arm64", "-platform_version", "macos", "11.0", "11.0", "-e", "_main", "-o",
                           "maccalls", "maccalls.o"},
                          e),
                 qPrintable(e));
        QTemporaryDir folder;
        const RunResult r = runIn(folder.path(), m_dir.filePath("maccalls"));
        QCOMPARE(r.status, QProcess::NormalExit);
        // The size comes from lseek to the end of the file and waits in x20 while unlink and
        // getpid overwrite x0. A failed unlink, shown by the carry flag, would give 99.
        QCOMPARE(r.exitCode, 6);
        QCOMPARE(r.terminal(), QStringList{"hello"});
        QVERIFY(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    // Relative paths resolve under the working folder; an absolute path, or
    // one that leaves it by ".." or a link, fails with EACCES, and the first
    // refusal is named in one terminal line.
    void confinesFileAccess_data()
    {
        QTest::addColumn<QString>("fixture");
        // The error column is the errno that the program returns as its exit code: 13 is EACCES
        // and 2 is ENOENT. The named column says whether a line about the refusal must appear.
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("named");
        QTest::newRow("absolute path") << "open-absolute" << 13 << true;
        // The test does not create "../outside", yet the expected answer is EACCES and not ENOENT:
        // a path that leaves the folder is refused without telling whether its target exists.
        QTest::newRow("parent folder") << "open-parent" << 13 << true;
        QTest::newRow("link leading out") << "open-link" << 13 << true;
        // The counterpart to the refusals: a path that stays inside gets the ordinary ENOENT, and
        // no line may claim that it was outside.
        QTest::newRow("missing file inside") << "open-missing" << 2 << false;
    }

    void confinesFileAccess()
    {
        QFETCH(QString, fixture);
        QFETCH(int, error);
        QFETCH(bool, named);
        REQUIRE_FIXTURE(fixture);
        // The target of the link really exists and is readable, so the link row cannot pass by
        // accident because of a missing file. It lives in a temporary folder of its own, beside
        // the working folder and not within it.
        QTemporaryDir outside;
        QFile secret(outside.filePath("secret"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("not yours");
        secret.close();
        QTemporaryDir folder;
        // The first argument is the target and the second the link to create, so "link/secret" in
        // the working folder leads to the file written above. The link is made for the other rows
        // too, where it plays no part.
        QVERIFY(QFile::link(outside.path(), folder.filePath("link")));
        const RunResult r = runIn(folder.path(), program(fixture));
        QCOMPARE(r.status, QProcess::NormalExit);
        // The program negates the result of openat: -13 becomes 13. Had the open succeeded with
        // descriptor 3, the exit code would be the low byte of -3, which is 253, so a success
        // cannot pass for one of the expected errors.
        QCOMPARE(r.exitCode, error);
        // Exactly one line is required for a refusal, so both a silent refusal and a repeated
        // message fail.
        QCOMPARE(r.terminal().filter("outside the working folder").size(), named ? 1 : 0);
    }
};

// The class with Q_OBJECT is defined in this source and not in a header, so moc's output has to be
// included here, after the class definition.
QUORLIX_TEST_MAIN_APP(TestRunnerSyscalls, QCoreApplication)

#include "tst_runnersyscalls.moc"
