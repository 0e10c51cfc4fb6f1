/* MZ executable without relocations.
 *
 * File:   32-byte MZ header | code (paragraph aligned) | initialised data
 * Memory: load segment L   = code segment   (CS = L, near code, < 64 KiB)
 *         L + code paras   = data segment   (DS = ES = SS: rodata, data,
 *                                            bss, then the stack)
 * The header's SS is relative to L, so the loader relocates it; the
 * start-up takes DS from SS. Near data pointers are data-segment offsets,
 * function pointers code-segment offsets: both sections start at 0.
 * The link writes ELF, where --gc-sections drops every function and object
 * that nothing reaches from _start; objcopy -O binary then writes the
 * loadable sections at their load addresses, which is the file above. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

__stack_size = DEFINED(__stack_size) ? __stack_size : 0x4000;
__header_size = 0x20;
/* A program whose file must stay small gives its limit (--defsym). */
__max_file_size = DEFINED(__max_file_size) ? __max_file_size : 0x20000;
/* ... and one whose code must leave room in its segment, that limit. */
__max_code_size = DEFINED(__max_code_size) ? __max_code_size : 0x10000;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                              /* "MZ" */
    SHORT(__file_size % 512)                   /* bytes in the last page */
    SHORT((__file_size + 511) / 512)           /* pages */
    SHORT(0)                                   /* relocations */
    SHORT(__header_size / 16)                  /* header paragraphs */
    SHORT(__extra_paras)                       /* minimum allocation */
    SHORT(__extra_paras)                       /* maximum allocation */
    SHORT(__code_paras)                        /* SS, relative to L */
    SHORT(__stack_top)                         /* SP */
    SHORT(0)                                   /* checksum */
    SHORT(_start)                              /* IP */
    SHORT(0)                                   /* CS, relative to L */
    SHORT(0x1C)                                /* relocation table */
    SHORT(0)                                   /* overlay */
    LONG(0)
  }

  .text 0 : AT(__header_size)
  {
    *(.text.start)
    *(.text.unlikely .text.unlikely.*)
    *(.text.startup .text.startup.*)
    *(.text .text.*)
    . = ALIGN(16);
  }
  __code_paras = SIZEOF(.text) / 16;

  .data 0 : AT(__header_size + SIZEOF(.text))
  {
    *(.rodata .rodata.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
    *(.data .data.*)
    . = ALIGN(4);
  }
  __data_size = SIZEOF(.data);

  .bss (NOLOAD) : AT(__header_size + SIZEOF(.text) + SIZEOF(.data))
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }

  __stack_top = __bss_end + __stack_size;
  __file_size = __header_size + SIZEOF(.text) + __data_size;
  __extra_paras = (__stack_top - __data_size) / 16 + 1;

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors*) }
}

ASSERT(SIZEOF(.text) <= 0x10000, "code segment exceeds 64 KiB")
ASSERT(SIZEOF(.text) <= __max_code_size, "the program's code exceeds its limit (__max_code_size)")
ASSERT(__stack_top <= 0xFFF0, "data + bss + stack exceed 64 KiB")
ASSERT(__file_size <= __max_file_size, "the program file exceeds its size limit (__max_file_size)")
