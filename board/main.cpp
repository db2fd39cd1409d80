/*
 * Runs a build on the simulated board from the command line, then either lets the kernel go on and
 * shows its output, or prints what the boot cost. Both need a board that has handed off; any other
 * ending becomes an error message and exit status 1.
 */
#include <iomanip>
#include <iostream>
#include <string>

#include "board/board.h"
#include "board/kernel_console.h"
#include "boot/layout.h"
#include "tools/numbers.h"

namespace {

// The division is sound after a hand-off, which the board refuses when nothing was decoded.
void print_costs(const Board& board) {
    const double per_byte = double(board.instructions()) / board.decoded_bytes();
    std::cout << "instructions      " << decimal(board.instructions())
              << " from entry to hand-off\n"
              << "per decoded byte  " << std::fixed << std::setprecision(2) << per_byte << '\n'
              << "before payload    "
              << decimal(board.image().symbol("payload_start") - LINK_ADDRESS) << " bytes\n"
              << "deepest stack     " << decimal(board.deepest_stack_use()) << " of "
              << decimal(STACK_SIZE) << " bytes\n";
}

}  // namespace

// The handler covers the whole body, so a bad folder or RAM size is reported like a failed boot.
int main(int argc, char** argv) try {
    const std::string command = argc == 4 ? argv[1] : "";
    if (command != "boot" && command != "bench") {
        std::cerr << "usage: run_board boot|bench BUILD_FOLDER RAM_MIB\n";
        return 2;
    }

    Board board(Image(argv[2]), {.ram_mib = parse_ram_mib(argv[3])});
    const Ending ending = board.run();
    // A benchmark shows the console just when the boot failed.
    if (command == "boot" || ending != Ending::handed_off) {
        std::cout << board.console() << std::flush;
    }
    if (ending != Ending::handed_off) {
        throw std::runtime_error("the kernel was not entered: " +
                                 (ending == Ending::halted ? "the loader halted" : board.fault()));
    }
    if (command == "boot") {
        std::cout << kernel_console(board);
    } else {
        print_costs(board);
    }
} catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << '\n';
    return 1;
}
