// The build's checks: what breaks a limit is refused here, before there is an image to flash.
#include <elf.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "boot/layout.h"
#include "boot/lzma_format.h"
#include "tools/elf_file.h"
#include "tools/file.h"
#include "tools/numbers.h"
#include "tools/payload_header.h"

namespace {

constexpr char usage[] =
    "usage: check kernel FILE\n"
    "       check payload FILE\n"
    "       check fit LINKED_ELF NAME_OF_INPUT RAM_MIB\n"
    "       check report LINKED_ELF NAME_OF_INPUT\n";

[[noreturn]] void refuse(const std::string& file, const std::string& reason) {
    throw std::runtime_error(file + ": " + reason);
}

std::string in_bytes(uint64_t size) {
    return decimal(size) + (size == 1 ? " byte" : " bytes");
}

void require_room(const std::string& file, const std::string& what, uint64_t size, uint32_t limit,
                  const std::string& advice = "") {
    if (size > limit) {
        refuse(file, what + " " + in_bytes(size) + "; the limit is " + decimal(limit) +
                         ", the room below the running loader at " + hex(LINK_ADDRESS) + advice);
    }
}

bool is_elf(const std::string& file) {
    std::string magic(SELFMAG, '\0');
    return std::ifstream(file, std::ios::binary).read(magic.data(), SELFMAG) && magic == ELFMAG;
}

// ELF before size: a kernel with debug information is often over the limit only in that form.
Bytes read_input(const std::string& file, uint32_t limit) {
    if (!std::filesystem::is_regular_file(file)) {
        refuse(file, std::filesystem::exists(file) ? "not a regular file" : "no such file");
    }
    if (std::filesystem::is_empty(file)) {
        refuse(file, "the file is empty");
    }
    if (is_elf(file)) {
        refuse(
            file,
            "this is an ELF file, and the loader starts a kernel at its first byte. Make it raw "
            "with 'mips-linux-gnu-objcopy -O binary FILE kernel.bin' and give KERNEL=kernel.bin");
    }
    require_room(file, "the file has", std::filesystem::file_size(file), limit);
    return read_file(file);
}

void check_kernel(const std::string& file) {
    read_input(file, MAX_DECODED_SIZE);
}

void check_payload(const std::string& file) {
    const Bytes payload = read_input(file, MAX_IMAGE_SIZE);
    if (payload.size() < lzma_format::header_size) {
        refuse(file, "the file has " + in_bytes(payload.size()) + "; an LZMA header alone takes " +
                         decimal(lzma_format::header_size));
    }
    // The format has no magic number, so a file of another kind shows only as an odd header.
    const std::string wrong_kind = ". Is this an LZMA-alone file? A raw kernel goes in KERNEL";
    const PayloadHeader header(payload);
    if (header.properties > PayloadHeader::max_properties) {
        refuse(file, "the properties byte is " + decimal(header.properties) +
                         "; it must be below " + decimal(PayloadHeader::max_properties + 1) +
                         wrong_kind);
    }
    if (header.decoded_size == PayloadHeader::size_not_recorded) {
        refuse(file,
               "the decoded size is not recorded (it is all ones, as 'xz --format=lzma' always "
               "leaves it). Give the uncompressed kernel as KERNEL=FILE, or compress it with "
               "'lzma_alone e FILE kernel.lzma'");
    }
    if (header.decoded_size == 0) {
        refuse(file, "the decoded size is 0; it must be at least 1" + wrong_kind);
    }
    require_room(file, "the decoded size is", header.decoded_size, MAX_DECODED_SIZE, wrong_kind);
}

struct LinkedImage {
    explicit LinkedImage(const ElfFile& elf)
        : code_size(elf.symbol("payload_start") - LINK_ADDRESS),
          size(elf.symbol("payload_end") - LINK_ADDRESS),
          copied_size(elf.symbol("copy_end") - LINK_ADDRESS),
          header(std::span(elf.segment).subspan(code_size)),
          memory_end(elf.symbol("stack_top") + header.workspace_size()) {}

    [[nodiscard]] uint64_t ram_mib() const { return (physical(memory_end) - 1) / mebibyte + 1; }

    uint32_t code_size;
    uint32_t size;
    uint32_t copied_size;
    PayloadHeader header;
    uint32_t memory_end;
};

void check_fit(const LinkedImage& image, const std::string& input, uint32_t ram_mib) {
    require_room(input, "with the loader's code the image takes", image.copied_size,
                 MAX_IMAGE_SIZE);
    if (image.ram_mib() > ram_mib) {
        refuse(input, "the image, the stack and the decoder's workspace (" +
                          in_bytes(image.header.workspace_size()) + " for lc " +
                          decimal(image.header.lc()) + ", lp " + decimal(image.header.lp()) +
                          ") end at " + hex(image.memory_end) + " and need " +
                          decimal(image.ram_mib()) + " MiB of RAM; RAM_MIB is " + decimal(ram_mib));
    }
}

void report(const LinkedImage& image, const std::string& input) {
    std::cout << "carries           " << input << '\n'
              << "code and strings  " << in_bytes(image.code_size) << '\n'
              << "payload           " << in_bytes(image.size - image.code_size) << ", "
              << decimal(image.header.decoded_size) << " decoded\n"
              << "image             " << in_bytes(image.size) << ", to be loaded and entered at "
              << hex(LOAD_ADDRESS) << '\n'
              << "loader's memory   from " << hex(LINK_ADDRESS) << ", ends at "
              << hex(image.memory_end) << " (needs " << image.ram_mib() << " MiB of RAM)\n";
}

}  // namespace

int main(int argc, char** argv) try {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "kernel" && argc == 3) {
        check_kernel(argv[2]);
    } else if (command == "payload" && argc == 3) {
        check_payload(argv[2]);
    } else if (command == "fit" && argc == 5) {
        check_fit(LinkedImage(ElfFile(argv[2])), argv[3], parse_ram_mib(argv[4]));
    } else if (command == "report" && argc == 4) {
        report(LinkedImage(ElfFile(argv[2])), argv[3]);
    } else {
        std::cerr << usage;
        return 2;
    }
} catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << '\n';
    return 1;
}
