// Polled output on the console UART, at the line settings that the boot firmware left.
#pragma once

#include <stdint.h>

// Returns once the character in bits 0-7 has left the holding register.
extern "C" void serial_put_char(uint32_t c);

// Sends `length` bytes, with a carriage return after each line feed. A lone NUL stands for no
// text and is not sent. `context` is never read.
extern "C" void console_emit(uint32_t context, const char* text, int32_t length);
