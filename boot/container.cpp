#include "boot/container.h"

#include <LzmaDec.h>

#include "boot/variables.h"

extern "C" const uint8_t payload_start[], payload_end[];  // placed by linked.ld

static_assert(sizeof(PropertiesBlock) == LZMA_PROPS_SIZE);

namespace {

// Needs no bound: the build refuses a payload that is shorter than its header.
uint32_t next_payload_byte() {
    --payload_remaining;
    return *payload_cursor++;
}

uint32_t next_payload_word() {
    uint32_t word = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        word |= next_payload_byte() << shift;
    }
    return word;
}

}  // namespace

void set_up_payload() {
    payload_cursor = payload_start;
    payload_remaining = uintptr_t(payload_end) - uintptr_t(payload_start);
}

void read_header(PropertiesBlock& properties) {
    for (uint8_t& byte : properties) {
        byte = static_cast<uint8_t>(next_payload_byte());
    }
    decoded_size = next_payload_word();
    next_payload_word();  // the size's high half plays no part
}

bool check_properties(const PropertiesBlock& properties) {
    CLzmaProps parsed;  // has a fourth word, for which the variable area has no room
    if (LzmaProps_Decode(&parsed, properties, sizeof properties) != SZ_OK) {
        return false;
    }
    decoder_properties = {parsed.lc, parsed.lp, parsed.pb};
    return true;
}
