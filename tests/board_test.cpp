// The other tests lean on the board's strictness. Here the loader is broken, to see it object.
#include "tests/expectations.h"

namespace {

using testing::HasSubstr;

constexpr uint32_t nop = 0;

// Overwrites the first instruction of `routine` whose bits under `mask` are `pattern`.
struct Sabotage {
    const char* routine;
    uint32_t mask, pattern, replacement;
    const char* fault;
};

TEST(Board, FaultsABrokenLoader) {
    constexpr uint32_t cache = 0xfc1f0000, write_back = 0xbc150000, invalidate = 0xbc100000;
    constexpr uint32_t opcode = 0xfc000000, lw = 0x8c000000, sw = 0xac000000;
    const Sabotage cases[] = {
        {"startup", cache, write_back, nop, "dirty in the data cache"},
        {"startup", cache, invalidate, nop, "stale in the instruction cache"},
        {"run_loader", cache, write_back, nop, "0x80060000 is still dirty"},
        {"run_loader", cache, invalidate, nop, "0x80060000 is stale"},
        {"run_loader", 0, 0, 0xafa40000 /* sw a0, 0(sp) */, "store outside the memory map"},
        {"run_loader", 0, 0, 0x83a8dfef /* lb t0, -8209(sp) */, "load outside the memory map"},
        {"run_loader", 0, 0, 0x27bde000 /* addiu sp, sp, -8192 */, "the stack overflows"},
        {"serial_put_char", opcode, 0x10000000 /* beq */, nop, "while it is busy"},
        {"serial_put_char", opcode, lw, 0x80620017 /* lb v0, 0x17(v1) */, "1-byte load"},
        {"serial_put_char", opcode, sw, 0xac640004 /* sw a0, 4(v1) */, "store at 0xb8020004"},
    };
    for (const Sabotage& it : cases) {
        SCOPED_TRACE(it.fault);
        Board board(small_image());
        uint32_t address = board.image().symbol(it.routine) - link_address + load_address;
        while ((board.word(address) & it.mask) != it.pattern) {
            address += 4;
        }
        board.set_word(address, it.replacement);
        EXPECT_EQ(board.run(), Ending::faulted);
        EXPECT_THAT(board.fault(), HasSubstr(it.fault));
    }
}

}  // namespace
