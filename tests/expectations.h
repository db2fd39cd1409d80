// What several groups of tests expect. The numbers are written out, not taken from the loader's
// headers: a wrong constant there must not be able to agree with itself.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "board/board.h"
#include "tests/stream.h"
#include "tests/workshop.h"
#include "tools/numbers.h"

constexpr uint32_t load_address = 0x80060000;
constexpr uint32_t link_address = 0x81800000;
constexpr uint32_t room_below_loader = 24'772'608;

inline const std::string greeting =
    "\n\r\n\rKestrin kernel loader for AR7XXX/AR9XXX\n\rCarrying an LZMA kernel\n\r";
inline const std::string good_transcript =
    greeting + "Decompressing kernel... done!\n\rStarting kernel at 80060000...\n\r\n\r";
inline const std::string bad_properties_transcript =
    greeting + "Incorrect LZMA stream properties!\n\r\n\rSystem halted!\n\r";
inline const std::string data_error_transcript =
    greeting + "Decompressing kernel... failed, data error!\n\r\n\rSystem halted!\n\r";

inline void PrintTo(const Event& event, std::ostream* out) {
    constexpr const char* names[] = {"mtc0", "ehb", "sync", "cache", "uart read", "uart write"};
    *out << names[int(event.kind)] << ' ' << hex(event.target) << ' ' << hex(event.value);
}

inline void PrintTo(Ending ending, std::ostream* out) {
    constexpr const char* names[] = {"handed off", "halted", "paused", "faulted"};
    *out << names[int(ending)];
}

inline Image small_image() {
    return workshop::image_carrying(padded(Stream().literals("kernel").match(6, 94).payload()));
}

inline std::string text_at(Board& board, uint32_t address, size_t size) {
    const auto bytes = board.memory(address, size);
    return {bytes.begin(), bytes.end()};
}

inline std::vector<Event> cache_walk(uint32_t first, uint32_t end) {
    std::vector<Event> events;
    for (uint32_t line = first; line < end; line += 32) {
        events.push_back({Event::Kind::cache, line, 0x15});
        events.push_back({Event::Kind::cache, line, 0x10});
    }
    return events;
}
