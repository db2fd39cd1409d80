// Payloads written symbol by symbol, including those that no compressor would write.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "tools/file.h"

constexpr uint8_t usual_properties = 0x6d;  // lc 1, lp 2, pb 2

// The dictionary size is 0, so that any decoder that heeds it fails on a long distance.
[[nodiscard]] Bytes header(uint8_t properties, uint64_t decoded_size);

[[nodiscard]] Bytes resized(Bytes bytes, size_t size);

// Trailing bytes play no part, and payloads of one length share one link.
[[nodiscard]] Bytes padded(Bytes payload);

class Stream {
public:
    explicit Stream(uint8_t properties = usual_properties) : properties_(properties) {}

    Stream& literals(std::string_view bytes);
    Stream& match(uint32_t distance, uint32_t length);
    Stream& repeat(uint32_t length);  // at the latest distance
    Stream& short_repeat();
    Stream& end_marker();

    // Holds exactly the bytes that a decoder takes, those of its final normalisation included.
    [[nodiscard]] Bytes payload(uint64_t decoded_size) const;
    [[nodiscard]] Bytes payload() const { return payload(text_.size()); }

    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] bool needs_final_normalisation() const { return normalised_; }

private:
    // A family of probabilities, and which of its members is meant.
    using Context = std::tuple<std::string_view, uint32_t>;

    void literal(uint8_t byte);
    void begin_match(bool repeated);
    void code_length(std::string_view family, uint32_t length);
    void code_distance(uint32_t distance, uint32_t length);
    void copy(uint32_t length);
    [[nodiscard]] uint32_t position(uint32_t bits) const;
    [[nodiscard]] uint32_t position_state() const { return position(properties_ / 45); }

    void tree(Context context, uint32_t value, uint32_t bits);
    void reversed_tree(Context context, uint32_t value, uint32_t bits);
    void bit(Context context, uint32_t node, bool value);
    void narrow(uint32_t offset, uint32_t range);

    uint8_t properties_;
    std::string text_;
    uint32_t state_ = 0;
    uint32_t distance_ = 1;
    std::map<std::tuple<Context, uint32_t>, uint32_t> probabilities_;

    Bytes low_ = Bytes(5);  // the interval's start, as one long big-endian number
    uint32_t range_ = UINT32_MAX;
    bool normalised_ = false;
};
