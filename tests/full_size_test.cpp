#include "tests/expectations.h"

namespace {

TEST(FullSize, LinuxPrintsTheCommandLineOfTheFirmware) {
    const auto [succeeded, output] = workshop::make("boot");
    EXPECT_TRUE(succeeded);
    EXPECT_THAT(output, testing::HasSubstr(good_transcript + "Linux version "));
    EXPECT_THAT(output,
                testing::HasSubstr("Kernel command line: " + std::string(Firmware::command_line)));
}

void expect_whole_boot(const Image& image, const Bytes& kernel) {
    Board board(image);
    ASSERT_EQ(board.run(), Ending::handed_off) << board.fault();
    const Bytes& loader = image.file.segment;
    EXPECT_TRUE(std::ranges::equal(board.memory(load_address, board.decoded_bytes()), kernel));
    EXPECT_TRUE(std::ranges::equal(board.memory(link_address, loader.size()), loader));

    EXPECT_LE(image.symbol("payload_start") - link_address, 10'240u);
    EXPECT_LE(board.deepest_stack_use(), 1'024u);
}

TEST(FullSize, LinuxIsDecodedByteForByte) {
    expect_whole_boot(workshop::build(""), read_file(workshop::linux_kernel()));
}

TEST(FullSize, TheLargestKernelLeavesTheLoaderUntouched) {
    Bytes kernel(room_below_loader);
    for (size_t i = 0; i < kernel.size(); ++i) {
        kernel[i] = i >> 16;
    }
    expect_whole_boot(workshop::build("KERNEL=" + workshop::file("largest", kernel)), kernel);
}

}  // namespace
