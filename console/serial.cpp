#include "console/serial.h"

#include "hardware/hardware.h"

namespace {

void wait_for_holding_register() {
    while ((hardware::read_device(UART_BASE + UART_LSR) & UART_LSR_THRE) == 0) {
    }
}

}  // namespace

void serial_put_char(uint32_t c) {
    wait_for_holding_register();
    hardware::write_device(UART_BASE + UART_THR, c);
    wait_for_holding_register();
}

void console_emit(uint32_t /*context*/, const char* text, int32_t length) {
    if (length == 1 && text[0] == '\0') {
        return;
    }
    for (int32_t i = 0; i < length; ++i) {
        const int8_t byte = text[i];
        serial_put_char(byte);
        if (byte == '\n') {
            serial_put_char('\r');
        }
    }
}
