// The start of the packed CORVANE.COM: checks that the program's memory holds
// the image with its fixed data and stack (as the image's own start-up does),
// moves the packed stream up to end just behind where the image will end,
// copies the decoder behind it, unpacks the image to 100h over the stub and
// enters it there. The packer (pack.cpp) fills in the four words.
    .code16
    .text
    .globl _start
_start:
    jmp entry
image_paragraphs:
    .word 0xC0DE            // the image's paragraphs with fixed data and stack
stream_bytes:
    .word 0
stream_end:
    .word 0                 // where the stream's copy ends
image_end:
    .word decoder_end - decoder  // the packer reads the decoder's size here
entry:
    cld
    // The word at PSP offset 02h is the segment just behind our memory.
    mov %cs, %ax
    mov 0x02, %bx
    sub %ax, %bx
    cmp image_paragraphs, %bx
    jae 1f
    mov $no_memory, %dx
    mov $0x09, %ah          // INT 21h function 09h: write a $-ended string
    int $0x21
    mov $0x4CFF, %ax        // INT 21h function 4Ch: terminate with status 255
    int $0x21
1:
    // The stream moves up (it overlaps where it goes), from its last byte.
    mov stream_bytes, %cx
    mov $stream, %si
    add %cx, %si
    dec %si
    mov stream_end, %di
    dec %di
    std
    rep movsb
    cld
    inc %di
    push %di
    mov $decoder, %si
    mov stream_end, %di
    mov %di, %bx
    mov $(decoder_end - decoder), %cx
    rep movsb
    mov image_end, %bp
    mov $0x100, %di
    pop %si
    jmp *%bx

// The decoder runs from its copy: relative jumps and calls only. SI reads
// the stream, DI writes the image, BP is the image's end, DL holds the
// control bits left (with a marker bit behind them).
decoder:
    mov $0x80, %dl
next:
    cmp %bp, %di
    jae done
    call read_bit
    jc match
    movsb                   // a literal
    jmp next
match:
    call read_gamma         // the offset's high byte plus 2
    dec %cx
    dec %cx
    mov %cl, %bh
    lodsb
    mov %al, %bl
    inc %bx                 // the offset back
    call read_gamma         // the length
    push %si
    mov %di, %si
    sub %bx, %si
    rep movsb
    pop %si
    jmp next
done:
    mov $0x100, %ax
    jmp *%ax

read_gamma:
    mov $1, %cx
1:
    call read_bit
    adc %cx, %cx
    call read_bit
    jc 1b
    ret

// The next control bit in CF.
read_bit:
    add %dl, %dl
    jnz 1f
    mov (%si), %dl
    inc %si
    adc %dl, %dl
1:
    ret
decoder_end:

no_memory:
    .ascii "\r\nOut of memory\r\n$"
stream:
