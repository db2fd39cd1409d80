#include "tests/stream.h"

#include <algorithm>
#include <bit>

Bytes header(uint8_t properties, uint64_t decoded_size) {
    Bytes bytes{properties, 0, 0, 0, 0};
    for (int shift = 0; shift < 64; shift += 8) {
        bytes.push_back(decoded_size >> shift);
    }
    return bytes;
}

Bytes resized(Bytes bytes, size_t size) {
    bytes.resize(size, 0xee);
    return bytes;
}

Bytes padded(Bytes payload) {
    const size_t size = std::max<size_t>(payload.size(), 999);
    return resized(std::move(payload), size);
}

Stream& Stream::literals(std::string_view bytes) {
    for (uint8_t byte : bytes) {
        literal(byte);
    }
    return *this;
}

Stream& Stream::match(uint32_t distance, uint32_t length) {
    begin_match(false);
    code_length("match length", length);
    code_distance(distance - 1, length);
    state_ = state_ < 7 ? 7 : 10;
    distance_ = distance;
    copy(length);
    return *this;
}

Stream& Stream::repeat(uint32_t length) {
    begin_match(true);
    bit({"older distance", state_}, 0, false);
    bit({"long repeat", state_}, position_state(), length > 1);
    if (length > 1) {
        code_length("repeat length", length);
    }
    state_ = state_ >= 7 ? 11 : length > 1 ? 8 : 9;
    copy(length);
    return *this;
}

Stream& Stream::short_repeat() {
    return repeat(1);
}

Stream& Stream::end_marker() {
    begin_match(false);
    code_length("match length", 2);
    code_distance(UINT32_MAX, 2);
    return *this;
}

Bytes Stream::payload(uint64_t decoded_size) const {
    Bytes bytes = header(properties_, decoded_size);
    bytes.insert(bytes.end(), low_.begin(), low_.end());
    return bytes;
}

// After a match, the byte that would have continued it is context for as long as the bits agree.
void Stream::literal(uint8_t byte) {
    const uint32_t lc = properties_ % 9;
    const uint8_t previous = text_.empty() ? 0 : text_.back();
    const Context context{"literal", position(properties_ / 9 % 5) << lc | previous >> (8 - lc)};
    bit({"match", state_}, position_state(), false);

    bool agrees = state_ >= 7;
    const uint8_t expected = agrees ? text_[text_.size() - distance_] : 0;
    for (int i = 7; i >= 0; --i) {
        const bool value = byte >> i & 1;
        const bool guess = expected >> i & 1;
        bit(context, (0x100 | byte) >> (i + 1) | (agrees ? 0x100 << guess : 0), value);
        agrees = agrees && value == guess;
    }
    state_ = state_ < 4 ? 0 : state_ < 10 ? state_ - 3 : state_ - 6;
    text_ += static_cast<char>(byte);
}

void Stream::begin_match(bool repeated) {
    bit({"match", state_}, position_state(), true);
    bit({"repeat", state_}, 0, repeated);
}

void Stream::code_length(std::string_view family, uint32_t length) {
    enum : uint32_t { low = 0, middle = 16, high = 32, choice };
    bit({family, choice}, 0, length >= 10);
    if (length < 10) {
        return tree({family, low + position_state()}, length - 2, 3);
    }
    bit({family, choice}, 1, length >= 18);
    if (length < 18) {
        return tree({family, middle + position_state()}, length - 10, 3);
    }
    tree({family, high}, length - 18, 8);
}

// A slot names the top two bits and their place; the bits below them follow.
void Stream::code_distance(uint32_t distance, uint32_t length) {
    const uint32_t below = distance < 4 ? 0 : std::bit_width(distance) - 2;
    const uint32_t slot = 2 * below + (distance >> below);
    tree({"slot", std::min(length - 2, 3u)}, slot, 6);
    if (slot < 14) {
        return reversed_tree({"near", slot}, distance, below);
    }
    for (uint32_t i = below - 1; i >= 4; --i) {
        narrow(distance >> i & 1 ? range_ / 2 : 0, range_ / 2);
    }
    reversed_tree({"far", 0}, distance, 4);
}

// A distance that reaches before the first byte adds nothing: it is there to be refused.
void Stream::copy(uint32_t length) {
    for (; length > 0 && distance_ <= text_.size(); --length) {
        text_ += text_[text_.size() - distance_];
    }
}

uint32_t Stream::position(uint32_t bits) const {
    return text_.size() % (1u << bits);
}

void Stream::tree(Context context, uint32_t value, uint32_t bits) {
    for (uint32_t i = bits; i > 0; --i) {
        bit(context, (1 << bits | value) >> i, value >> (i - 1) & 1);
    }
}

void Stream::reversed_tree(Context context, uint32_t value, uint32_t bits) {
    for (uint32_t i = 0; i < bits; ++i) {
        bit(context, 1 << i | value % (1 << i), value >> i & 1);
    }
}

void Stream::bit(Context context, uint32_t node, bool value) {
    uint32_t& odds_of_zero = probabilities_.try_emplace({context, node}, 1024).first->second;
    const uint32_t bound = range_ / 2048 * odds_of_zero;
    if (value) {
        odds_of_zero -= odds_of_zero / 32;
        narrow(bound, range_ - bound);
    } else {
        odds_of_zero += (2048 - odds_of_zero) / 32;
        narrow(0, bound);
    }
}

void Stream::narrow(uint32_t offset, uint32_t range) {
    uint64_t carry = offset;
    for (auto digit = low_.rbegin(); carry != 0; ++digit, carry >>= 8) {
        carry += *digit;
        *digit = uint8_t(carry);
    }
    normalised_ = range < 1 << 24;
    range_ = normalised_ ? range << 8 : range;
    if (normalised_) {
        low_.push_back(0);
    }
}
