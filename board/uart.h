#pragma once

#include <cstdint>
#include <string>

#include "board/fault.h"
#include "hardware/registers.h"
#include "tools/numbers.h"

// The console UART, as far as the loader may use it. It starts busy with the firmware's last
// character, and takes the next only after it has been seen to be ready.
class Uart {
public:
    explicit Uart(uint32_t busy_reads) : busy_reads_(busy_reads) {}

    uint32_t read(uint32_t offset, uint32_t size) {
        require("load", offset, size, UART_LSR);
        ++reads_since_store_;
        // Busy shows every other bit, so that testing a wrong one fails.
        return seen_ready() ? UART_LSR_THRE : ~uint32_t{UART_LSR_THRE};
    }

    void write(uint32_t offset, uint32_t size, uint32_t word) {
        require("store", offset, size, UART_THR);
        if (!seen_ready()) {
            throw Fault("store to the UART while it is busy");
        }
        reads_since_store_ = 0;
        text_ += static_cast<char>(word);
    }

    [[nodiscard]] const std::string& text() const { return text_; }

private:
    static void require(const char* access, uint32_t offset, uint32_t size, uint32_t expected) {
        if (offset != expected || size != sizeof(uint32_t)) {
            throw Fault("wrong UART access: " + decimal(size) + "-byte " + access + " at " +
                        hex(UART_BASE + offset));
        }
    }

    [[nodiscard]] bool seen_ready() const { return reads_since_store_ > busy_reads_; }

    uint64_t busy_reads_;
    uint64_t reads_since_store_ = 0;
    std::string text_;
};
