#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes read_file(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (stream) {
        Bytes bytes(std::filesystem::file_size(path));
        if (stream.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes))) {
            return bytes;
        }
    }
    throw std::runtime_error("cannot read " + path.string() + ": " + std::strerror(errno));
}
