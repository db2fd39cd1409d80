// startup: the image's first byte.
//
// Entry:    a0-a3 hold the boot arguments; there is no stack. The image lies at the link address
//           or wholly clear of it, and is run cached or uncached.
// Exit:     a jump to run_loader. Kernel mode, interrupts off, the kernel segment cached; the image
//           at the link address and fit to run; the variable area zero; sp set; a0-a3 untouched.
// Clobbers: t0-t3, ra, sp.
//
// Until that jump this code may be anywhere, so every branch is relative. An instruction indented
// by one more blank sits in a delay slot.

#include "boot/layout.h"
#include "hardware/registers.h"

#define cursor $t0
#define limit $t1
#define source $t2
#define scratch $t3

    .set    noreorder
    .set    noat
    .section .startup, "ax"
    .globl  startup
    .type   startup, @function
startup:
    // The firmware may have left a watchpoint armed or an interrupt requested.
    mtc0    $zero, $CP0_WATCH_LO
    mtc0    $zero, $CP0_WATCH_HI
    mtc0    $zero, $CP0_CAUSE

    mfc0    $t0, $CP0_STATUS
    li      $t1, STATUS_CU0 | STATUS_MODE
    or      $t0, $t1
    xori    $t0, STATUS_MODE
    mtc0    $t0, $CP0_STATUS
    ehb

    mfc0    $t0, $CP0_CONFIG
    ori     $t0, CONFIG_K0
    xori    $t0, CONFIG_K0 ^ CONFIG_K0_CACHED
    mtc0    $t0, $CP0_CONFIG
    nop

    mtc0    $zero, $CP0_COUNT
    mtc0    $zero, $CP0_COMPARE         // also withdraws a pending timer interrupt
    ehb

    // The probe's return address is all that tells where this code runs.
    li      cursor, LINK_ADDRESS
    la      limit, copy_end
    bal     .Lprobe
     nop
.Lprobe:
    addiu   source, $ra, startup - .Lprobe
    beq     source, cursor, .Lzero_variables
     nop

    // Both bounds are line boundaries, so a line per round ends exactly, in half the instructions.
.Lcopy_line:
    .set    .Loffset, 0
    .rept   CACHE_LINE_SIZE / 4
    lw      scratch, .Loffset(source)
    sw      scratch, .Loffset(cursor)
    .set    .Loffset, .Loffset + 4
    .endr
    addiu   cursor, CACHE_LINE_SIZE
    bne     cursor, limit, .Lcopy_line
     addiu  source, CACHE_LINE_SIZE

    // The copy may lie in the data cache alone, which instruction fetch does not see.
    li      cursor, LINK_ADDRESS
.Lsweep_line:
    cache   HIT_WRITEBACK_INV_D, 0(cursor)
    cache   HIT_INVALIDATE_I, 0(cursor)
    addiu   cursor, CACHE_LINE_SIZE
    bne     cursor, limit, .Lsweep_line
     nop
    sync

.Lzero_variables:
    move    cursor, limit
    addiu   limit, VARIABLE_AREA_SIZE
.Lzero_word:
    addiu   cursor, 4
    bne     cursor, limit, .Lzero_word
     sw     $zero, -4(cursor)

    // A `j` would keep the top bits of the run address, and with them its segment.
    la      $sp, stack_top - STACK_ARGUMENT_AREA
    la      scratch, run_loader
    jr      scratch
     nop
    .size   startup, . - startup
