#pragma once

#include <stdint.h>

// Renders `value`, after a '-' if `negative`, padded to at least `width` bytes, and returns the
// number of bytes written. There is no NUL. `buffer` needs room for `width` bytes or for the 33 of
// a negative binary number, whichever is more. A base below 2 gives no text.
//
// A left-adjusted field is padded with blanks, any other with the low byte of `pad_char`.
extern "C" [[nodiscard]] int32_t format_number(char* buffer, uint32_t value, uint32_t base,
                                               uint32_t negative, int32_t width,
                                               uint32_t left_adjust, uint32_t pad_char,
                                               uint32_t upper_case);
