/* The image at its link address, and the loader's memory above it. */

#include "boot/layout.h"
#include "hardware/registers.h"

OUTPUT_ARCH(mips)
ENTRY(startup)

SECTIONS {
    .text LINK_ADDRESS : {
        KEEP(*(.startup))
        *(.text .text.*)
        code_end = .;
    }
    .strings . : SUBALIGN(4) {
        *(.rodata .rodata.*)
        . = ALIGN(4);
    }
    .payload : {
        payload_start = .;
        KEEP(*(.payload))
        payload_end = .;
    }

    /* Whole lines, so that the copy and the cache walk over it cover the same bytes. */
    copy_end = ALIGN(CACHE_LINE_SIZE);
    .variables copy_end (NOLOAD) : {
        *(.bss.payload_remaining)
        *(.bss.payload_cursor)
        *(.bss.decoder_properties)
        *(.bss.probability_table)
        *(.bss.decoded_size)
        *(.bss.kernel_load_address)
    }
    stack_top = copy_end + VARIABLE_AREA_SIZE + STACK_SIZE;

    /* Gathered only to be refused below. */
    .constructors (NOLOAD) : { KEEP(*(.preinit_array* .init_array* .ctors*)) }
    .other_data (NOLOAD) : {
        KEEP(*(.data* .bss* COMMON))
        INPUT_SECTION_FLAGS(SHF_WRITE) *(*) /* KEEP ignores the flags, and would keep all code */
    }

    /DISCARD/ : { *(.MIPS.abiflags .reginfo .eh_frame .note.*) }
}

ASSERT(startup == LINK_ADDRESS, "startup must be the image's first byte: the firmware enters there")
ASSERT(LINK_ADDRESS % CACHE_LINE_SIZE == 0, "the link address must be the start of a cache line")
ASSERT(SIZEOF(.constructors) == 0,
       "the loader has a static constructor, which nothing would run: make the object constexpr")
ASSERT(SIZEOF(.variables) == VARIABLE_AREA_SIZE && SIZEOF(.other_data) == 0,
       "the loader's writable data must be the eight words of boot/variables.h: use the stack")
