// The entry of a .COM program built by g++ -m16. DOS loads the image at
// CS:0100h with DS = ES = SS = CS = the PSP and clears nothing: the start-up
// here checks that the segment holds the fixed data and the stack, clears the
// zero-filled data, moves the stack above the fixed data and enters C++.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    cld
    // The word at PSP offset 02h is the segment just behind our memory.
    mov %cs, %ax
    mov 0x02, %bx
    sub %ax, %bx
    cmp $__image_paragraphs, %bx
    jae 1f
    mov $no_memory, %dx
    mov $0x09, %ah          // INT 21h function 09h: write a $-ended string
    int $0x21
    mov $0x4CFF, %ax        // INT 21h function 4Ch: terminate with status 255
    int $0x21
1:
    mov $__bss_start, %di
    mov $__bss_end, %cx
    sub %di, %cx
    xor %al, %al
    rep stosb
    // The stack is painted, so that how deep it went can be seen afterwards.
    mov $__fixed_end, %di
    mov $1024, %cx
    mov $0xA55A, %ax
    rep stosw
    cli
    movl $__stack_top, %esp // the high half of ESP must be clear too
    sti
    xorl %ebp, %ebp
    calll dos_main          // 32-bit return address, as code16gcc expects
    mov $0x4CFF, %ax        // dos_main never returns
    int $0x21

no_memory:
    .ascii "\r\nOut of memory\r\n$"
