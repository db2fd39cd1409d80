// The main sequence, from the end of startup to the kernel's first instruction.
#include <stdint.h>

#include "boot/container.h"
#include "boot/decoder.h"
#include "boot/layout.h"
#include "boot/variables.h"
#include "console/print.h"
#include "hardware/hardware.h"

// Out of line, so that a debugger shows a halted board by this name.
extern "C" [[noreturn, gnu::noinline]] void halt_forever() {
    print_formatted("\nSystem halted!\n");
    hardware::spin_forever();
}

namespace {

struct BootArguments {
    uint32_t a0, a1, a2, a3;
};

void announce() {
    print_formatted("\n\nKestrin kernel loader for AR7XXX/AR9XXX\n");
    print_formatted("Carrying an LZMA kernel\n");
}

void check_or_halt(const PropertiesBlock& properties) {
    if (!check_properties(properties)) {
        print_formatted("Incorrect LZMA stream properties!\n");
        halt_forever();
    }
}

void decode_or_halt() {
    print_formatted("Decompressing kernel... ");
    if (decode_kernel() != Decoding::success) {
        print_formatted("failed, ");
        print_formatted("data error!\n");
        halt_forever();
    }
    print_formatted("done!\n");
}

constexpr uint32_t line_of(uint32_t address) {
    return address & ~uint32_t{CACHE_LINE_SIZE - 1};
}

// `size` is at least 1: a decoding that wrote nothing has halted.
void sweep_caches(uint32_t start, uint32_t size) {
    const uint32_t end = line_of(start + size - 1) + CACHE_LINE_SIZE;
    uint32_t line = line_of(start);
    do {
        hardware::make_line_executable(line);
        line += CACHE_LINE_SIZE;
    } while (line != end);
}

[[noreturn]] void hand_off(uint32_t kernel, const volatile BootArguments& arguments) {
    print_formatted("Starting kernel at %08x...\n\n", kernel);
    hardware::jump(kernel, arguments.a0, arguments.a1, arguments.a2, arguments.a3);
}

}  // namespace

extern "C" [[noreturn]] void run_loader(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
    // Volatile pins them in this frame. Left alone, the compiler may spill them to the 16 bytes
    // under stack_top, which are never to be written.
    const volatile BootArguments arguments{a0, a1, a2, a3};

    announce();
    kernel_load_address = KERNEL_LOAD_ADDRESS;

    PropertiesBlock properties;
    set_up_payload();
    read_header(properties);
    check_or_halt(properties);
    decode_or_halt();

    const uint32_t kernel = kernel_load_address;
    sweep_caches(kernel, decoded_size);
    hand_off(kernel, arguments);
}
