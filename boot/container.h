// The payload's header. The three steps run once each, in this order.
#pragma once

#include <stdint.h>

#include "boot/lzma_format.h"

using PropertiesBlock = uint8_t[lzma_format::properties_block_size];

void set_up_payload();

// Sets `decoded_size` and leaves `payload_cursor` at the coded data.
void read_header(PropertiesBlock& properties);

// Sets `decoder_properties`, unless the properties byte is bad.
[[nodiscard]] bool check_properties(const PropertiesBlock& properties);
