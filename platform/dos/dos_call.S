// dos_call: every DOS call of the program goes through here. Before INT 21h it
// saves SP as the checkpoint at which the critical-error stub continues when it
// abandons the call; after INT 21h it puts SS:SP back from the checkpoint,
// since load and execute on DOS 2 returns with every register but CS:IP lost.
// The first call's checkpoint is kept as the floor of the program's stack,
// where the traps continue when they strike on another stack.
//
// void dos_call(DosRegisters* registers)   (called with calll, the pointer in
// EAX, as dos_call.h declares it)
//   offset  0 ax, 2 bx, 4 cx, 6 dx, 8 si, 10 di, 12 es, 14 ds, 16 carry
    .code16
    .text
    .globl dos_call
    .globl dos_call_resume
    .globl dos_checkpoint_sp
    .globl dos_trap_floor_sp
dos_call:
    pushl %ebp
    pushl %edi
    pushl %esi
    pushl %ebx
    movl %eax, %ebp         // the registers; SS = DS, so BP addresses them
    push %es
    push %bp
    mov 12(%bp), %es
    pushw 14(%bp)
    mov 0(%bp), %ax
    mov 2(%bp), %bx
    mov 4(%bp), %cx
    mov 6(%bp), %dx
    mov 8(%bp), %si
    mov 10(%bp), %di
    pop %ds
    mov %sp, %cs:dos_checkpoint_sp
    cmpw $0, %cs:dos_trap_floor_sp
    jne 1f
    mov %sp, %cs:dos_trap_floor_sp
1:
    int $0x21
dos_call_resume:
    mov %ax, %cs:result_ax
    setc %cs:result_carry
    mov %es, %cs:result_es
    mov %ds, %cs:result_ds
    mov %cs, %ax
    cli
    mov %ax, %ss
    movzwl %cs:dos_checkpoint_sp, %esp
    sti
    mov %ax, %ds
    pop %bp
    mov %bx, 2(%bp)
    mov %cx, 4(%bp)
    mov %dx, 6(%bp)
    mov %si, 8(%bp)
    mov %di, 10(%bp)
    mov result_ax, %ax
    mov %ax, 0(%bp)
    mov result_es, %ax
    mov %ax, 12(%bp)
    mov result_ds, %ax
    mov %ax, 14(%bp)
    movzbw result_carry, %ax
    mov %ax, 16(%bp)
    pop %es
    cld
    popl %ebx
    popl %esi
    popl %edi
    popl %ebp
    retl

    .bss
    .balign 2
dos_checkpoint_sp:
    .skip 2
dos_trap_floor_sp:
    .skip 2
result_ax:
    .skip 2
result_es:
    .skip 2
result_ds:
    .skip 2
result_carry:
    .skip 1
