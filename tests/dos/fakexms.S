// FAKEXMS.COM: stays resident as an XMS driver for a DOS that has none (the
// FreeDOS floppy), so that Corvane swaps itself out there too. It answers
// INT 2Fh AX=4300h and 4310h and, at its entry point, functions 08h (free
// memory), 09h (allocate), 0Ah (free) and 0Bh (move): one block of at most
// 64 KB, handle 1, kept in conventional memory behind the driver's code.
// Every other function fails with BL = 80h (not implemented).
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    jmp install

// INT 2Fh: the multiplex interrupt.
multiplex:
    cmp $0x4300, %ax
    jne 1f
    mov $0x80, %al          // installed
    iret
1:  cmp $0x4310, %ax
    jne 2f
    push %cs
    pop %es
    mov $entry, %bx
    iret
2:  ljmp *%cs:next_multiplex

entry:
    jmp 1f                  // the short jump and three NOPs an XMS entry starts with
    nop
    nop
    nop
1:  cmp $0x08, %ah
    je query
    cmp $0x09, %ah
    je allocate
    cmp $0x0A, %ah
    je free
    cmp $0x0B, %ah
    je move
    xor %ax, %ax
    mov $0x80, %bl          // not implemented
    lret

query:                      // AX the largest free block, DX the total, in KB
    xor %ax, %ax
    cmpb $0, %cs:allocated
    jne 1f
    mov $capacity_kb, %ax
1:  mov %ax, %dx
    xor %bl, %bl
    lret

allocate:                   // DX KB; DX the handle
    cmpb $0, %cs:allocated
    jne 1f
    cmp $capacity_kb, %dx
    ja 1f
    movb $1, %cs:allocated
    mov $1, %dx
    mov $1, %ax
    lret
1:  xor %ax, %ax
    mov $0xA0, %bl          // all extended memory is allocated
    lret

free:                       // handle DX
    cmp $1, %dx
    jne bad_handle
    cmpb $0, %cs:allocated
    je bad_handle
    movb $0, %cs:allocated
    mov $1, %ax
    lret
bad_handle:
    xor %ax, %ax
    mov $0xA2, %bl          // invalid handle
    lret

// The move described at DS:SI: length (dword), source handle and offset,
// target handle and offset; handle 0 is conventional memory, its offset
// segment:offset. Copied in steps of at most 32 KB from normalised
// addresses.
move:
    push %cx
    push %dx
    push %si
    push %di
    push %ds
    push %es
    push %bp
    mov %si, %bp
    mov 4(%bp), %dx         // the source handle
    mov 6(%bp), %ax
    mov 8(%bp), %cx
    call linear
    jc 3f
    mov %ax, %cs:source
    mov %cx, %cs:source + 2
    mov 10(%bp), %dx        // the target handle
    mov 12(%bp), %ax
    mov 14(%bp), %cx
    call linear
    jc 3f
    mov %ax, %cs:target
    mov %cx, %cs:target + 2
    mov 0(%bp), %ax
    mov %ax, %cs:left
    mov 2(%bp), %ax
    mov %ax, %cs:left + 2
    cld
1:  mov %cs:left, %cx
    or %cs:left + 2, %cx
    jz 2f
    mov $0x8000, %cx        // this step: at most 32 KB
    cmpw $0, %cs:left + 2
    jne 4f
    cmp %cs:left, %cx
    jbe 4f
    mov %cs:left, %cx
4:  mov %cs:source, %ax
    mov %cs:source + 2, %dx
    call pointer
    mov %dx, %ds
    mov %ax, %si
    mov %cs:target, %ax
    mov %cs:target + 2, %dx
    call pointer
    mov %dx, %es
    mov %ax, %di
    push %cx
    rep movsb
    pop %cx
    add %cx, %cs:source
    adcw $0, %cs:source + 2
    add %cx, %cs:target
    adcw $0, %cs:target + 2
    sub %cx, %cs:left
    sbbw $0, %cs:left + 2
    jmp 1b
2:  mov $1, %ax
    jmp 5f
3:  xor %ax, %ax
    mov $0xA3, %bl          // invalid handle
5:  pop %bp
    pop %es
    pop %ds
    pop %di
    pop %si
    pop %dx
    pop %cx
    lret

// Handle DX with offset CX:AX as a linear address in CX:AX; CF set for a
// handle that is not there.
linear:
    cmp $0, %dx
    jne 1f
    push %ax                // segment:offset
    mov %cx, %ax
    mov $16, %dx
    mul %dx
    pop %cx
    add %cx, %ax
    adc $0, %dx
    mov %dx, %cx
    clc
    ret
1:  cmp $1, %dx
    jne 2f
    cmpb $0, %cs:allocated
    je 2f
    push %ax                // the block behind the code
    mov %cs, %ax
    add $storage_paragraph, %ax
    mov $16, %dx
    mul %dx
    pop %si
    add %si, %ax
    adc %cx, %dx
    mov %dx, %cx
    clc
    ret
2:  stc
    ret

// The linear address DX:AX as a normalised pointer DX:AX.
pointer:
    push %cx
    mov %ax, %cx
    and $15, %cx
    shr $1, %dx
    rcr $1, %ax
    shr $1, %dx
    rcr $1, %ax
    shr $1, %dx
    rcr $1, %ax
    shr $1, %dx
    rcr $1, %ax
    mov %ax, %dx
    mov %cx, %ax
    pop %cx
    ret

next_multiplex:
    .long 0
allocated:
    .byte 0
    .balign 2
source:
    .long 0
target:
    .long 0
left:
    .long 0

    .balign 16
resident_end:
    .set storage_paragraph, (resident_end - _start + 0x100) / 16
    .set capacity_kb, 64

install:
    mov $0x352F, %ax        // INT 21h function 35h: get vector 2Fh
    int $0x21
    mov %bx, next_multiplex
    mov %es, next_multiplex + 2
    mov $0x252F, %ax        // INT 21h function 25h: set vector 2Fh
    mov $multiplex, %dx
    int $0x21
    mov $0x3100, %ax        // INT 21h function 31h: keep the program resident
    mov $(storage_paragraph + capacity_kb * 64), %dx
    int $0x21
