/* Layout of CORVANE.COM: one segment, the image loaded at offset 100h behind
   the PSP. The resident part comes first: the code and constants that can run
   or be read once the command has started, then the zero-filled data and the
   stack. The transient part (start-up, the questions, the line input) is
   linked to run at transient_base, near the top of the segment; in the file
   it follows the resident part, and the start-up code moves it up. While the
   command runs, the program's block ends behind the texts still in use, far
   below it.

   Which input sections are resident is worked out from a first link that
   keeps everything resident (platform/dos/residency.py);
   resident_text.ld and resident_rodata.ld list them, and whatever they do
   not name is transient. The same tool checks the final link. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

transient_base = 0xC000;

PHDRS
{
    code PT_LOAD FLAGS(5);
    data PT_LOAD FLAGS(6);
    transient PT_LOAD FLAGS(5);
    start_up PT_LOAD FLAGS(5);
}

SECTIONS
{
    .text 0x100 : {
        KEEP(*(.text.start))
        INCLUDE resident_text.ld
        /* Behind the program's first bytes, which the swap stub takes
           while the command runs (swap.S). */
        KEEP(*(.text.swap_out))
    } :code
    .rodata : {
        INCLUDE resident_rodata.ld
    } :code
    .data : {
        *(.data .data.*)
    } :data
    /* Static constructors would need start-up code that runs them; the
       program has none, and the link fails if one appears. */
    .init_array : {
        *(.init_array .init_array.* .ctors .ctors.* .preinit_array)
    } :data
    __resident_end = .;

    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    } :data
    /* DOS gives a .COM no data of its own: everything behind the image is
       ours. The fixed data ends on a paragraph; the stack follows it. The
       program needs the whole segment: the transient part lies at its top. */
    __fixed_end = ALIGN(16);
    __stack_top = __fixed_end + 2048;
    __image_paragraphs = 0x1000;

    .transient transient_base : AT(__resident_end) {
        *(.text .text.*)
        *(.rodata .rodata.*)
        *(.data.rel.ro .data.rel.ro.*)
    } :transient
    /* Zero-filled data that only code before the first command uses, behind
       the transient code: given back for the command with it. Not cleared
       at start-up. */
    .transient_bss (NOLOAD) : {
        *(.before_command_bss)
    } :transient
    /* The start-up code (start.S) runs where DOS loaded it, behind the
       transient part in the file, and is not kept: the string space comes
       to lie over it. (The first link, with no transient part, only looks
       at it, and puts it behind the stack.) */
    .start_up MAX(LOADADDR(.transient) + SIZEOF(.transient), __stack_top) :
        AT(LOADADDR(.transient) + SIZEOF(.transient)) {
        KEEP(*(.start_up))
    } :start_up
    __transient_start = ADDR(.transient);
    __transient_bytes = SIZEOF(.transient);
    __transient_load = LOADADDR(.transient);
    __transient_paragraph = __transient_start / 16;

    /* Sections of dynamic linking, which a .COM never has, and the empty
       relocation sections the link keeps with --emit-relocs. */
    .unused : {
        *(.got .got.plt .iplt .igot.plt .plt)
    }
    .rel.unused : {
        *(.rel.*)
    }

    /DISCARD/ : {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.gcc_except_table*)
        *(.fini_array*) *(.dtors*)
    }
}

ASSERT(SIZEOF(.unused) == 0 && SIZEOF(.rel.unused) == 0, "CORVANE.COM: dynamic linking sections")
ASSERT(SIZEOF(.init_array) == 0, "static constructors are not supported in CORVANE.COM")
ASSERT(__stack_top + 16 <= transient_base, "CORVANE.COM: fixed data and stack reach the transient part")
ASSERT(SIZEOF(.start_up) == 0 || __transient_bytes == 0 || ADDR(.start_up) == LOADADDR(.start_up), "CORVANE.COM: the start-up code lies under the fixed data or the stack")
ASSERT(transient_base + __transient_bytes <= 0xFF00, "CORVANE.COM: the transient part does not fit in the segment")
ASSERT(ADDR(.transient_bss) + SIZEOF(.transient_bss) <= 0xFF00, "CORVANE.COM: the transient data does not fit in the segment")
ASSERT(DEFINED(swap_return) ? swap_return >= __swap_start : 1, "CORVANE.COM: the swap stub lies over the code that puts it in place")
