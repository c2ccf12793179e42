/* Layout of a DOS .COM program: one segment, the image loaded at offset 100h
   behind the PSP, then the zero-filled data, then the program's stack. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.text.start))
        KEEP(*(.start_up))
        *(.text .text.*)
    }
    .rodata : {
        *(.rodata .rodata.*)
        *(.data.rel.ro .data.rel.ro.*)
    }
    .data : {
        *(.data .data.*)
    }
    /* Static constructors would need start-up code that runs them; the
       program has none, and the link fails if one appears. */
    .init_array : {
        *(.init_array .init_array.* .ctors .ctors.* .preinit_array)
    }
    .bss : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        *(.before_command_bss)
        __bss_end = .;
    }
    /* DOS gives a .COM no data of its own: everything behind the image is
       ours. The fixed data ends on a paragraph; the stack follows it. */
    __fixed_end = ALIGN(16);
    __stack_top = __fixed_end + 2048;
    __image_paragraphs = __stack_top / 16;
    /* No transient part (corvane.ld has one). */
    __transient_start = 0;
    __transient_bytes = 0;
    __transient_load = 0;
    __transient_paragraph = 0;

    /DISCARD/ : {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.gcc_except_table*)
        *(.fini_array*) *(.dtors*)
    }
}

ASSERT(SIZEOF(.init_array) == 0, "static constructors are not supported in CORVANE.COM")
ASSERT(__stack_top <= 0xFF00, "CORVANE.COM: fixed data and stack do not fit in one segment")
