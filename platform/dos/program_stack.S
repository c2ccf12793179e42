// dos_continue_on_stack: the program goes on on a new stack, the one it was
// on left behind for good. The new stack's memory, from the end of the fixed
// data to its top, is painted first, as the start-up paints the whole stack,
// so that how deep it went can be seen afterwards (bench/dos_stack.sh). The
// traps' floor goes too: the next DOS call sets it on the new stack.
//
// void dos_continue_on_stack(uint16_t stack_top, void (*next)(void*), void* argument)
//   (regparm: the top in AX, next in EDX, the argument in ECX; never returns)
    .code16
    .text
    .globl dos_continue_on_stack
dos_continue_on_stack:
    mov %ax, %bx
    mov %ecx, %esi
    mov $__fixed_end, %di
    mov %bx, %cx
    sub %di, %cx
    shr $1, %cx
    mov $0xA55A, %ax
    rep stosw               // below the stack in use, which lies far higher
    cli
    movzwl %bx, %esp
    sti
    movw $0, %cs:dos_trap_floor_sp
    movl %esi, %eax
    calll *%edx
    hlt
