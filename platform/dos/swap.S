// The command run with the program in an extended memory block, where an
// XMS driver gives one: only the PSP and a small stub stay in the program's
// block. swap_and_execute copies the tail and the file control blocks into
// the PSP, copies the whole image out and sums it, and puts the stub over
// the program's first bytes; the stub covers the transient part (as
// dos_services.cpp does), shrinks the block to itself, runs the command,
// takes the block back, copies the rest of the image into it and checks the
// sums, reading the first bytes from the extended block a few at a time.
// Last it moves the first bytes over itself, from the program's own stack,
// the driver returning into swap_return, which frees the extended block.
// The stub and the steps before the command lie with the code used before
// the command only: they run from the transient part, given back to DOS by
// then but not yet covered or used, so that a machine without XMS keeps
// nothing of them but swap_return. Nothing swapped (no driver, no block, a
// copy or the shrinking refused): the caller runs the command as it would
// anyway. Where the image cannot come back (a program left resident behind
// the stub holds the memory, a copy is lost or spoilt), the stub ends the
// program at once with a message and status 255, the extended block freed:
// the vectors are DOS's own while the command runs, and no vector may lead
// into the program for it to swap. INT 23h is held by hand (function 25h
// would look for a break itself) while the stub resizes the block, so that
// a Ctrl+Break then ends nothing; the XMS calls do not look for one.
//
// uint16_t swap_and_execute(const char* path, const ExecParameters* parameters)
//   (regparm: the path in EAX, the parameters in EDX: the environment's
//   segment at offset 0, the tail and the two blocks at 4, 8 and 12)
//   AX: 0 the command ran, FFFFh nothing swapped and nothing run, else the
//   error that load and execute gave
    .code16
    .globl __swap_start
    .globl __swap_paragraphs

// The stub runs where the program's first bytes were, from offset 100h.
#define AT(label) ((label) - swap_stub + 0x100)
    .section .rodata.before_command.swap_stub, "a"
    // (Not at the unit's start: residency.py would take a pointer there
    // for one to the end of the table before it.)
    .word 0
swap_stub:
    mov $AT(stub_stack_top), %sp
    // The transient part covered, as dos_services.cpp does, now that
    // nothing runs there.
    mov $__transient_start, %di
    mov $0xFFFD, %cx
    sub %di, %cx
    mov $0xF8, %al
    rep stosb
    movb $0xE9, 0xFFFD
    movw $transient_gone, 0xFFFE
    mov $__swap_paragraphs, %bx
    call resize_block
    jc 2f

    mov %cs, %ax
    mov %ax, %es
    mov $AT(stub_parameters), %bx
    mov $AT(stub_path), %dx
    mov %sp, AT(stub_sp)
    mov $0x4B00, %ax        // INT 21h function 4Bh: load and execute
    int $0x21
    mov %cs:AT(stub_sp), %bx // SS:SP back, as DOS 2 would not keep them
    mov %cs, %cx
    cli
    mov %cx, %ss
    mov %bx, %sp
    sti
    mov %cx, %ds
    mov %cx, %es
    cld
    jc 1f
    xor %ax, %ax
1:  mov %ax, AT(stub_result)

    mov AT(stub_block), %bx
    call resize_block
    mov $AT(memory_held), %dx
    jc stub_failed
    jmp 3f
2:  movw $0xFFFF, AT(stub_result) // refused: nothing run, the image put back
    // The rest of the image, behind the stub, back from the extended block
    // (the transient part may lie in it, covered), as swap_and_execute
    // described the move.
3:  call stub_xms_move
    jne stub_lost
    // The sums, as swap_and_execute took them: the first bytes as the
    // extended block holds them, 16 at a time through the path's buffer
    // (the move's length and offsets below 64 KB), then the rest where it
    // lies again.
    xor %bx, %bx
    xor %dx, %dx
    movw $16, AT(stub_move)
    movw $AT(stub_path), AT(stub_target)
    mov $0x100, %di
4:  lea -0x100(%di), %ax
    mov %ax, AT(stub_source)
    push %dx
    push %bx
    call stub_xms_move
    pop %bx
    pop %dx
    jne stub_lost
    mov $AT(stub_path), %si
    lea 16(%si), %cx
    call add_words
    add $16, %di
    cmp $__swap_start, %di
    jb 4b
    mov $__swap_start, %si
    mov $__fixed_end, %cx
    call add_words
    mov saved_sp, %si
    mov AT(stub_block), %cx
    shl $4, %cx             // the end of the block, 0 for a whole segment
    call add_words
    cmp AT(stub_sums), %bx
    jne stub_lost
    cmp AT(stub_sums) + 2, %dx
    jne stub_lost

    // Last the first bytes, over the stub itself: on the program's stack
    // (below saved_sp, left out of the sums), with the move described there
    // and the driver's far return leading to swap_return.
    mov saved_sp, %sp
    pushw AT(stub_result)
    push %cs                // target: the program's first bytes
    push $0x100
    push $0
    push $0                 // source: the extended block from its start
    push $0
    pushw AT(stub_handle)
    push $0                 // the length
    push $__swap_start - 0x100
    mov %sp, %si
    push %cs
    push $swap_return
    mov $0x0B, %ah          // XMS 0Bh: move extended memory
    ljmp *AT(stub_entry)

stub_lost:
    mov $AT(image_lost), %dx
stub_failed:
    push %dx
    mov $0x0A, %ah          // XMS 0Ah: free the extended memory block
    mov AT(stub_handle), %dx
    lcall *AT(stub_entry)
    mov $AT(cannot_come_back), %dx
    mov $0x09, %ah          // INT 21h function 09h: write a $-ended string
    int $0x21
    pop %dx
    mov $0x09, %ah
    int $0x21
    mov $0x4CFF, %ax        // INT 21h function 4Ch: terminate with status 255
    int $0x21

// XMS 0Bh, the move that stub_move describes; ZF set where it was done.
stub_xms_move:
    mov $0x0B, %ah
    mov $AT(stub_move), %si
    lcall *AT(stub_entry)
    cmp $1, %ax
    ret

// INT 21h function 4Ah: the program's block resized to BX paragraphs, CF set
// where DOS refused; INT 23h held meanwhile.
resize_block:
    call swap_break
    mov $0x4A00, %ax
    int $0x21
    pushf
    call swap_break
    popf
    ret
// The INT 23h vector and stub_break exchanged (which swap_and_execute set
// to ignore_break); ES the program's segment again.
swap_break:
    xor %ax, %ax
    mov %ax, %es
    cli
    mov AT(stub_break), %ax
    xchg %ax, %es:0x23 * 4
    mov %ax, AT(stub_break)
    mov AT(stub_break) + 2, %ax
    xchg %ax, %es:0x23 * 4 + 2
    mov %ax, AT(stub_break) + 2
    sti
    mov %cs, %ax
    mov %ax, %es
    ret
ignore_break:
    iret

// BX: the sum of the words from SI to CX added to it, DX the sum of those
// sums. Called by swap_and_execute too, where the stub's bytes are linked.
add_words:
    cld
    sub %si, %cx
    shr $1, %cx
    jcxz 2f
1:  lodsw
    add %ax, %bx
    add %bx, %dx
    loop 1b
2:  ret

cannot_come_back:
    .ascii "\r\nCannot come back: $"
memory_held:
    .ascii "a resident program holds the memory\r\n$"
image_lost:
    .ascii "the copy in extended memory is lost\r\n$"

    .balign 2
stub_entry:
    .long 0
stub_handle:
    .word 0
stub_block:
    .word 0
stub_sums:
    .long 0
stub_result:
    .word 0
stub_sp:
    .word 0
stub_break:
    .long 0
// XMS 0Bh's description of a move: length, source handle and offset, target
// handle and offset (handle 0: conventional memory, segment:offset).
stub_move:
    .long 0
stub_source_handle:
    .word 0
stub_source:
    .long 0
stub_target_handle:
    .word 0
stub_target:
    .long 0
stub_parameters:
    .skip 14
stub_path:
    .skip 128
// DOS's and the XMS driver's entries, and the interrupts meanwhile; once
// the command has run, the path and the parameters below too.
    .skip 96
stub_stack_top:
swap_stub_end:

    .set stub_bytes, swap_stub_end - swap_stub
    .set __swap_start, (0x100 + stub_bytes + 15) & ~15
    .set __swap_paragraphs, __swap_start / 16

// Before the command only, with the stub's bytes.
    .section .text.before_command.swap, "ax"
    .globl swap_and_execute
swap_and_execute:
    pushl %ebp
    pushl %edi
    pushl %esi
    pushl %ebx
    push %es
    mov %sp, saved_sp       // where the stack is live, and back goes
    mov %ax, path
    mov %dx, %bx            // the tail and the blocks into the PSP
    mov (%bx), %ax
    mov %ax, environment
    mov $0x80, %di
    mov $128, %cx
    call copy_in
    mov $0x5C, %di
    call copy_16
    mov $0x6C, %di
    call copy_16
    xor %ax, %ax            // no INT 2Fh at all (DOS 1)
    mov %ax, %es
    mov %es:0x2F * 4, %ax
    or %es:0x2F * 4 + 2, %ax
    jz not_swapped
    mov $0x4300, %ax        // INT 2Fh AX=4300h: an XMS driver, AL = 80h
    int $0x2F
    cmp $0x80, %al
    jne not_swapped
    mov $0x4310, %ax        // its entry point in ES:BX
    int $0x2F
    mov %bx, xms_entry
    mov %es, xms_entry + 2
    // No vector may lead into the program while it is away.
    xor %di, %di
    mov %di, %es
    mov $256, %cx
    mov %cs, %ax
1:  cmp %es:2(%di), %ax
    je not_swapped
    add $4, %di
    loop 1b
    // The block's size, from its memory control block.
    dec %ax
    mov %ax, %es
    mov %es:3, %ax
    mov %ax, block_paragraphs
    cmp $__swap_paragraphs, %ax
    jbe not_swapped
    sub $0x10, %ax          // the image: all of the block but the PSP
    mov %ax, image_paragraphs
    mov %ax, %dx
    add $63, %dx
    shr $6, %dx             // in kilobytes
    mov $0x09, %ah          // XMS 09h: allocate an extended memory block
    lcall *xms_entry
    cmp $1, %ax
    jne not_swapped
    mov %dx, xms_handle
    // Everything written from here on is left out of the sums, but for
    // the stack below SP, where the moves are described.
    call image_sums
    sub $16, %sp
    mov %sp, %bp
    // Out: the whole image, from the program's memory (handle 0,
    // segment:offset) to the extended block.
    movzwl image_paragraphs, %eax
    shll $4, %eax
    mov %eax, 0(%bp)
    movw $0, 4(%bp)
    movw $0x100, 6(%bp)
    mov %cs, 8(%bp)
    mov xms_handle, %ax
    mov %ax, 10(%bp)
    movl $0, 12(%bp)
    push %dx
    push %bx
    call xms_move
    pop %bx
    pop %dx
    jne free_not_swapped

    // The stub over the first bytes, told what it needs.
    mov $swap_stub, %si
    mov $0x100, %di
    mov $stub_bytes, %cx
    mov %cs, %ax
    mov %ax, %es
    rep movsb
    mov %bx, AT(stub_sums)
    mov %dx, AT(stub_sums) + 2
    mov xms_entry, %eax
    mov %eax, AT(stub_entry)
    mov xms_handle, %ax
    mov %ax, AT(stub_handle)
    mov block_paragraphs, %ax
    mov %ax, AT(stub_block)
    movzwl image_paragraphs, %eax
    shll $4, %eax
    sub $__swap_start - 0x100, %eax
    mov %eax, AT(stub_move) // the rest of the image back, after the command
    mov xms_handle, %ax
    mov %ax, AT(stub_source_handle)
    movl $__swap_start - 0x100, AT(stub_source)
    movw $__swap_start, AT(stub_target)
    mov %cs, AT(stub_target) + 2
    movw $AT(ignore_break), AT(stub_break)
    mov %cs, AT(stub_break) + 2
    mov path, %si
    mov $AT(stub_path), %di
    mov $128, %cx
    rep movsb
    mov $AT(stub_parameters), %di
    mov environment, %ax
    stosw
    mov $0x80, %ax          // the tail, then the two blocks, in the PSP
    stosw
    mov %cs, %ax
    stosw
    mov $0x5C, %ax
    stosw
    mov %cs, %ax
    stosw
    mov $0x6C, %ax
    stosw
    mov %cs, %ax
    stosw
    mov $0x100, %ax
    jmp *%ax

// The 16 bytes (or CX) that the next pointer of the parameters at BX points
// to, to DI.
copy_16:
    mov $16, %cx
copy_in:
    add $4, %bx
    mov (%bx), %si
    mov %cs, %ax
    mov %ax, %es
    rep movsb
    ret

free_not_swapped:
    call free_block
not_swapped:
    mov $0xFFFF, %ax
    jmp back

    .section .text.swap_out, "ax"
    .globl swap_return
// Where the driver returns from the last move, with the program whole again
// where it was done (else the stub is still in place to end the program):
// the extended block freed, and back with the result.
swap_return:
    cld                     // as the compiled code takes it, whatever the driver did
    cmp $1, %ax
    jne AT(stub_lost)
    add $16, %sp
    mov $0x0A, %ah          // XMS 0Ah: free the extended memory block
    mov xms_handle, %dx
    lcall *xms_entry
    pop %ax
back:
    mov saved_sp, %sp
    pop %es
    popl %ebx
    popl %esi
    popl %edi
    popl %ebp
    retl

    .section .text.before_command.swap, "ax"
// XMS 0Bh: the move described at BP (length, source handle and offset,
// target handle and offset; handle 0 is conventional memory, its offset
// segment:offset); ZF set where it was done.
xms_move:
    mov $0x0B, %ah
    mov %bp, %si
    lcall *xms_entry
    cmp $1, %ax
    ret

// XMS 0Ah: free the extended memory block.
free_block:
    mov $0x0A, %ah
    mov xms_handle, %dx
    lcall *xms_entry
    ret

// BX: the sum of the image's words, DX the sum of those sums, the stack
// from its bottom to saved_sp left out.
image_sums:
    xor %bx, %bx
    xor %dx, %dx
    mov $0x100, %si
    mov $__fixed_end, %cx
    call add_words
    mov saved_sp, %si
    mov block_paragraphs, %cx
    shl $4, %cx             // the end of the block, 0 for a whole segment
    jmp add_words

// What swap_return needs, resident; the rest with the code before the
// command (corvane.ld).
    .bss
    .balign 2
xms_entry:
    .skip 4
xms_handle:
    .skip 2
saved_sp:
    .skip 2
    .section .before_command_bss, "aw", @nobits
    .balign 2
block_paragraphs:
    .skip 2
image_paragraphs:
    .skip 2
path:
    .skip 2
environment:
    .skip 2
