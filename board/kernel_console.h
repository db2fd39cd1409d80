#pragma once

#include <string>

#include "board/board.h"

// Lets the kernel to which `board` has handed off run, unchecked, until it falls silent or meets
// something that the board lacks. Returns what it printed.
[[nodiscard]] std::string kernel_console(Board& board);
