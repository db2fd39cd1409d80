#include "tests/expectations.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using workshop::file;
using workshop::make;
using workshop::outputs;

const Bytes sound_payload = Stream().literals("kernel").payload();

Bytes bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string payload_file(const Bytes& contents) {
    return "PAYLOAD=" + file("given.lzma", contents);
}

uint32_t code_size() {
    return small_image().symbol("payload_start") - link_address;
}

// Appends big-endian fields of one size.
template <typename Field>
void put(Bytes& bytes, std::initializer_list<size_t> fields) {
    for (size_t field : fields) {
        for (int shift = 8 * sizeof(Field) - 8; shift >= 0; shift -= 8) {
            bytes.push_back(field >> shift);
        }
    }
}

Bytes image_file_around(const Bytes& image) {
    using namespace std::string_view_literals;
    const auto names =
        "\0startup\0_binary_loader_bin_size\0_binary_loader_bin_start\0_binary_loader_bin_end\0"
        "\0.symtab\0.strtab\0.shstrtab\0.text\0\0\0"sv;
    const size_t size = image.size();
    const size_t symtab = (0x1000 + size + 3) / 4 * 4;
    const size_t strtab = symtab + 96;

    Bytes bytes;
    put<uint32_t>(bytes, {0x7f454c46, 0x01020100, 0, 0});
    put<uint16_t>(bytes, {2, 8});
    put<uint32_t>(bytes, {1, load_address, 52, strtab + names.size(), 0});
    put<uint16_t>(bytes, {52, 32, 1, 40, 5, 4});
    put<uint32_t>(bytes, {1, 0x1000, load_address, load_address, size, size, 5, 0x1000});
    bytes.resize(0x1000);
    bytes.insert(bytes.end(), image.begin(), image.end());
    bytes.resize(symtab + 16);
    put<uint32_t>(bytes, {0, load_address, 0, 0x03000001});
    put<uint32_t>(bytes, {1, load_address, 0, 0x10000001});
    put<uint32_t>(bytes, {9, size, 0, 0x1000fff1});
    put<uint32_t>(bytes, {33, load_address, 0, 0x10000001});
    put<uint32_t>(bytes, {58, load_address + size, 0, 0x10000001});
    bytes.insert(bytes.end(), names.begin(), names.end());
    bytes.resize(bytes.size() + 40);
    put<uint32_t>(bytes, {27, 1, 6, load_address, 0x1000, size, 0, 0, 1, 0});
    put<uint32_t>(bytes, {1, 2, 0, 0, symtab, 96, 3, 2, 4, 16});
    put<uint32_t>(bytes, {9, 3, 0, 0, strtab, 81, 0, 0, 1, 0});
    put<uint32_t>(bytes, {17, 3, 0, 0, strtab + 81, 33, 0, 0, 1, 0});
    return bytes;
}

TEST(ImageFile, HasItsExactFormWhereverTheImageEnds) {
    for (uint32_t copy_tail : {0, 31}) {
        const uint32_t size = (code_size() / 32 + 3) * 32 - copy_tail;
        const Bytes payload = resized(sound_payload, size - code_size());
        const Image image = workshop::build(payload_file(payload));
        const Bytes raw = read_file(outputs() / "loader.bin");

        ASSERT_EQ(raw.size(), size);
        EXPECT_EQ(Bytes(raw.begin() + code_size(), raw.end()), payload);
        EXPECT_EQ(read_file(outputs() / "loader.elf"), image_file_around(raw));
        EXPECT_EQ(image.symbol("copy_end"), link_address + size + copy_tail);
        EXPECT_EQ(Board(image).run(), Ending::handed_off);
    }
}

TEST(ImageFile, HoldsEachTextOnceInWholeWordsBeforeThePayload) {
    const Image image = small_image();
    const auto bytes = image.file.segment.begin();
    const std::string strings(bytes + (image.symbol("code_end") - link_address),
                              bytes + code_size());
    size_t total = 4;  // the end of a format: a lone NUL
    for (std::string text :
         {"fatal error in lp_Print!", "\n\nKestrin kernel loader for AR7XXX/AR9XXX\n",
          "Carrying an LZMA kernel\n", "Incorrect LZMA stream properties!\n", "\nSystem halted!\n",
          "Decompressing kernel... ", "done!\n", "failed, ", "data error!\n",
          "Starting kernel at %08x...\n\n"}) {
        text.resize((text.size() / 4 + 1) * 4);
        EXPECT_EQ(strings.find(text) % 4, 0u) << text;
        total += text.size();
    }
    EXPECT_EQ(strings.size(), total);
}

TEST(Build, RefusesWhatCouldNotBoot) {
    const auto of_size = [](uint64_t size) { return padded(header(usual_properties, size)); };
    const std::string good = file("good.lzma", sound_payload);
    const struct {
        std::string arguments;
        std::vector<std::string> said;
    } cases[] = {
        {"PAYLOAD=" + file("short", resized(sound_payload, 12)), {"short: ", "12 bytes", "13"}},
        {"PAYLOAD=" + file("odd", padded(header(225, 1))), {"odd: ", "is 225", "below 225"}},
        {"PAYLOAD=" + file("xz", of_size(UINT64_MAX)), {"xz: ", "not recorded", "KERNEL="}},
        {"PAYLOAD=" + file("zero", of_size(0)), {"zero: ", "is 0", "at least 1"}},
        {"PAYLOAD=" + file("large", of_size(room_below_loader + 1)),
         {"large: ", "24,772,609", "24,772,608"}},
        {"PAYLOAD=" + file("high", of_size(0x1'0000'0001)), {"high: ", "4,294,967,297"}},
        {"PAYLOAD=" + file("greedy", padded(header(224, 1))),
         {"greedy: ", "12,590,296", "37 MiB", "RAM_MIB is 32"}},
        {"PAYLOAD=" + good + " RAM_MIB=24", {"good.lzma: ", "25 MiB", "RAM_MIB is 24"}},
        {"PAYLOAD=" + good + " RAM_MIB=32M", {"RAM_MIB is '32M'"}},
        {"RAM_MIB=64 PAYLOAD=" +
             file("long", resized(sound_payload, room_below_loader - code_size() + 1)),
         {"long: ", "24,772,640", "24,772,608"}},
        {"KERNEL=" + file("huge", Bytes(room_below_loader + 1)), {"huge: ", "24,772,609"}},
        {"KERNEL=" + file("vmlinux", bytes_of("\177ELF...")), {"vmlinux: ", "objcopy -O binary"}},
        {"KERNEL=" + file("empty", {}), {"empty: the file is empty"}},
        {"KERNEL=tests", {"tests: not a regular file"}},
        {"PAYLOAD=absent", {"absent: no such file"}},
        {"KERNEL=one PAYLOAD=other", {"both KERNEL=one and PAYLOAD=other"}},
    };
    for (const auto& [arguments, said] : cases) {
        SCOPED_TRACE(arguments);
        ASSERT_TRUE(make("image PAYLOAD=" + good).succeeded);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto [succeeded, output] = make("image " + arguments);
            EXPECT_FALSE(succeeded);
            EXPECT_EQ(output.find("error: "), output.rfind("error: ")) << output;
            for (const std::string& words : said) {
                EXPECT_THAT(output, HasSubstr(words));
            }
            for (const char* name : {"loader.elf", "loader.bin", "linked.elf"}) {
                EXPECT_FALSE(fs::exists(outputs() / name)) << name;
            }
        }
    }
}

TEST(Build, AcceptsWhatJustFits) {
    const Bytes longest = resized(sound_payload, room_below_loader - code_size());
    for (const auto& [payload, ram_mib] :
         {std::pair{longest, 48}, {Stream(224).literals("kernel").payload(), 37}}) {
        const auto [succeeded, output] =
            make("boot RAM_MIB=" + std::to_string(ram_mib) + " " + payload_file(payload));
        EXPECT_TRUE(succeeded) << output;
    }
}

TEST(Build, RefusesWritableDataAndConstructorsInTheLoader) {
    const struct {
        const char *addition, *said;
    } cases[] = {
        {"int calls; int count() { return ++calls; }", "writable data"},
        {"[[gnu::retain, gnu::section(\".state\")]] int seed = 7;", "writable data"},
        {"[[gnu::constructor]] void early() { asm volatile(\"nop\"); }", "static constructor"},
    };
    const std::string tree = workshop::quoted((workshop::scratch() / "tree").string());
    ASSERT_TRUE(workshop::shell("mkdir " + tree +
                                " && cp -a Makefile boot console hardware payload tools " + tree)
                    .succeeded);
    for (const auto& [addition, said] : cases) {
        file("tree/console/addition.cpp", bytes_of(addition));
        const auto [succeeded, output] =
            make("-C " + tree + " O=out " + payload_file(sound_payload));
        EXPECT_FALSE(succeeded);
        EXPECT_THAT(output, HasSubstr(said));
    }
}

TEST(Build, FollowsItsInputEvenToAnOlderFile) {
    const std::string name = "it's an \"old\" $(kernel); `file`";
    const std::string first = "KERNEL=" + file("first", bytes_of("first"));
    const std::string older = "KERNEL=" + file(name, bytes_of("older"));
    const std::string finished = payload_file(sound_payload);
    fs::last_write_time(workshop::scratch() / name,
                        fs::file_time_type::clock::now() - std::chrono::hours(9));

    for (const auto& [input, kernel] :
         {std::pair{first, "first"}, {older, "older"}, {finished, "kernel"}, {older, "older"}}) {
        Board board(workshop::build(input));
        ASSERT_EQ(board.run(), Ending::handed_off) << board.fault();
        EXPECT_EQ(text_at(board, load_address, board.decoded_bytes()), kernel);
        EXPECT_EQ(board.memory(board.image().symbol("payload_start"), 1)[0], usual_properties);
    }
}

TEST(Build, GivesTheSameBytesInAnotherFolderAndCleansOnlyItsOwn) {
    const fs::path other = workshop::scratch() / "other";
    const std::string elsewhere = " O=" + workshop::quoted(other.string());
    const std::string input = "KERNEL=" + file("kernel", bytes_of("kernel"));
    ASSERT_TRUE(make(input).succeeded);
    ASSERT_TRUE(make(input + elsewhere).succeeded);
    for (const char* name : {"loader.elf", "loader.bin", "linked.elf"}) {
        EXPECT_TRUE(read_file(outputs() / name) == read_file(other / name)) << name;
    }

    file("other/not ours", {});
    ASSERT_TRUE(make("clean" + elsewhere).succeeded);
    EXPECT_THAT(std::vector<fs::path>(fs::directory_iterator(other), {}),
                testing::ElementsAre(other / "not ours"));
}

TEST(Build, BootFailsUnlessTheKernelIsEntered) {
    const auto [succeeded, output] = make("boot " + payload_file(resized(sound_payload, 17)));
    EXPECT_FALSE(succeeded);
    EXPECT_THAT(output, HasSubstr(data_error_transcript));
}

}  // namespace
