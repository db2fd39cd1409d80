/* The image file: the raw image as one segment at the load address. */

#include "boot/layout.h"

ENTRY(startup)

SECTIONS {
    .text LOAD_ADDRESS : {
        startup = .;
        _binary_loader_bin_start = .;
        *(.text)
        _binary_loader_bin_end = .;
    }
    _binary_loader_bin_size = SIZEOF(.text);
}
