// A stand-in for DOS in front of the real one, for TRAPTEST.COM: function FEh
// meets a disk error and calls INT 24h from a stack of its own, as DOS does
// inside a call; function 0Dh does the same with a write-protected disk.
// When the handler answers, the answer is kept in fake_dos_answer and the call
// returns with carry clear. Every other function goes on to the real DOS.
    .code16
    .text
    .globl fake_dos
fake_dos:
    cmp $0xFE, %ah
    je 1f
    cmp $0x0D, %ah
    je 2f
    ljmp *%cs:fake_dos_next
1:
    mov $0x0002, %di        // not ready
    jmp 3f
2:
    xor %di, %di            // write-protected disk
3:
    mov %ss, %cs:user_ss
    mov %sp, %cs:user_sp
    mov %cs, %ax
    add $0x10, %ax          // another SS, with the same memory behind it
    cli
    mov %ax, %ss
    mov $(dos_stack_top - 0x100), %sp
    sti
    mov $0x0002, %ax        // AH = 00h: disk error; AL = 02h: drive C
    mov %cs, %bp
    mov $device_header, %si
    int $0x24
    mov %al, %cs:fake_dos_answer
    cli
    mov %cs:user_ss, %ss
    mov %cs:user_sp, %sp
    sti
    clc
    lret $2

device_header:
    .word 0xFFFF, 0xFFFF, 0xC0DE

    .bss
    .balign 2
    .globl fake_dos_next
    .globl fake_dos_answer
fake_dos_next:
    .skip 4
user_ss:
    .skip 2
user_sp:
    .skip 2
fake_dos_answer:
    .skip 2
dos_stack:
    .skip 512
dos_stack_top:
