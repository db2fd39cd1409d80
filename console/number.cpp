#include "console/number.h"

namespace {

void reverse(char* first, char* last) {
    for (; first < last; ++first, --last) {
        const char held = *first;
        *first = *last;
        *last = held;
    }
}

}  // namespace

// Division yields the last digit first, so the field is built backwards and then turned round.
int32_t format_number(char* buffer, uint32_t value, uint32_t base, uint32_t negative, int32_t width,
                      uint32_t left_adjust, uint32_t pad_char, uint32_t upper_case) {
    if (base < 2) {
        return 0;
    }

    const char ten = upper_case ? 'A' : 'a';
    int32_t length = 0;
    do {
        const uint32_t digit = value % base;
        buffer[length++] = static_cast<char>(digit < 10 ? '0' + digit : ten + (digit - 10));
        value /= base;
    } while (value != 0);

    const char pad = left_adjust ? ' ' : static_cast<char>(pad_char);
    if (negative) {
        // Zeros belong between the sign and the digits; any other padding stays outside the sign.
        while (pad == '0' && length + 1 < width) {
            buffer[length++] = pad;
        }
        buffer[length++] = '-';
    }

    const int32_t text_length = length;
    while (length < width) {
        buffer[length++] = pad;
    }
    reverse(buffer, buffer + (left_adjust ? text_length : length) - 1);
    return length;
}
