#include "tests/expectations.h"

namespace {

using enum Event::Kind;

std::vector<Event> processor_set_up(uint32_t status, uint32_t config) {
    return {{cp0_write, 18, 0},
            {cp0_write, 19, 0},
            {cp0_write, 13, 0},
            {cp0_write, 12, status},
            {ehb},
            {cp0_write, 16, config},
            {cp0_write, 9, 0},
            {cp0_write, 11, 0},
            {ehb}};
}

// A 24Kc's Config, without the three bits that can be written.
constexpr uint32_t fixed_config = 0x80008480;

TEST(Startup, ChangesOnlyItsOwnBitsOfCoprocessor0) {
    const struct {
        uint32_t status, config, new_status;
    } cases[] = {
        {0x0040ff07, 2, 0x1040ff00}, {0x0000001a, 7, 0x10000000}, {0x10000000, 4, 0x10000000}};
    for (const auto& [status, config, new_status] : cases) {
        Board board(small_image(), {.entry = link_address, .status = status, .config = config});
        ASSERT_EQ(board.run_to("run_loader"), Ending::paused) << board.fault();
        EXPECT_EQ(board.events(), processor_set_up(new_status, fixed_config | 3));
    }
}

TEST(Startup, MovesAsideFromEachSupportedEntry) {
    const Image image = small_image();
    const Bytes& bytes = image.file.segment;
    const uint32_t copy_end = image.symbol("copy_end");
    const uint32_t just_below = link_address - (copy_end - link_address);
    const BootArguments arguments{0, 0xffffffff, 0x80001234, 0x7fffffff};

    for (uint32_t entry :
         {load_address, 0xa0060000, link_address, 0xa1800000, 0x80400004, just_below, 0x81c00000}) {
        SCOPED_TRACE(hex(entry));
        Board board(image, {.entry = entry, .arguments = arguments});
        const bool copies = entry != link_address;
        const auto kept_registers = [&] {
            std::vector<uint32_t> values;
            for (uint32_t number : {16, 17, 18, 19, 20, 21, 22, 23, 28, 30}) {
                values.push_back(board.get(number));
            }
            return values;
        };
        const auto kept = kept_registers();

        uint32_t next_store = copies ? link_address : copy_end;
        board.watch_access = [&](const Access& access) {
            if (access.kind == Access::Kind::store) {
                EXPECT_EQ(access.address, next_store);
                next_store += 4;
            }
        };
        ASSERT_EQ(board.run_to("run_loader"), Ending::paused) << board.fault();
        board.watch_access = nullptr;

        std::vector<Event> expected = processor_set_up(0x10400000, fixed_config | 3);
        if (copies) {
            std::ranges::copy(cache_walk(link_address, copy_end), std::back_inserter(expected));
            expected.push_back({Event::Kind::sync});
        }
        EXPECT_EQ(board.events(), expected);
        EXPECT_EQ(next_store, copy_end + 32);
        EXPECT_TRUE(std::ranges::equal(board.memory(link_address, bytes.size()), bytes));
        EXPECT_EQ(text_at(board, copy_end, 32), std::string(32, '\0'));
        EXPECT_EQ(board.get(reg::sp), copy_end + 32 + 8192 - 16);
        EXPECT_EQ(kept_registers(), kept);

        ASSERT_EQ(board.run(), Ending::handed_off) << board.fault();
        EXPECT_EQ(board.console(), good_transcript);
        EXPECT_EQ(board.arguments(), arguments);
    }
}

}  // namespace
