#include "tools/elf_file.h"

#include <elf.h>
#include <endian.h>

#include <cstring>
#include <stdexcept>

namespace {

Bytes slice(const Bytes& file, size_t offset, size_t size) {
    if (offset + size > file.size()) {
        throw std::runtime_error("an ELF file is cut short");
    }
    return {file.data() + offset, file.data() + offset + size};
}

template <typename Record>
Record record_at(const Bytes& file, size_t table, size_t index = 0) {
    Record record;
    std::memcpy(&record, slice(file, table + index * sizeof record, sizeof record).data(),
                sizeof record);
    return record;
}

std::map<std::string, uint32_t> read_symbols(const Bytes& file, const Elf32_Ehdr& header) {
    const auto section = [&](size_t index) {
        return record_at<Elf32_Shdr>(file, be32toh(header.e_shoff), index);
    };
    std::map<std::string, uint32_t> symbols;
    for (size_t i = 0; i < be16toh(header.e_shnum); ++i) {
        const Elf32_Shdr table = section(i);
        if (be32toh(table.sh_type) != SHT_SYMTAB) {
            continue;
        }
        const size_t names = be32toh(section(be32toh(table.sh_link)).sh_offset);
        for (size_t j = 0; j < be32toh(table.sh_size) / sizeof(Elf32_Sym); ++j) {
            const auto symbol = record_at<Elf32_Sym>(file, be32toh(table.sh_offset), j);
            std::string name;
            while (const char c = char(file.at(names + be32toh(symbol.st_name) + name.size()))) {
                name += c;
            }
            symbols[name] = be32toh(symbol.st_value);
        }
    }
    return symbols;
}

}  // namespace

ElfFile::ElfFile(const std::filesystem::path& path) {
    const Bytes file = read_file(path);
    const auto header = record_at<Elf32_Ehdr>(file, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS32 || header.e_ident[EI_DATA] != ELFDATA2MSB) {
        throw std::runtime_error(path.string() + " is not a 32-bit big-endian ELF file");
    }
    const auto program = record_at<Elf32_Phdr>(file, be32toh(header.e_phoff));
    entry = be32toh(header.e_entry);
    segment_address = be32toh(program.p_paddr);
    segment = slice(file, be32toh(program.p_offset), be32toh(program.p_filesz));
    symbols = read_symbols(file, header);
}

uint32_t ElfFile::symbol(const std::string& name) const {
    const auto found = symbols.find(name);
    if (found == symbols.end()) {
        throw std::runtime_error("the ELF file has no symbol " + name);
    }
    return found->second;
}
