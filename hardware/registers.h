// The platform's numbers. Macros, because the assembler and the linker script read them too.
#pragma once

// Coprocessor 0, select 0.
#define CP0_COUNT 9
#define CP0_COMPARE 11
#define CP0_STATUS 12
#define CP0_CAUSE 13
#define CP0_CONFIG 16
#define CP0_WATCH_LO 18
#define CP0_WATCH_HI 19

#define STATUS_CU0 0x10000000
#define STATUS_MODE 0x1f  // KSU, ERL, EXL and IE: all clear is kernel mode with interrupts off
#define CONFIG_K0 0x7
#define CONFIG_K0_CACHED 3

// Steps of this size also reach every line of a cache whose lines are longer.
#define CACHE_LINE_SIZE 32
#define HIT_INVALIDATE_I 0x10
#define HIT_WRITEBACK_INV_D 0x15

// The console's 16550, seen uncached. Each register is the low byte of a 32-bit word.
#define UART_BASE 0xb8020000
#define UART_THR 0x00
#define UART_LSR 0x14
#define UART_LSR_THRE 0x20
