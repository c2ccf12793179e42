// LATEBRK.COM: stays resident on INT 21h and makes a break arrive late, at
// the moment a program resizes its block: at the first function 4Ah after
// BRKLEFT.COM LATE has left its request (the byte 0040:00F0h, in the BIOS's
// area for programs to talk to each other, set to 'B'), it sets the BIOS's
// break flag and puts a Ctrl+C keystroke (2E03h) in the keyboard buffer,
// then goes on to DOS, which finds the break waiting there.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    jmp install

request = 0xF0

dos:
    cmp $0x4A, %ah
    jne 1f
    push %ds
    push %ax
    push %cx
    mov $0x40, %ax
    mov %ax, %ds
    cmpb $'B', request
    jne 2f
    movb $0, request
    orb $0x80, 0x71          // the BIOS's break flag
    mov $0x0500, %ax        // INT 16h function 05h: store keystroke
    mov $0x2E03, %cx
    int $0x16
2:  pop %cx
    pop %ax
    pop %ds
1:  ljmp *%cs:next_dos

next_dos:
    .long 0

    .balign 16
resident_end:

install:
    mov $0x3521, %ax        // INT 21h function 35h: get vector 21h
    int $0x21
    mov %bx, next_dos
    mov %es, next_dos + 2
    mov $0x2521, %ax        // INT 21h function 25h: set vector 21h
    mov $dos, %dx
    int $0x21
    mov $0x3100, %ax        // INT 21h function 31h: keep the program resident
    mov $((resident_end - _start + 0x100) / 16), %dx
    int $0x21
