// The variable area: the loader's only writable data. linked.ld fixes the order of these eight
// words and refuses any other; startup zeroes them. `used` keeps the optimiser from folding one
// away.
#pragma once

#include <stdint.h>

struct DecoderProperties {
    uint32_t lc;  // literal context bits
    uint32_t lp;  // literal position bits
    uint32_t pb;  // position bits
};

[[gnu::used]] inline uint32_t payload_remaining;
[[gnu::used]] inline const uint8_t* payload_cursor;
[[gnu::used]] inline DecoderProperties decoder_properties;
[[gnu::used]] inline uint32_t* probability_table;
[[gnu::used]] inline uint32_t decoded_size;
[[gnu::used]] inline uint32_t kernel_load_address;
