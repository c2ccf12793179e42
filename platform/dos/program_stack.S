// dos_continue_on_stack: the program goes on on a new stack, the one it was
// on left behind for good. Coming from another stack, the new stack's memory,
// from the end of the fixed data to its top, is painted first, as the
// start-up paints the whole stack, so that how deep it went can be seen
// afterwards (bench/dos_stack.sh); going on again from the same stack's top
// leaves the paint as it is. The traps' floor goes too: the next DOS call
// sets it on the new stack.
//
// void dos_continue_on_stack(uint16_t stack_top, void (*next)(void*), void* argument)
//   (regparm: the top in AX, next in EDX, the argument in ECX; never returns)
    .code16
    .text
    .globl dos_continue_on_stack
dos_continue_on_stack:
    mov %ax, %bx
    mov %ecx, %esi
    cmp %sp, %bx            // already on the new stack: its paint stays
    jae 1f
    mov $__fixed_end, %di
    mov %bx, %cx
    sub %di, %cx
    shr $1, %cx
    mov $0xA55A, %ax
    rep stosw               // below the stack in use, which lies far higher
1:
    cli
    movzwl %bx, %esp
    sti
    movw $0, %cs:dos_trap_floor_sp
    movl %esi, %eax
    calll *%edx
    hlt
