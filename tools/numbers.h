#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

constexpr uint64_t mebibyte = 1 << 20;

// Both kernel segments, the cached and the uncached, are windows on the same memory.
constexpr uint32_t physical(uint32_t address) {
    return address & 0x1fffffff;
}

constexpr uint32_t cached(uint32_t address) {
    return physical(address) | 0x80000000;
}

inline std::string hex(uint32_t word) {
    char text[sizeof "0x12345678"];
    std::snprintf(text, sizeof text, "0x%08x", word);
    return text;
}

// With a comma between the thousands.
inline std::string decimal(uint64_t number) {
    std::string text = std::to_string(number);
    for (auto position = std::ssize(text) - 3; position > 0; position -= 3) {
        text.insert(position, 1, ',');
    }
    return text;
}

inline uint32_t parse_ram_mib(const std::string& text) {
    uint32_t mib = 0;
    const char* const end = text.data() + text.size();
    if (std::from_chars(text.data(), end, mib).ptr != end || mib == 0) {
        throw std::runtime_error("RAM_MIB is '" + text +
                                 "': give a whole number of MiB, such as 32");
    }
    return mib;
}
