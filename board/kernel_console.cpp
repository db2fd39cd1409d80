// Just enough of the system-on-chip for Linux to print its first lines. There is no timer.
#include "board/kernel_console.h"

#include <bit>

#include "boot/layout.h"

namespace {

constexpr uint32_t gpio_block = 0x18040000;
constexpr uint32_t reset_block = 0x18060000;
constexpr uint32_t revision_register = 0x90;
constexpr uint32_t ar7161_revision = 0xa2;
constexpr uint32_t transmitter_empty = 0x40;

constexpr uint64_t longest_silence = 20'000'000;
constexpr uint64_t longest_run = 200'000'000;

void ignore_store(uint32_t /*offset*/, uint32_t /*size*/, uint32_t /*value*/) {}

auto one_register(uint32_t place, uint32_t value) {
    return [=](uint32_t offset, uint32_t /*size*/) { return offset == place ? value : 0; };
}

// Linux finds the RAM's size by looking for where it repeats.
void attach_mirrored(Processor& processor, std::span<uint8_t> ram) {
    const auto chips = ram.first(std::bit_floor(ram.size()));
    for (uint32_t address = 0; address < Board::max_ram_size; address += chips.size()) {
        processor.attach_memory(address, chips);
    }
}

}  // namespace

// On a processor of its own, which has none of the board's checks and no memory of the loader's
// code at the same address.
std::string kernel_console(Board& board) {
    std::string text;
    uint64_t instructions = 0;
    uint64_t last_output = 0;

    Processor processor;
    processor.configure(STATUS_CU0, CONFIG_K0_CACHED);
    for (uint32_t i = 1; i < reg::count; ++i) {
        processor.set(i, board.get(i));
    }

    const auto transmit = [&](uint32_t offset, uint32_t /*size*/, uint32_t value) {
        if (offset == UART_THR) {
            text += static_cast<char>(value);
            last_output = instructions;
        }
    };
    attach_mirrored(processor, board.ram());
    processor.attach_device(physical(UART_BASE),
                            {one_register(UART_LSR, UART_LSR_THRE | transmitter_empty), transmit});
    processor.attach_device(gpio_block, {one_register(0, 0), ignore_store});
    processor.attach_device(reset_block,
                            {one_register(revision_register, ar7161_revision), ignore_store});
    processor.on_instruction([&](uint32_t /*address*/) {
        if (++instructions > std::min(last_output + longest_silence, longest_run)) {
            processor.stop();
        }
    });

    try {
        processor.run(KERNEL_LOAD_ADDRESS);
    } catch (const Fault&) {
        // No fault of the loader's: this is not a machine for running kernels.
    }
    return text;
}
