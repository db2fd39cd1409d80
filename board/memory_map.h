/*
 * Describes memory accesses and the ranges they may fall in, and throws a Fault for one that falls
 * elsewhere. The board swaps in a new map as the loader moves on.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "board/fault.h"
#include "tools/numbers.h"

struct Range {
    uint32_t begin;
    uint32_t end;

    [[nodiscard]] bool holds(uint32_t address, uint32_t size) const {
        // The sum needs 64 bits: four bytes at 0xfffffffc end at 0x100000000, where 32 bits would
        // wrap to 0 and pass.
        return address >= begin && uint64_t{address} + size <= end;
    }
};

struct Access {
    enum class Kind { load, store };

    Kind kind;
    uint32_t address;
    uint32_t size;
    uint32_t value;  // of a store
};

// What the loader may touch at one stage of its run, to the byte.
struct MemoryMap {
    Range code;
    std::vector<Range> read_only;
    std::vector<Range> writable;

    void check_fetch(uint32_t address) const {
        if (!code.holds(address, sizeof(uint32_t))) [[unlikely]] {
            throw Fault("fetch outside the loader's code, at " + hex(address));
        }
    }

    void check(const Access& access) const {
        const auto in = [&](const Range& range) {
            return range.holds(access.address, access.size);
        };
        const bool load = access.kind == Access::Kind::load;
        // One range must hold the whole access; straddling two that adjoin fails. Writable ranges
        // can be read too.
        if (std::ranges::none_of(writable, in) && !(load && std::ranges::any_of(read_only, in))) {
            throw Fault(std::string(load ? "load" : "store") + " outside the memory map, at " +
                        hex(access.address));
        }
    }
};
