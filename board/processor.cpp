/*
 * Wraps the Unicorn emulator, turning its C callbacks into calls of `std::function` and its errors
 * into exceptions. Each callback gets a pointer to its Processor or attached device and does its
 * work inside `guarded`, which keeps an exception and stops the engine. `run` throws that
 * exception again once the engine has returned. The registers are configured first, then memory,
 * devices and callbacks are attached, and then the processor runs.
 */
#include "board/processor.h"

#include <endian.h>
#include <unicorn/unicorn.h>

#include <string>
#include <utility>

#include "board/fault.h"
#include "hardware/registers.h"

namespace {

// Where a MIPS processor starts after reset, in the uncached segment; the page is mapped at its
// physical address.
constexpr uint32_t rom_address = 0xbfc00000;

// Unicorn wants an address to stop at; no instruction lies at an odd one.
constexpr uint32_t nowhere = 0xffffffff;

// Not a Fault: trouble with the emulator must not count as a misstep of the loader, and
// `run_until` lets it through.
void require(uc_err result) {
    if (result != UC_ERR_OK) {
        throw std::runtime_error(std::string("Unicorn: ") + uc_strerror(result));
    }
}

uc_engine* open_engine() {
    uc_engine* engine;
    require(uc_open(UC_ARCH_MIPS, uc_mode(UC_MODE_MIPS32 | UC_MODE_BIG_ENDIAN), &engine));
    // Has to come straight after opening, before other calls make the engine settle on a
    // processor.
    require(uc_ctl_set_cpu_model(engine, UC_CPU_MIPS32_24KC));
    return engine;
}

// A range whose begin, 1, lies above its end, 0, tells Unicorn to hook all addresses.
template <typename Callback>
void hook_everywhere(uc_engine* engine, int types, Callback* callback, Processor* processor) {
    uc_hook handle;
    require(
        uc_hook_add(engine, &handle, types, reinterpret_cast<void*>(callback), processor, 1, 0));
}

// Moving register 8 to register 12 gives 0x40886000.
constexpr uint32_t mtc0(uint32_t general_register, uint32_t cp0_register) {
    return 0x40800000 | general_register << 16 | cp0_register << 11;
}

}  // namespace

Processor::Processor() : engine_(open_engine(), [](uc_engine* engine) { uc_close(engine); }) {}

// Exceptions can't unwind through translated code, and Unicorn may run on a little after a stop.
template <typename Action>
void Processor::guarded(Action action) {
    if (stopped_) {
        return;
    }
    try {
        action();
    } catch (...) {
        // Since `stop` makes `guarded` skip whatever follows, the first exception is the one that
        // is kept.
        thrown_ = std::current_exception();
        stop();
    }
}

void Processor::attach_memory(uint32_t physical_address, std::span<uint8_t> memory) {
    require(
        uc_mem_map_ptr(engine_.get(), physical_address, memory.size(), UC_PROT_ALL, memory.data()));
}

void Processor::attach_device(uint32_t physical_address, Device device) {
    const auto read = [](uc_engine*, uint64_t offset, unsigned size, void* data) {
        Attached& it = *static_cast<Attached*>(data);
        uint64_t value = 0;
        it.processor.guarded([&] { value = it.device.read(offset, size); });
        return value;
    };
    const auto write = [](uc_engine*, uint64_t offset, unsigned size, uint64_t value, void* data) {
        Attached& it = *static_cast<Attached*>(data);
        it.processor.guarded([&] { it.device.write(offset, size, value); });
    };
    // Unicorn keeps this pointer, so the devices live in a list, whose elements stay put as it
    // grows.
    Attached* attached = &devices_.emplace_back(*this, std::move(device));
    require(
        uc_mmio_map(engine_.get(), physical_address, page_size, read, attached, write, attached));
}

// Set it once: a second call would add another hook, and the new callback would then run twice for
// an instruction.
void Processor::on_instruction(std::function<void(uint32_t)> callback) {
    on_instruction_ = std::move(callback);
    const auto hook = [](uc_engine*, uint64_t address, uint32_t, void* data) {
        Processor& self = *static_cast<Processor*>(data);
        self.guarded([&] { self.on_instruction_(address); });
    };
    // The plus turns the lambda into a plain function pointer, which is what Unicorn can call.
    hook_everywhere(engine_.get(), UC_HOOK_CODE, +hook, this);
}

void Processor::on_access(std::function<void(const Access&)> callback) {
    on_access_ = std::move(callback);
    const auto hook = [](uc_engine*, uc_mem_type type, uint64_t address, int size, int64_t value,
                         void* data) {
        Processor& self = *static_cast<Processor*>(data);
        const auto kind = type == UC_MEM_WRITE ? Access::Kind::store : Access::Kind::load;
        const Access access{kind, uint32_t(address), uint32_t(size), uint32_t(value)};
        self.guarded([&] { self.on_access_(access); });
    };
    hook_everywhere(engine_.get(), UC_HOOK_MEM_READ | UC_HOOK_MEM_WRITE, +hook, this);
}

uint32_t Processor::get(uint32_t general_register) const {
    uint32_t value = 0;
    require(uc_reg_read(engine_.get(), UC_MIPS_REG_0 + general_register, &value));
    return value;
}

void Processor::set(uint32_t general_register, uint32_t value) {
    require(uc_reg_write(engine_.get(), UC_MIPS_REG_0 + general_register, &value));
}

void Processor::configure(uint32_t status, uint32_t config) {
    const uint32_t rom[] = {htobe32(mtc0(reg::t0, CP0_STATUS)),
                            htobe32(mtc0(reg::t0 + 1, CP0_CONFIG))};
    // Mapping the page again would fail, so this can be done once per processor.
    require(uc_mem_map(engine_.get(), physical(rom_address), page_size, UC_PROT_ALL));
    require(uc_mem_write(engine_.get(), physical(rom_address), rom, sizeof rom));
    set(reg::t0, status);
    set(reg::t0 + 1, config);
    // Stops after the two words, at 0xbfc00008.
    require(uc_emu_start(engine_.get(), rom_address, rom_address + sizeof rom, 0, 0));
}

void Processor::run(uint32_t address) {
    stopped_ = false;
    const uc_err result = uc_emu_start(engine_.get(), address, nowhere, 0, 0);
    // Looked at before the result, because the callback's exception is the real cause. The
    // exchange clears it for the next run.
    if (thrown_) {
        std::rethrow_exception(std::exchange(thrown_, nullptr));
    }
    // An error that turns up after a requested stop is disregarded.
    if (result != UC_ERR_OK && !stopped_) {
        throw Fault(std::string("exception: ") + uc_strerror(result));
    }
}

void Processor::stop() {
    // Set before the engine is told, so that callbacks still to come are already ignored.
    stopped_ = true;
    uc_emu_stop(engine_.get());
}
