// All that the loader's C++ asks of the processor and its devices.
#pragma once

#include <stdint.h>

#include "hardware/registers.h"

namespace hardware {

[[nodiscard]] inline uint32_t read_device(uintptr_t address) {
    return *reinterpret_cast<const volatile uint32_t*>(address);
}

inline void write_device(uintptr_t address, uint32_t value) {
    *reinterpret_cast<volatile uint32_t*>(address) = value;
}

// Data cache first: the instruction cache refills from memory, which must be current by then.
inline void make_line_executable(uintptr_t line) {
    asm volatile("cache %0, 0(%1)" : : "i"(HIT_WRITEBACK_INV_D), "r"(line) : "memory");
    asm volatile("cache %0, 0(%1)" : : "i"(HIT_INVALIDATE_I), "r"(line) : "memory");
}

// Entry: any state. Exit: at `address`, with the four words in a0-a3. Clobbers nothing else.
// C++ itself could only call the address.
[[noreturn]] inline void jump(uintptr_t address, uint32_t first, uint32_t second, uint32_t third,
                              uint32_t fourth) {
    register uint32_t a0 asm("a0") = first;
    register uint32_t a1 asm("a1") = second;
    register uint32_t a2 asm("a2") = third;
    register uint32_t a3 asm("a3") = fourth;
    asm volatile("jr %0" : : "r"(address), "r"(a0), "r"(a1), "r"(a2), "r"(a3) : "memory");
    __builtin_unreachable();
}

[[noreturn]] inline void spin_forever() {
    for (;;) {
        asm volatile("");  // C++ may assume that a loop with no effect ends
    }
}

}  // namespace hardware
