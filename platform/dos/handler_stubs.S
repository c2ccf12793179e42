// The program's interrupt entry points, which the core puts into vectors.
// Each stub makes CS, DS, ES and SS the program's segment before C++ runs.
    .code16
    .text

// Divide error (INT 00h) and overflow (INT 04h) raise an error where they
// strike. They stay on the program's stack when they interrupted the program
// itself, below the frames that hold its state. Anywhere else (inside DOS,
// or a resident program's handler on a stack of its own) they go back to the
// program's stack at its floor: where the program's first DOS call stood,
// below the entry's frames that hold the program's state and above every
// frame the error abandons.
.macro trap_stub name, target
    .globl \name
\name:
    cli
    mov %cs, %ax
    mov %ss, %bx
    cmp %ax, %bx
    je 1f
    mov %ax, %ss
    mov %cs:dos_trap_floor_sp, %sp
1:
    movzwl %sp, %esp
    mov %ax, %ds
    mov %ax, %es
    sti
    cld
    calll \target           // never returns
    hlt
.endm

    trap_stub dos_divide_stub, dos_divide_error
    trap_stub dos_overflow_stub, dos_overflow

// Critical error (INT 24h). While the program resets the disks, and while
// the handler itself runs (the program is ending then), it answers "ignore"
// at once. Otherwise it abandons the DOS call: the stack goes back to the
// checkpoint that dos_call saved, and the handler continues in the service
// that made the call. Should the handler come back, the abandoned call fails
// as if "fail" had been answered.
    .globl dos_critical_stub
dos_critical_stub:
    cmpb $0, %cs:dos_ignore_critical
    jne 2f
    cmpb $0, %cs:handler_running
    je 1f
2:
    xor %al, %al
    iret
1:
    mov %ax, %cs:dos_critical_ax
    mov %di, %cs:dos_critical_di
    mov %bp, %ds
    mov 4(%si), %bx         // the attribute word of the device header at BP:SI
    mov %bx, %cs:dos_critical_attributes
    cli
    mov %cs, %ax
    mov %ax, %ss
    movzwl %cs:dos_checkpoint_sp, %esp
    mov %ax, %ds
    mov %ax, %es
    sti
    cld
    movb $1, handler_running
    pushw dos_checkpoint_sp // the handler's own DOS calls move the checkpoint
    calll dos_critical_error
    popw dos_checkpoint_sp
    movb $0, handler_running
    mov $0x53, %ax          // DOS error 53h: fail on INT 24h
    stc
    jmp dos_call_resume

// Floating-point support (INT 34h to 3Dh): the program never uses it. And
// Ctrl-C or Ctrl-Break found by DOS (INT 23h): returning with IRET makes DOS
// go on with the call it was in, the break ignored; Corvane sees the break
// in its own key reading. And the BIOS's call on a Ctrl-Break key press
// (INT 1Bh): nothing more to do, the BIOS stores the keystroke 0000h.
    .globl dos_floating_point_stub
dos_floating_point_stub:
    iret

    .bss
    .balign 2
    .globl dos_ignore_critical
    .globl dos_critical_ax
    .globl dos_critical_di
    .globl dos_critical_attributes
dos_critical_ax:
    .skip 2
dos_critical_di:
    .skip 2
dos_critical_attributes:
    .skip 2
dos_ignore_critical:
    .skip 1
handler_running:
    .skip 1
