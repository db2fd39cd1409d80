#pragma once

#include <cstdint>
#include <span>

#include "boot/lzma_format.h"

// The header of an LZMA-alone file, as the host reads it.
struct PayloadHeader {
    static constexpr uint32_t max_properties = 9 * 5 * 5 - 1;
    static constexpr uint64_t size_not_recorded = UINT64_MAX;

    // `payload` holds at least the header.
    explicit PayloadHeader(std::span<const uint8_t> payload) : properties(payload[0]) {
        for (size_t i = lzma_format::header_size; i > lzma_format::properties_block_size; --i) {
            decoded_size = decoded_size << 8 | payload[i - 1];
        }
    }

    [[nodiscard]] uint32_t lc() const { return properties % 9; }
    [[nodiscard]] uint32_t lp() const { return properties / 9 % 5; }
    [[nodiscard]] uint32_t workspace_size() const {
        return lzma_format::probability_count(lc(), lp()) * sizeof(uint32_t);
    }

    uint32_t properties;
    uint64_t decoded_size = 0;
};
