#include <variant>

#include "tests/expectations.h"

namespace {

using namespace std::string_literals;

std::string blanks(size_t count) {
    return std::string(count, ' ');
}

TEST(Serial, SendsCountedStrings) {
    const struct {
        std::string text;
        int32_t length;
        std::string sent;
    } cases[] = {
        {"\0"s, 1, ""},
        {"\0\0"s, 2, "\0\0"s},
        {"\0A"s, 2, "\0A"s},
        {"A\0"s, 2, "A\0"s},
        {"", 0, ""},
        {"", -1, ""},
        {"", INT32_MIN, ""},
        {"abc", 2, "ab"},
        {"\r\n", 2, "\r\n\r"},
        {"A\n\n\rB", 5, "A\n\r\n\r\rB"},
        {"\x8a\xff", 2, "\x8a\xff"},
    };
    for (const auto& [text, length, sent] : cases) {
        SCOPED_TRACE(testing::PrintToString(text) + ", length " + std::to_string(length));
        Board board(small_image());
        ASSERT_EQ(board.call("console_emit", {0xdead, board.lend(text), uint32_t(length)}),
                  Ending::paused)
            << board.fault();
        EXPECT_EQ(board.console(), sent);
        EXPECT_EQ(board.events().empty(), sent.empty());
    }
}

TEST(Serial, WaitsBeforeAndAfterEachStoreOfASignExtendedWord) {
    const Event busy{Event::Kind::uart_read, 0xb8020014, 0xffffffdf};
    const Event ready{Event::Kind::uart_read, 0xb8020014, 0x20};
    const auto store = [](uint32_t word) {
        return Event{Event::Kind::uart_write, 0xb8020000, word};
    };

    Board board(small_image(), {.uart_busy_reads = 2});
    ASSERT_EQ(board.call("console_emit", {0, board.lend("\x80\x7f"), 2}), Ending::paused);
    EXPECT_EQ(board.events(), (std::vector{busy, busy, ready, store(0xffffff80), busy, busy, ready,
                                           ready, store(0x7f), busy, busy, ready}));
}

// The buffer is exactly as long as the field, so the board faults on any byte beyond it.
TEST(Number, RendersEachShapeOfField) {
    const struct {
        uint32_t value, base, negative;
        int32_t width;
        uint32_t left_adjust, pad_char, upper_case;
        std::string field;
    } cases[] = {
        {0, 10, 0, 0, 0, ' ', 0, "0"},
        {0, 10, 1, 4, 0, '0', 0, "-000"},
        {123, 10, 1, 2, 0, ' ', 0, "-123"},
        {123, 10, 1, 4, 0, '0', 0, "-123"},
        {123, 10, 0, -3, 0, '0', 0, "123"},
        {123, 10, 1, INT32_MIN, 0, '0', 0, "-123"},
        {123, 10, 1, 8, 0, '0', 0, "-0000123"},
        {123, 10, 1, 6, 0, '=', 0, "==-123"},
        {12, 10, 1, 5, 1, '0', 0, "-12  "},
        {7, 10, 0, 5, 0x100, '=', 0, "7    "},
        {7, 10, 0x100, 5, 0, 0x130, 0, "-0007"},
        {7, 10, 0, 3, 0, '\0', 0, "\0\0"s + "7"},
        {0xabcdef, 16, 0, 8, 0, '0', 0x100, "00ABCDEF"},
        {0x9abcdef, 16, 0, 0, 0, ' ', 0, "9abcdef"},
        {0xffffffff, 8, 0, 0, 0, ' ', 0, "37777777777"},
        {0xffffffff, 10, 0, 0, 0, ' ', 0, "4294967295"},
        {0xffffffff, 2, 1, 0, 0, ' ', 0, "-" + std::string(32, '1')},
        {1, 10, 0, 256, 0, ' ', 0, blanks(255) + "1"},
        {255, 3, 0, 0, 0, ' ', 0, "100110"},
        {35, 36, 0, 0, 0, ' ', 1, "Z"},
        {5, 1, 0, 0, 0, ' ', 0, ""},
        {5, 0, 0, 0, 0, ' ', 0, ""},
    };
    for (const auto& it : cases) {
        SCOPED_TRACE(it.field);
        Board board(small_image());
        const uint32_t buffer = board.lend(std::string(it.field.size(), '?'));
        ASSERT_EQ(
            board.call("format_number", {buffer, it.value, it.base, it.negative, uint32_t(it.width),
                                         it.left_adjust, it.pad_char, it.upper_case}),
            Ending::paused)
            << board.fault();
        EXPECT_EQ(text_at(board, buffer, board.get(reg::v0)), it.field);
    }
}

using Argument = std::variant<int64_t, std::string>;

struct Printing {
    std::string format;
    std::vector<Argument> arguments;
    std::string sent;
};

Ending print(Board& board, const Printing& printing) {
    std::vector<uint32_t> words{board.lend(printing.format + '\0')};
    for (const Argument& argument : printing.arguments) {
        const auto* text = std::get_if<std::string>(&argument);
        words.push_back(text ? board.lend(*text + '\0') : std::get<int64_t>(argument));
    }
    return board.call("print_formatted", words);
}

void expect_printings(Ending ending, const std::string& last_words, std::vector<Printing> cases) {
    for (const Printing& printing : cases) {
        SCOPED_TRACE(printing.format);
        Board board(small_image());
        EXPECT_EQ(print(board, printing), ending) << board.fault();
        EXPECT_EQ(board.console(), printing.sent + last_words);
    }
}

const std::string longest(256, 'A');

TEST(Formatter, Converts) {
    expect_printings(
        Ending::paused, "",
        {
            {"", {}, ""},
            {longest + "%%" + longest, {}, longest + "%" + longest},
            {"%u %U %d %D", {-5, -6, INT32_MIN, -1}, "4294967291 4294967290 -2147483648 -1"},
            {"%b %o %O %x %X %08x", {5, 8, 9, 0x2af, 0x2af, 0xf}, "101 10 11 2af 2AF 0000000f"},
            {"%d %s %c %x", {1, "abc", 0x15a, -1}, "1 abc Z ffffffff"},
            {"%-05d]%05d]%5d]%005d]%d]", {-7, -7, -7, 7, 7}, "-7   ]-0007]   -7]00007]7]"},
            {"%ld %l-3d]%.3d]%5.x]%.9999999999d", {1, 2, 3, 255, 4}, "1 2  ]3]   ff]4"},
            {"%lld %-l5d %0-5d %--5d %5.3.2d %d", {7}, "ld l5d -5d -5d .2d 7"},
            {"%5%%-05.3%%300%%i%p%B%C%S%\x80%\xe4%d", {7}, "%%%ipBCS\x80\xe4"s + "7"},
            {"x%", {}, "x"},
            {"x%l", {}, "x"},
            {"x%l-0300.3", {}, "x"},
            {"%c%-c%2c]%-2c]", {0, 0, 0, 0}, " \0]\0 ]"s},
            {"%3c]%-3c]%03c]%1c]", {'A', 'B', 'C', 'D'}, "  A]B  ]  C]D]"},
            {"%s]%3s]%4s]%-4s]%04s]", {"", "", "ab", "cd", "ef"}, "]   ]  ab]cd  ]  ef]"},
            {"%.2s]%2s]%s", {"abcdef", "abcdef", "%d\xff\n"}, "abcdef]abcdef]%d\xff\n\r"},
            {"%256d%-256d]", {1, 2}, blanks(255) + "12" + blanks(255) + "]"},
            {"%256c%-256s]%s",
             {'a', "b", longest},
             blanks(255) + "ab" + blanks(255) + "]" + longest},
        });
}

TEST(Formatter, StopsAtAPieceLongerThan256) {
    expect_printings(Ending::halted, "fatal error in lp_Print!",
                     {
                         {longest + "A", {}, ""},
                         {"%d" + longest + "A", {1}, "1"},
                         {"x%257d", {1}, "x"},
                         {"%-257c", {'A'}, ""},
                         {"%257s", {"ab"}, ""},
                         {"%s", {longest + "A"}, ""},
                         {"%2147483648c", {'A'}, ""},
                         {"%4294967297d", {1}, ""},  // 1, were it to wrap
                     });
}

TEST(Formatter, EmitsRunsFieldsAndTheEndOfTheFormat) {
    Board board(small_image());
    std::vector<std::string> pieces;
    board.watch_instruction = [&, emit = board.image().symbol("console_emit")](uint32_t address) {
        if (address == emit) {
            const auto [context, text, length, unused] = board.arguments();
            EXPECT_EQ(context, 0u);
            pieces.push_back(text_at(board, text, length));
        }
    };
    ASSERT_EQ(print(board, {"%03x...%%%", {10}, ""}), Ending::paused);
    EXPECT_THAT(pieces, testing::ElementsAre("", "00a", "...", "%", "", "", "\0"s));
}

}  // namespace
