/*
 * Runs a loader image on an emulated processor and judges it as it goes. The constructor fills RAM
 * with junk, copies the segment in, sets the registers and hooks up the callbacks; from then on
 * instructions pass through `step`, and loads and stores through `access`. Those two hold them
 * against the memory map, the cache model and the limits on stack and instructions. The map
 * changes once, when `enter_main_sequence` replaces the one for startup. A Fault thrown during a
 * run ends up in `run_until`, which turns it into an Ending; one thrown outside a run, as by the
 * constructor, reaches the caller.
 */
#include "board/board.h"

#include <endian.h>

#include <algorithm>
#include <cstring>

#include "boot/layout.h"
#include "tools/numbers.h"
#include "tools/payload_header.h"

namespace {

// Nothing starts out as a convenient zero.
constexpr uint8_t junk_byte = 0xa5;
// Register i starts as this plus i, so a stray value tells where it came from: 0xbad0001d is
// register 29.
constexpr uint32_t junk_word = 0xbad00000;

// Below the load address RAM is the firmware's.
constexpr uint32_t argv_address = 0x80001000;
// `step` compares with the pause address before it checks the fetch, so this place needs neither
// code nor an entry in the map.
constexpr uint32_t return_address = 0x80002000;
constexpr uint32_t lending_address = 0x80010000;

// Bounds for a boot that runs away; both are several times the worst that a sound one needs.
constexpr uint64_t instructions_for_any_boot = 100'000'000;
// 64 bits wide, so that the product with a 32-bit size can't wrap: a declared 3,000,000 bytes
// allow 6,000,000,000 instructions more.
constexpr uint64_t instructions_per_byte = 2'000;

// The encodings of the few instructions whose effect the processor does not show.
struct Instruction {
    static constexpr uint32_t ehb = 0x000000c0;
    static constexpr uint32_t sync = 0x0000000f;
    static constexpr uint32_t branch_to_self = 0x1000ffff;

    [[nodiscard]] bool is_cache() const { return word >> 26 == 0x2f; }
    // The mask leaves out the two register fields, and so demands that the select field be zero.
    // 0x40886000, which moves register 8 to register 12 of coprocessor 0, matches.
    [[nodiscard]] bool is_mtc0() const { return (word & 0xffe007ff) == 0x40800000; }
    [[nodiscard]] bool is_addiu_sp() const { return word >> 16 == 0x27bd; }

    [[nodiscard]] uint32_t rs() const { return word >> 21 & 31; }
    [[nodiscard]] uint32_t rt() const { return word >> 16 & 31; }
    [[nodiscard]] uint32_t rd() const { return word >> 11 & 31; }
    // The cast extends the sign: 0x27bdffe0 gives -32.
    [[nodiscard]] int32_t offset() const { return int16_t(word); }

    uint32_t word;
};

}  // namespace

// Members are initialized in the order of their declaration in the class, and several rest on
// earlier ones: `entry_` and the symbols on `image_`, `caches_` on `ram_`, `map_` on `image_` and
// `entry_`. Keep that order when adding one.
Board::Board(Image image, const Firmware& firmware)
    : image_(std::move(image)),
      entry_(firmware.entry.value_or(image_.file.entry)),
      run_loader_(image_.symbol("run_loader")),
      stack_top_(image_.symbol("stack_top")),
      ram_(std::min(firmware.ram_mib * mebibyte, max_ram_size), junk_byte),
      caches_(ram_.size()),
      uart_(firmware.uart_busy_reads),
      map_(startup_map()),
      pc_(entry_),
      instruction_limit_(instructions_for_any_boot),
      lowest_sp_(stack_top_ - STACK_ARGUMENT_AREA) {
    const ElfFile& file = image_.file;
    const uint32_t place = firmware.entry.value_or(file.segment_address);
    std::ranges::copy(file.segment, memory(place, file.segment.size()).begin());
    // Must precede `attach_hardware`: `configure` executes two instructions from the ROM, which
    // `step` would condemn as fetches outside the loader's code.
    set_registers(firmware);
    attach_hardware();
}

void Board::set_registers(const Firmware& firmware) {
    // Comes before the junk, since it leaves its own values in t0 and the register after it.
    processor_.configure(firmware.status, firmware.config);
    for (uint32_t i = 1; i < reg::count; ++i) {
        processor_.set(i, junk_word + i);
    }
    uint32_t next = reg::a0;
    for (uint32_t argument : firmware.arguments ? *firmware.arguments : place_command_line()) {
        processor_.set(next++, argument);
    }
}

// As for a C program: argc, then argv, whose first entry names the program.
BootArguments Board::place_command_line() {
    const std::string_view argv[] = {"kernel", Firmware::command_line};
    uint32_t entry = argv_address;
    // The strings follow the table, which has a null entry at its end: three words put the first
    // string at 0x8000100c, and its seven bytes put the second at 0x80001013.
    uint32_t text = entry + (std::size(argv) + 1) * sizeof entry;
    for (std::string_view argument : argv) {
        set_word(entry, text);
        *std::ranges::copy(argument, memory(text, argument.size() + 1).begin()).out = '\0';
        entry += sizeof entry;
        text += argument.size() + 1;
    }
    set_word(entry, 0);
    return {std::size(argv), argv_address, 0, 0};
}

void Board::attach_hardware() {
    const auto read = [this](uint32_t offset, uint32_t size) {
        // The UART is asked before the event is recorded, so an access that it refuses leaves no
        // event. The same holds for stores below.
        events_.push_back({Event::Kind::uart_read, UART_BASE + offset, uart_.read(offset, size)});
        return events_.back().value;
    };
    const auto write = [this](uint32_t offset, uint32_t size, uint32_t value) {
        uart_.write(offset, size, value);
        events_.push_back({Event::Kind::uart_write, UART_BASE + offset, value});
    };
    // The processor works on `ram_` in place, so the vector must never be resized.
    processor_.attach_memory(0, ram_);
    processor_.attach_device(physical(UART_BASE), {read, write});
    processor_.on_instruction([this](uint32_t address) { step(address); });
    processor_.on_access([this](const Access& it) { access(it); });
}

MemoryMap Board::startup_map() const {
    const uint32_t copy_end = image_.symbol("copy_end");
    // Symbols are linked addresses; adding this gives where they lie in the image as loaded.
    // Unsigned arithmetic wraps, so an entry below the link address works too.
    const uint32_t offset = entry_ - LINK_ADDRESS;
    return {.code = {entry_, image_.symbol("code_end") + offset},
            .read_only = {{entry_, copy_end + offset}},
            .writable = {{LINK_ADDRESS, copy_end + VARIABLE_AREA_SIZE}}};
}

void Board::enter_main_sequence() {
    const PayloadHeader header(memory(image_.symbol("payload_start"), lzma_format::header_size));
    // The upper half of the size is dropped, as `read_header` in the loader drops it.
    const uint32_t declared = uint32_t(header.decoded_size);
    // A size beyond the limit leaves no room at all: the decode target is empty, and a store to it
    // has to answer to the map.
    const uint32_t room = declared <= MAX_DECODED_SIZE ? declared : 0;

    // The argument area just below `stack_top_` belongs to neither writable range.
    map_ = {.code = {LINK_ADDRESS, image_.symbol("code_end")},
            .read_only = {{LINK_ADDRESS, image_.symbol("payload_end")}},
            .writable = {{stack_top_, stack_top_ + header.workspace_size()},
                         {image_.symbol("copy_end"), stack_top_ - STACK_ARGUMENT_AREA}}};
    // Memory lent after this point no longer reaches the map, so `lend` has to come before `call`.
    map_.writable.insert(map_.writable.end(), lent_.begin(), lent_.end());
    decode_target_ = {KERNEL_LOAD_ADDRESS, KERNEL_LOAD_ADDRESS + room};
    output_ = {KERNEL_LOAD_ADDRESS, KERNEL_LOAD_ADDRESS};
    instruction_limit_ += room * instructions_per_byte;
    in_main_sequence_ = true;
}

Ending Board::run() {
    return run_until(0);
}

Ending Board::run_to(const std::string& routine) {
    return run_until(image_.symbol(routine));
}

Ending Board::call(const std::string& routine, const std::vector<uint32_t>& arguments) {
    // Startup may also halt or fault, and then the routine is not run.
    if (const Ending ending = run_until(run_loader_); ending != Ending::paused) {
        return ending;
    }
    // The pause came before `step` could do this, because it looks at the pause address first.
    enter_main_sequence();
    events_.clear();

    // Every argument has a slot on the stack, but the first four travel in registers.
    const uint32_t slots_size = (arguments.size() + 1) / 2 * 8;  // sp stays a multiple of 8
    // Five arguments need 24 bytes of slots, and the fifth lies at sp + 16. With fewer, the callee
    // still gets the area that it may use for the register arguments.
    const uint32_t sp = get(reg::sp) - std::max<uint32_t>(slots_size, STACK_ARGUMENT_AREA);
    for (uint32_t i = 0; i < arguments.size(); ++i) {
        if (i < 4) {
            processor_.set(reg::a0 + i, arguments[i]);
        } else {
            set_word(sp + i * sizeof(uint32_t), arguments[i]);
        }
    }
    processor_.set(reg::sp, sp);
    processor_.set(reg::ra, return_address);
    pc_ = image_.symbol(routine);
    return run_until(return_address);
}

uint32_t Board::lend(std::string_view bytes) {
    constexpr uint32_t gap = 64;
    // The gap stays out of the map, so running past the end of one loan faults instead of reading
    // the next. After 100 bytes at 0x80010000 the next loan starts at 0x800100a4.
    const uint32_t address = lent_.empty() ? lending_address : lent_.back().end + gap;
    std::ranges::copy(bytes, memory(address, bytes.size()).begin());
    lent_.push_back({address, uint32_t(address + bytes.size())});
    return address;
}

// Starts at `pc_`, the instruction at which the last run paused and which has not been executed.
// If that is the new pause address too, the run pauses again at once.
Ending Board::run_until(uint32_t pause) {
    pause_ = pause;
    ending_.reset();
    try {
        processor_.run(pc_);
        // `end` sets this before it stops the processor, so a return without it means a `wait`
        // instruction.
        if (!ending_) {
            throw Fault("the processor went to sleep");
        }
    } catch (const Fault& fault) {
        fault_ = fault.what() + (" (pc " + hex(pc_) + ")");
        ending_ = Ending::faulted;
    }
    return *ending_;
}

void Board::end(Ending ending) {
    ending_ = ending;
    processor_.stop();
}

void Board::step(uint32_t address) {
    // Recorded before any check, so that a fault names the instruction that caused it.
    pc_ = address;
    if (address == pause_) {
        return end(Ending::paused);
    }
    // The new map has to be in place before the fetch check below.
    if (address == run_loader_ && !in_main_sequence_) {
        enter_main_sequence();
    }
    // The kernel lies outside the loader's code, so this must come before `check_fetch`.
    if (address == KERNEL_LOAD_ADDRESS && in_main_sequence_) {
        return hand_off();
    }
    map_.check_fetch(address);
    caches_.check_fetch(address);
    if (++instructions_ > instruction_limit_) {
        throw Fault("the boot does not end");
    }
    if (watch_instruction) {
        watch_instruction(address);
    }
    inspect(word(address));
}

void Board::inspect(uint32_t word) {
    const Instruction instruction{word};
    if (instruction.is_addiu_sp() && in_main_sequence_) {
        // The instruction has not run yet, so its result is worked out here. Releasing a frame
        // gives a higher address and leaves the minimum alone.
        lowest_sp_ = std::min(lowest_sp_, get(reg::sp) + instruction.offset());
        if (deepest_stack_use() > STACK_SIZE) {
            throw Fault("the stack overflows");
        }
    } else if (instruction.is_cache()) {
        // The base register plus the offset is the address; the field that otherwise names a
        // second register holds the operation.
        const uint32_t address = get(instruction.rs()) + instruction.offset();
        caches_.operate(instruction.rt(), address);
        events_.push_back({Event::Kind::cache, address, instruction.rt()});
    } else if (instruction.is_mtc0()) {
        events_.push_back({Event::Kind::cp0_write, instruction.rd(), get(instruction.rt())});
    } else if (word == Instruction::ehb) {
        events_.push_back({Event::Kind::ehb});
    } else if (word == Instruction::sync) {
        events_.push_back({Event::Kind::sync});
    } else if (word == Instruction::branch_to_self) {
        end(Ending::halted);
    }
}

void Board::access(const Access& access) {
    const auto [kind, address, size, value] = access;
    if (watch_access) {
        watch_access(access);
    }
    // Addresses here are virtual, so the same page seen through another segment is left to the
    // map.
    if (Range{UART_BASE, UART_BASE + Processor::page_size}.holds(address, size)) {
        return;  // the UART judges for itself
    }

    // The output is one unbroken run: each byte is written once, and only then read.
    const bool store = kind == Access::Kind::store;
    // A store must begin exactly at the end of the run to extend it. Storing the same byte twice,
    // or skipping one, goes to the map instead. Before the main sequence both ranges are empty.
    if (store && address == output_.end && decode_target_.holds(address, size)) {
        output_.end += size;
    } else if (store || !output_.holds(address, size)) {
        map_.check(access);
    }

    // A store of what memory holds already is harmless, or no image could be copied onto itself.
    if (const uint32_t stored = htobe32(value << (32 - 8 * size));
        store && std::memcmp(memory(address, size).data(), &stored, size) != 0) {
        // Memory still holds the old bytes, since this runs before the store lands. Shifting puts
        // the stored bytes first in big-endian order: the byte 0x41 becomes 0x41000000, of which
        // one byte is compared.
        caches_.note_change(address);
    }
}

// The kernel may run any of its bytes, so all must be fit to fetch now.
void Board::hand_off() {
    if (decoded_bytes() == 0) {
        throw Fault("jump to a kernel that is not there");
    }
    // Covers what was written, which may be less than the header declared.
    for (uint32_t line = output_.begin; line < output_.end; line += CACHE_LINE_SIZE) {
        caches_.check_fetch(line);
    }
    end(Ending::handed_off);
}

std::span<uint8_t> Board::memory(uint32_t address, size_t size) {
    // `physical` drops the segment, so cached and uncached addresses lead to the same bytes. An
    // access that begins inside RAM but ends beyond it is refused as well.
    if (physical(address) + size > ram_.size()) {
        throw Fault("there is no RAM at " + hex(address + size - 1));
    }
    return {ram_.data() + physical(address), size};
}

uint32_t Board::word(uint32_t address) {
    uint32_t value;
    std::memcpy(&value, memory(address, sizeof value).data(), sizeof value);
    return be32toh(value);
}

// Goes straight to RAM: neither the map nor the cache model hears of it.
void Board::set_word(uint32_t address, uint32_t value) {
    value = htobe32(value);
    std::memcpy(memory(address, sizeof value).data(), &value, sizeof value);
}

uint32_t Board::get(uint32_t general_register) const {
    return processor_.get(general_register);
}

BootArguments Board::arguments() const {
    return {get(reg::a0), get(reg::a0 + 1), get(reg::a0 + 2), get(reg::a0 + 3)};
}
