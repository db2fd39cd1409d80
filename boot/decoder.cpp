// The adapter to the LZMA SDK. The SDK's one-call interface wants an allocator and refuses streams
// that we accept, so we prepare its state record ourselves and read the outcome from it.
#include "boot/decoder.h"

#include <LzmaDec.h>
#include <stdint.h>

#include "boot/layout.h"
#include "boot/lzma_format.h"
#include "boot/variables.h"

extern "C" uint32_t stack_top[];  // placed by linked.ld

static_assert(sizeof(CLzmaProb) == sizeof *probability_table, "the SDK needs _LZMA_PROB32");

namespace {

constexpr uint32_t even_odds = 0x400;

// What `remainLen` holds after an end marker: one more than the longest match. The SDK keeps the
// name of this value private.
constexpr unsigned end_marker_seen = 274;

// The first coded byte carries nothing, yet the SDK insists on 0: it gets one in that byte's place.
constexpr uint32_t replaced_bytes = 1;

// The SDK would do this only after it has read the first five bytes of input.
void fill_workspace() {
    probability_table = stack_top;
    const auto [lc, lp, pb] = decoder_properties;
    const uint32_t* const end = stack_top + lzma_format::probability_count(lc, lp);
    for (uint32_t* probability = stack_top; probability != end; ++probability) {
        *probability = even_odds;
    }
}

void prepare(CLzmaDec& decoder) {
    LzmaDec_Init(&decoder);

    // The output is its own dictionary: only the bytes written so far limit a distance.
    const auto [lc, lp, pb] = decoder_properties;
    decoder.prop = {.lc = lc, .lp = lp, .pb = pb, .dicSize = UINT32_MAX};
    decoder.dic = reinterpret_cast<Byte*>(KERNEL_LOAD_ADDRESS);
    decoder.dicBufSize = decoded_size;

    // Waiving the SDK's own fill of the workspace waives its reset of the model's state, too.
    decoder.probs = probability_table;
    decoder.needInitState = 0;
    decoder.state = 0;
    for (UInt32& recent_distance : decoder.reps) {
        recent_distance = 1;
    }

    decoder.tempBuf[0] = 0;
    decoder.tempBufSize = replaced_bytes;
}

}  // namespace

Decoding decode_kernel() {
    if (decoded_size > MAX_DECODED_SIZE) {
        return Decoding::data_error;  // the output could reach the running loader
    }
    fill_workspace();
    if (payload_remaining == 0) {  // not even the byte to replace
        return Decoding::data_error;
    }

    CLzmaDec decoder;
    prepare(decoder);
    SizeT input_length = payload_remaining - replaced_bytes;
    ELzmaStatus status;
    LzmaDec_DecodeToDic(&decoder, decoded_size, payload_cursor + replaced_bytes, &input_length,
                        LZMA_FINISH_ANY, &status);

    // The SDK's result won't do: it is OK for an input that ran out, and an error for some end
    // markers. Its record only ever advances over sound, complete symbols.
    const bool finished = decoder.dicPos == decoded_size || decoder.remainLen == end_marker_seen;
    return finished && decoder.dicPos != 0 ? Decoding::success : Decoding::data_error;
}
