// The entry of a .COM program built by g++ -m16. DOS loads the image at
// CS:0100h with DS = ES = SS = CS = the PSP and clears nothing: the start-up
// here checks that the segment holds the fixed data and the stack (for a
// program with a transient part, the whole segment), moves the transient part
// to where it runs, clears the zero-filled data, moves the stack above the
// fixed data and enters C++. All of it but the jump at the entry lies in a
// section of its own, which a program with a transient part places at the
// end of its file (corvane.ld): it runs where DOS loaded it and is not kept.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    jmp start_up

    .section .start_up, "ax"
start_up:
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
    // The transient part follows the resident part in the file and runs near
    // the top of the segment; it moves up from its last byte.
    mov $__transient_bytes, %cx
    jcxz 2f
    mov $__transient_load - 1, %si
    add %cx, %si
    mov $__transient_start - 1, %di
    add %cx, %di
    std
    rep movsb
    cld
    // The program's memory, as the rest of it sees it, ends a paragraph
    // below the transient part: DOS writes a memory control block behind the
    // block when the start-up shrinks it to that end.
    mov %cs, %ax
    add $__transient_paragraph - 1, %ax
    mov %ax, 0x02
2:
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

// Where code of the transient part leads once it has been overwritten for
// the command (dos_services.cpp): something still ran it, a fault of the
// program, which ends at once with status 255. Resident, unlike the start-up.
    .text
    .globl transient_gone
transient_gone:
    mov %cs, %ax
    mov %ax, %ds
    mov $transient_run, %dx
    mov $0x09, %ah
    int $0x21
    mov $0x4CFF, %ax
    int $0x21
transient_run:
    .ascii "\r\nInternal error: transient code run after the command\r\n$"
