#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <span>

#include "board/memory_map.h"

struct uc_struct;

namespace reg {
constexpr uint32_t v0 = 2, a0 = 4, t0 = 8, sp = 29, ra = 31, count = 32;
}

// A big-endian MIPS 24Kc, supplied by Unicorn, with a boot ROM and nothing else attached. Whatever
// a callback throws ends the run and comes out of it.
class Processor {
public:
    static constexpr uint32_t page_size = 0x1000;

    // A page of registers, addressed by their offset in it.
    struct Device {
        std::function<uint32_t(uint32_t offset, uint32_t size)> read;
        std::function<void(uint32_t offset, uint32_t size, uint32_t value)> write;
    };

    Processor();
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    void attach_memory(uint32_t physical_address, std::span<uint8_t> memory);
    void attach_device(uint32_t physical_address, Device device);

    // Each is called before the instruction or access takes effect, with its virtual address.
    void on_instruction(std::function<void(uint32_t address)> callback);
    void on_access(std::function<void(const Access&)> callback);

    [[nodiscard]] uint32_t get(uint32_t general_register) const;
    void set(uint32_t general_register, uint32_t value);

    // Sets Status and Config from the ROM, as firmware does. Comes before any callback is set.
    void configure(uint32_t status, uint32_t config);

    // Runs until `stop` or a `wait` instruction. Throws a Fault if the processor takes an
    // exception.
    void run(uint32_t address);
    void stop();

private:
    struct Attached {
        Processor& processor;
        Device device;
    };

    template <typename Action>
    void guarded(Action action);

    std::list<Attached> devices_;
    std::function<void(uint32_t)> on_instruction_;
    std::function<void(const Access&)> on_access_;
    bool stopped_ = false;
    std::exception_ptr thrown_;
    std::unique_ptr<uc_struct, void (*)(uc_struct*)> engine_;
};
