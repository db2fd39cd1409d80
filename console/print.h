// Formatted printing. A conversion is  % [l] [-] [0] [width] [.precision] character:
//
//   b  o O  u U  x X   an unsigned word in base 2, 8, 10, 16
//   d D                a signed word
//   c  s               a character, a string
//   anything else      itself, taking no argument
//
// The 'l' and the precision have no effect. A field or a run of literal text that is longer than
// 256 bytes stops the system.
#pragma once

#include <stdarg.h>

extern "C" void print_formatted(const char* format, ...);
extern "C" void lp_Print(const char* format, va_list args);
