// The tests get their images as users do: from make.
#pragma once

#include <filesystem>
#include <string>

#include "board/board.h"
#include "tools/file.h"

namespace workshop {

struct Run {
    bool succeeded;
    std::string output;  // both streams
};

// The working folder of the build that made the tests; its host programs and Linux are reused.
void open(const std::filesystem::path& work);
void close();

[[nodiscard]] std::filesystem::path scratch();
[[nodiscard]] std::filesystem::path outputs();
[[nodiscard]] std::filesystem::path linux_kernel();

[[nodiscard]] std::string quoted(const std::string& word);
Run shell(const std::string& command);

// Builds into `outputs`, unless the arguments give another O.
Run make(const std::string& arguments);

// Writes a file in `scratch` and returns its path, quoted for the shell.
std::string file(const std::string& name, const Bytes& contents);

// Throws if the build fails.
[[nodiscard]] Image build(const std::string& arguments);

// Carries even what the build would refuse: a sound payload of that length is overwritten.
[[nodiscard]] Image image_carrying(const Bytes& payload);

}  // namespace workshop
