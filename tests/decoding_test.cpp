#include <random>

#include "tests/expectations.h"

namespace {

Bytes with_byte(Bytes bytes, size_t index, uint8_t value) {
    bytes.at(index) = value;
    return bytes;
}

Bytes without_last_byte(Bytes bytes) {
    bytes.pop_back();
    return bytes;
}

// Literals, and perhaps an end marker, after which the range coder takes one byte more.
Stream ending_in_a_normalisation(bool with_marker) {
    for (Stream start;;) {
        Stream stream = start.literals("k");
        if ((with_marker ? stream.end_marker() : stream).needs_final_normalisation()) {
            return stream;
        }
    }
}

Stream with_distance_69999() {
    Stream stream = Stream().literals("far.");
    while (stream.text().size() < 70'000) {
        stream.match(1, 228);
    }
    return stream.match(69'999, 3);
}

struct Case {
    const char* name;
    Bytes payload;
    std::string written;
};

TEST(Decoding, Succeeds) {
    const Stream mixed =
        Stream().literals("abc").match(3, 7).literals("x").short_repeat().repeat(12);
    const Stream marked = Stream().literals("abc").end_marker();
    const Stream tight = ending_in_a_normalisation(false);
    const Stream far = with_distance_69999();
    const Bytes loose_marker =
        with_byte(marked.payload(9), marked.payload().size() - 1, marked.payload().back() + 1);
    ASSERT_NE(loose_marker.back(), 0);

    const Case cases[] = {
        {"each kind of symbol, no byte to spare", mixed.payload(), mixed.text()},
        {"distance 1 after one byte", padded(Stream().literals("a").match(1, 2).payload()), "aaa"},
        {"distance beyond the header's dictionary", padded(far.payload()), far.text()},
        {"size inside a match", padded(mixed.payload(5)), "abcab"},
        {"size before a bad match", padded(Stream().literals("a").match(9, 2).payload(1)), "a"},
        {"end marker after the size", padded(marked.payload()), "abc"},
        {"end marker before the size", marked.payload(9), "abc"},
        {"end marker that leaves a code other than 0", loose_marker, "abc"},
        {"end marker before the largest size", padded(marked.payload(room_below_loader)), "abc"},
        {"high half of the size", padded(marked.payload(0x1'0000'0002)), "ab"},
        {"first coded byte not 0", with_byte(mixed.payload(), 13, 0xff), mixed.text()},
        {"any byte for the final normalisation",
         resized(without_last_byte(tight.payload()), tight.payload().size()), tight.text()},
    };
    for (const auto& [name, payload, written] : cases) {
        SCOPED_TRACE(name);
        Board board(workshop::image_carrying(payload));
        EXPECT_EQ(board.run(), Ending::handed_off) << board.fault();
        EXPECT_EQ(board.console(), good_transcript);
        EXPECT_EQ(text_at(board, load_address, board.decoded_bytes()), written);
    }
}

TEST(Decoding, EndsInADataError) {
    const Stream text = Stream().literals("abc");
    const Stream tight = ending_in_a_normalisation(false);
    const Stream tight_marker = ending_in_a_normalisation(true);

    const Case cases[] = {
        {"no input", resized(text.payload(), 13), ""},
        {"four bytes of input", resized(text.payload(), 17), ""},
        {"input ends before the size", Stream(text).match(3, 2).payload(999), "abcab"},
        // The SDK writes no symbol for which a byte is missing.
        {"no byte for the final normalisation", without_last_byte(tight.payload()),
         tight.text().substr(1)},
        {"none after an end marker", without_last_byte(tight_marker.payload(999)),
         tight_marker.text()},
        {"match first", padded(Stream().match(1, 2).payload(2)), ""},
        {"repeat first", padded(Stream().repeat(2).payload(2)), ""},
        {"short repeat first", padded(Stream().short_repeat().payload(1)), ""},
        {"distance one too far", padded(Stream(text).match(4, 2).payload(5)), "abc"},
        {"end marker first", padded(Stream().end_marker().payload(1)), ""},
        {"size 0", padded(text.payload(0)), ""},
        {"size one too large", padded(text.payload(room_below_loader + 1)), ""},
        {"size not recorded", padded(Stream(text).end_marker().payload(UINT64_MAX)), ""},
    };
    for (const auto& [name, payload, written] : cases) {
        SCOPED_TRACE(name);
        Board board(workshop::image_carrying(payload));
        EXPECT_EQ(board.run(), Ending::halted) << board.fault();
        EXPECT_EQ(board.console(), data_error_transcript);
        EXPECT_EQ(text_at(board, load_address, board.decoded_bytes()), written);
    }
}

TEST(Decoding, FillsTheWorkspaceBeforeItReadsAnyInput) {
    const struct {
        uint8_t properties;
        uint32_t words, input_length;
    } cases[] = {{0, 2614, 4}, {usual_properties, 7990, 4}, {usual_properties, 7990, 0}};
    for (const auto& [properties, words, input_length] : cases) {
        Board board(workshop::image_carrying(resized(header(properties, 1), 13 + input_length)));
        const uint32_t start = board.image().symbol("stack_top");
        const Range input{board.image().symbol("payload_start") + 13,
                          board.image().symbol("payload_end")};
        uint32_t filled = 0;
        board.watch_access = [&](const Access& access) {
            if (Range{start + 4 * filled, start + 4 * filled + 4}.holds(access.address, 4)) {
                filled += access.value == 0x400;
            } else if (access.kind == Access::Kind::load && input.holds(access.address, 1)) {
                EXPECT_EQ(filled, words);
            }
        };
        ASSERT_EQ(board.run(), Ending::halted) << board.fault();
        EXPECT_EQ(filled, words);
    }
}

Stream random_stream(std::mt19937& random, size_t least_length) {
    Stream stream = Stream(random() % 4 + random() % 3 * 9 + random() % 5 * 45).literals("k");
    while (stream.payload().size() < least_length) {
        if (const uint32_t choice = random() % 4; choice == 0) {
            stream.match(1 + random() % stream.text().size(), 2 + random() % 272);
        } else if (choice == 1) {
            stream.repeat(1 + random() % 20);
        } else {
            stream.literals(std::string(1, char(random())));
        }
    }
    return stream;
}

TEST(Decoding, CutOrDamagedPayloadsStayWithinTheMemoryMap) {
    std::mt19937 random(1);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const size_t length = std::array{31, 64, 257}[round % 3];
        const Stream stream = random_stream(random, length - 6 + random() % 12);
        Bytes payload = resized(stream.payload(), length);
        const uint32_t damages = random() % 3;
        for (uint32_t i = 0; i < damages; ++i) {
            payload[random() % length] ^= 1 << random() % 8;
        }

        Board board(workshop::image_carrying(payload), {.ram_mib = 40});
        const Ending ending = board.run();
        ASSERT_THAT(ending, testing::AnyOf(Ending::handed_off, Ending::halted)) << board.fault();
        if (damages == 0) {
            EXPECT_EQ(ending == Ending::halted, stream.payload().size() > length);
            EXPECT_THAT(stream.text(),
                        testing::StartsWith(text_at(board, load_address, board.decoded_bytes())));
        }
    }
}

}  // namespace
