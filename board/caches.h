#pragma once

#include <cstdint>
#include <vector>

#include "board/fault.h"
#include "hardware/registers.h"
#include "tools/numbers.h"

// The worst caches a processor could have: they never evict, and the instruction cache holds the
// old contents of every line. Changed code can run only after both operations, in their order.
class Caches {
public:
    explicit Caches(size_t ram_size) : lines_(ram_size / CACHE_LINE_SIZE, Line::coherent) {}

    void note_change(uint32_t address) { lines_[index(address)] = Line::dirty; }

    void operate(uint32_t operation, uint32_t address) {
        if (address != cached(address) || index(address) >= lines_.size()) {
            throw Fault("cache operation outside cached RAM, at " + hex(address));
        }
        Line& line = lines_[index(address)];
        if (operation == HIT_WRITEBACK_INV_D) {
            line = line == Line::dirty ? Line::stale : line;
        } else if (operation == HIT_INVALIDATE_I) {
            line = line == Line::stale ? Line::coherent : line;
        } else {
            throw Fault("unknown cache operation " + hex(operation));
        }
    }

    void check_fetch(uint32_t address) const {
        if (const Line line = lines_[index(address)]; line != Line::coherent) [[unlikely]] {
            throw Fault("the code at " + hex(address) +
                        (line == Line::dirty ? " is still dirty in the data cache"
                                             : " is stale in the instruction cache"));
        }
    }

private:
    enum class Line : uint8_t { coherent, dirty, stale };

    static size_t index(uint32_t address) { return physical(address) / CACHE_LINE_SIZE; }

    std::vector<Line> lines_;
};
