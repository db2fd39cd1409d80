#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "tools/file.h"

// What we need of a 32-bit big-endian executable. Throws on a file that is none.
struct ElfFile {
    explicit ElfFile(const std::filesystem::path& path);

    [[nodiscard]] uint32_t symbol(const std::string& name) const;

    uint32_t entry;
    uint32_t segment_address;  // of the first program header
    Bytes segment;
    std::map<std::string, uint32_t> symbols;
};
