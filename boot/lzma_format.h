// What the loader and the build's checks both know of an LZMA-alone stream.
#pragma once

#include <stdint.h>

namespace lzma_format {

// The header: properties byte and dictionary size, then the decoded size, all little-endian.
constexpr uint32_t properties_block_size = 5;
constexpr uint32_t header_size = properties_block_size + sizeof(uint64_t);

// The decoder's workspace has a fixed part and a table for each literal context.
constexpr uint32_t probability_count(uint32_t lc, uint32_t lp) {
    return 1846 + (0x300 << (lc + lp));
}

}  // namespace lzma_format
