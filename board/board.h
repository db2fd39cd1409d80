// A simulated board that is stricter than the real one. It runs the shipped machine code, from the
// firmware's jump to the hand-off, and ends the boot at the first thing a sound loader never does.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/caches.h"
#include "board/memory_map.h"
#include "board/processor.h"
#include "board/uart.h"
#include "tools/elf_file.h"

// The outputs of a build. The board runs `file`; `linked` only tells it where things lie.
struct Image {
    explicit Image(const std::filesystem::path& folder)
        : file(folder / "loader.elf"), linked(folder / "linked.elf") {}

    [[nodiscard]] uint32_t symbol(const std::string& name) const { return linked.symbol(name); }

    ElfFile file;
    ElfFile linked;
};

using BootArguments = std::array<uint32_t, 4>;

// What the boot firmware finds, and the state in which it enters the image.
struct Firmware {
    static constexpr std::string_view command_line = "console=ttyS0,115200 board=simulated";

    uint32_t ram_mib = 32;
    std::optional<uint32_t> entry = {};           // loads and enters the image here instead
    std::optional<BootArguments> arguments = {};  // instead of argc and argv for the command line
    uint32_t status = 0x00400000;
    uint32_t config = 2;
    uint32_t uart_busy_reads = 2;
};

// Something the loader did to the platform.
struct Event {
    enum class Kind { cp0_write, ehb, sync, cache, uart_read, uart_write };

    Kind kind;
    uint32_t target = 0;  // a register of coprocessor 0, or an address
    uint32_t value = 0;   // a word written or read, or a cache operation

    bool operator==(const Event&) const = default;
};

enum class Ending { handed_off, halted, paused, faulted };

class Board {
public:
    // These chips address no more: their devices lie above.
    static constexpr uint64_t max_ram_size = 256 * mebibyte;

    explicit Board(Image image, const Firmware& firmware = {});

    // Each goes on from where the last paused. `run_to` pauses at a routine's first instruction.
    Ending run();
    Ending run_to(const std::string& routine);

    // Runs startup, then `routine` in place of the main sequence; pauses when that returns.
    Ending call(const std::string& routine, const std::vector<uint32_t>& arguments);

    // Puts an argument for `call` into RAM, adds exactly its bytes to the map, returns its address.
    uint32_t lend(std::string_view bytes);

    [[nodiscard]] std::span<uint8_t> memory(uint32_t address, size_t size);
    [[nodiscard]] std::span<uint8_t> ram() { return ram_; }
    [[nodiscard]] uint32_t word(uint32_t address);
    void set_word(uint32_t address, uint32_t value);
    [[nodiscard]] uint32_t get(uint32_t general_register) const;
    [[nodiscard]] BootArguments arguments() const;

    [[nodiscard]] const Image& image() const { return image_; }
    [[nodiscard]] const std::string& console() const { return uart_.text(); }
    [[nodiscard]] const std::string& fault() const { return fault_; }
    [[nodiscard]] const std::vector<Event>& events() const { return events_; }
    [[nodiscard]] uint64_t instructions() const { return instructions_; }
    [[nodiscard]] uint32_t deepest_stack_use() const { return stack_top_ - lowest_sp_; }
    [[nodiscard]] uint32_t decoded_bytes() const { return output_.end - output_.begin; }

    std::function<void(uint32_t address)> watch_instruction;
    std::function<void(const Access&)> watch_access;

private:
    void attach_hardware();
    void set_registers(const Firmware& firmware);
    BootArguments place_command_line();
    [[nodiscard]] MemoryMap startup_map() const;
    void enter_main_sequence();

    Ending run_until(uint32_t pause);
    void end(Ending ending);
    void step(uint32_t address);
    void inspect(uint32_t instruction);
    void access(const Access& access);
    void hand_off();

    const Image image_;
    const uint32_t entry_;
    const uint32_t run_loader_;
    const uint32_t stack_top_;

    Bytes ram_;
    Caches caches_;
    Uart uart_;
    Processor processor_;

    MemoryMap map_;
    std::vector<Range> lent_;
    Range decode_target_{};
    Range output_{};  // the part of the decode target that has been written
    bool in_main_sequence_ = false;

    uint32_t pc_;
    uint32_t pause_ = 0;
    std::optional<Ending> ending_;
    std::string fault_;
    std::vector<Event> events_;
    uint64_t instructions_ = 0;
    uint64_t instruction_limit_;
    uint32_t lowest_sp_;
};
