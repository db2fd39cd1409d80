/* The image file: the raw image as one segment at the load address. */

#include "boot/layout.h"

ENTRY(startup)

SECTIONS {
    .text LOAD_ADDRESS : {
        startup = .;
        *(.text)
    }
}
