// The fixed points of the memory map; linked.ld derives the rest from the image's size. Macros,
// because the assembler and the linker scripts read them too.
#pragma once

// Where the boot firmware places and enters the image.
#define LOAD_ADDRESS 0x80060000

// Where the kernel is decoded and entered: over the image as it was loaded.
#define KERNEL_LOAD_ADDRESS LOAD_ADDRESS

// Where the image runs once it has moved aside.
#define LINK_ADDRESS 0x81800000

// Both the loaded image and the decoded kernel must end below the running loader.
#define MAX_IMAGE_SIZE (LINK_ADDRESS - LOAD_ADDRESS)
#define MAX_DECODED_SIZE (LINK_ADDRESS - KERNEL_LOAD_ADDRESS)

#define VARIABLE_AREA_SIZE 32
#define STACK_SIZE 8192

// The o32 convention has every caller keep four words above the stack pointer for its callee.
#define STACK_ARGUMENT_AREA 16
