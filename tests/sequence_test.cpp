#include "tests/expectations.h"

namespace {

TEST(Header, FillsTheVariableArea) {
    const struct {
        uint8_t properties;
        bool accepted;
        uint32_t lc, lp, pb;
    } cases[] = {{0, true, 0, 0, 0},   {45, true, 0, 0, 1},  {93, true, 3, 0, 2},
                 {109, true, 1, 2, 2}, {224, true, 8, 4, 4}, {225, false, 0, 0, 0},
                 {255, false, 0, 0, 0}};
    for (const auto& [properties, accepted, lc, lp, pb] : cases) {
        SCOPED_TRACE(int{properties});
        const Stream stream =
            Stream(properties).literals("\xfekernel\x01").match(8, 248).literals("!?");
        const Bytes payload = padded(stream.payload());
        Board board(workshop::image_carrying(payload), {.ram_mib = 64});
        ASSERT_EQ(board.run(), accepted ? Ending::handed_off : Ending::halted) << board.fault();
        EXPECT_EQ(board.console(), accepted ? good_transcript : bad_properties_transcript);
        EXPECT_EQ(text_at(board, load_address, board.decoded_bytes()),
                  accepted ? stream.text() : "");

        const Image& image = board.image();
        std::vector<uint32_t> variables;
        for (uint32_t offset = 0; offset < 32; offset += 4) {
            variables.push_back(board.word(image.symbol("copy_end") + offset));
        }
        EXPECT_THAT(
            variables,
            testing::ElementsAre(payload.size() - 13, image.symbol("payload_start") + 13, lc, lp,
                                 pb, accepted ? image.symbol("stack_top") : 0, 258, load_address));
    }
}

TEST(Sweep, CoversExactlyTheDeclaredLinesBetweenTheLastTwoMessages) {
    const Stream forty_bytes = Stream().literals("k").match(1, 39).end_marker();
    const struct { uint32_t declared, lines; } cases[] = {{1, 1}, {32, 1}, {33, 2}, {1000, 32}};
    for (const auto& [declared, lines] : cases) {
        SCOPED_TRACE(declared);
        Board board(workshop::image_carrying(padded(forty_bytes.payload(declared))),
                    {.entry = link_address});
        ASSERT_EQ(board.run_to("run_loader"), Ending::paused);
        const size_t from_startup = board.events().size();
        ASSERT_EQ(board.run(), Ending::handed_off) << board.fault();

        std::string sent;
        std::vector<Event> others;
        for (const Event& event : std::span(board.events()).subspan(from_startup)) {
            if (event.kind == Event::Kind::uart_write) {
                sent += char(event.value);
            } else if (event.kind != Event::Kind::uart_read) {
                ASSERT_THAT(sent, testing::EndsWith("done!\n\r"));
                others.push_back(event);
            }
        }
        EXPECT_EQ(others, cache_walk(load_address, load_address + 32 * lines));
    }
}

TEST(Sweep, DoesNotFollowADataError) {
    Board board(workshop::image_carrying(padded(Stream().literals("k").match(2, 2).payload(9))),
                {.entry = link_address});
    ASSERT_EQ(board.run(), Ending::halted) << board.fault();
    EXPECT_EQ(std::ranges::count(board.events(), Event::Kind::cache, &Event::kind), 0);
}

}  // namespace
