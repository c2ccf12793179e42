// LATEKEY.COM: stays resident and, about a second later (18 timer ticks),
// puts one Enter keystroke into the BIOS keyboard buffer: a key that arrives
// while a program waits, after it has emptied the buffer.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    jmp install

// INT 1Ch: the timer tick.
tick:
    cmpw $0, %cs:countdown
    je 1f
    decw %cs:countdown
    jnz 1f
    push %ax
    push %cx
    mov $0x05, %ah          // INT 16h function 05h: store keystroke
    mov $0x1C0D, %cx
    int $0x16
    pop %cx
    pop %ax
1:
    ljmp *%cs:next_tick

countdown:
    .word 18
next_tick:
    .long 0

install:
    mov $0x351C, %ax        // INT 21h function 35h: get vector 1Ch
    int $0x21
    mov %bx, next_tick
    mov %es, next_tick + 2
    mov $0x251C, %ax        // INT 21h function 25h: set vector 1Ch
    mov $tick, %dx
    int $0x21
    mov $0x3100, %ax        // INT 21h function 31h: keep the program resident
    mov $((install - _start + 0x100 + 15) / 16), %dx
    int $0x21
