// A program made to give residency.py every kind of reference: which of its
// functions and tables are needed once the command has started is known.
// Only the section names matter; it is linked, never run.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    calll setup
    calll dialogue
// Start-up only: it takes a function's address, which can be used any time.
    .section .text.setup, "ax"
setup:
    mov $handler, %ax
    mov %ax, kept
    mov texts_before, %al
    calll before_only
    retl
// Its frame is live across the command: only what follows the call counts.
    .section .text.dialogue, "ax"
dialogue:
    calll before_only
    calll question
    calll hand_off
    test %ax, %ax
    jz 1f
    calll after_branch
1:
    calll after_call
    calll never_returns
    calll after_no_return
    retl
// Calls the command, returns after it.
    .section .text.hand_off, "ax"
hand_off:
    calll before_command
    calll _ZN3dos16load_and_executeEv
    mov table_after(%bx), %al
    jmp tail_after
    .section .text.load_and_execute, "ax"
_ZN3dos16load_and_executeEv:
    retl
    .section .text.before_only, "ax"
before_only:
    retl
    .section .text.question, "ax"
question:
    retl
    .section .text.before_command, "ax"
before_command:
    retl
    .section .text.after_branch, "ax"
after_branch:
    retl
    .section .text.after_call, "ax"
after_call:
    mov $texts_after, %ax
    retl
    .section .text.tail_after, "ax"
tail_after:
    retl
    .section .text.handler, "ax"
handler:
    calll handler_helper
    iret
    .section .text.handler_helper, "ax"
handler_helper:
    retl
    .section .text.never_returns, "ax"
never_returns:
    mov $0x4CFF, %ax
    int $0x21
    .section .text.after_no_return, "ax"
after_no_return:
    retl
    .section .rodata.texts_before, "a"
texts_before:
    .ascii "before"
    .section .rodata.table_after, "a"
table_after:
    .byte 1, 2, 3, 4
    .section .rodata.texts_after, "a"
texts_after:
    .ascii "after"
    .bss
kept:
    .skip 2
