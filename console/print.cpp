#include "console/print.h"

#include <stdint.h>

#include "console/number.h"
#include "console/serial.h"
#include "hardware/hardware.h"

namespace {

constexpr int32_t max_piece_length = 256;

constexpr char end_of_format[] = "";
constexpr char fatal_message[] = "fatal error in lp_Print!";

struct Conversion {
    bool left_adjust;
    char pad_char;
    int32_t width;
};

void emit(const char* text, int32_t length) {
    console_emit(0, text, length);
}

void stop_if_too_long(int32_t length) {
    if (length > max_piece_length) {
        emit(fatal_message, sizeof fatal_message - 1);
        hardware::spin_forever();
    }
}

int32_t measure_or_stop(const char* text, char delimiter) {
    int32_t length = 0;
    while (text[length] != delimiter && text[length] != '\0') {
        ++length;
    }
    stop_if_too_long(length);
    return length;
}

bool skip(char expected, const char*& format) {
    if (*format != expected) {
        return false;
    }
    ++format;
    return true;
}

// Stops growing once it is too wide for any field, so that no run of digits can wrap it.
int32_t read_decimal(const char*& format) {
    int32_t value = 0;
    for (; *format >= '0' && *format <= '9'; ++format) {
        if (value <= max_piece_length) {
            value = value * 10 + (*format - '0');
        }
    }
    return value;
}

// Leaves `format` at the conversion character.
Conversion read_conversion(const char*& format) {
    Conversion conversion;
    skip('l', format);
    conversion.left_adjust = skip('-', format);
    conversion.pad_char = skip('0', format) ? '0' : ' ';
    conversion.width = read_decimal(format);
    if (skip('.', format)) {
        read_decimal(format);
    }
    return conversion;
}

// 0 for a character that converts no number.
constexpr uint32_t base_of(char character) {
    const int either_case = character | ('a' - 'A');
    return character == 'b'                           ? 2
           : either_case == 'o'                       ? 8
           : either_case == 'd' || either_case == 'u' ? 10
           : either_case == 'x'                       ? 16
                                                      : 0;
}

int32_t format_text(char* field, const char* text, int32_t length, Conversion conversion) {
    const int32_t field_length = conversion.width > length ? conversion.width : length;
    const int32_t start = conversion.left_adjust ? 0 : field_length - length;
    for (int32_t i = 0; i != field_length; ++i) {
        const uint32_t index = i - start;  // wraps to a huge value before the text
        field[i] = index < uint32_t(length) ? text[index] : ' ';
    }
    return field_length;
}

// Returns the field's length, which the width and the string, each checked, keep within `field`.
int32_t format_field(char* field, char character, uint32_t word, Conversion conversion) {
    stop_if_too_long(conversion.width);
    if (const uint32_t base = base_of(character)) {
        const bool negative = (character == 'd' || character == 'D') && int32_t(word) < 0;
        return format_number(field, negative ? -word : word, base, negative, conversion.width,
                             conversion.left_adjust, conversion.pad_char, character == 'X');
    }
    const char byte = static_cast<char>(word);
    const char* text = character == 'c' ? &byte : reinterpret_cast<const char*>(word);
    return format_text(field, text, character == 'c' ? 1 : measure_or_stop(text, '\0'), conversion);
}

}  // namespace

void lp_Print(const char* format, va_list args) {
    char field[max_piece_length];
    for (;;) {
        const int32_t literal_length = measure_or_stop(format, '%');
        emit(format, literal_length);
        format += literal_length;
        if (!skip('%', format)) {
            break;
        }

        const Conversion conversion = read_conversion(format);
        const char character = *format;
        if (base_of(character) != 0 || character == 'c' || character == 's') {
            emit(field, format_field(field, character, va_arg(args, uint32_t), conversion));
            ++format;
        } else if (character != '\0') {
            emit(format++, 1);
        }
    }
    emit(end_of_format, sizeof end_of_format);
}

void print_formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    lp_Print(format, args);
    va_end(args);
}
