#include "tests/workshop.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

#include "tests/stream.h"

namespace workshop {

namespace fs = std::filesystem;

namespace {
fs::path work_folder;
}

void open(const fs::path& work) {
    work_folder = fs::absolute(work);
    close();
    fs::create_directories(scratch());
}

void close() {
    fs::remove_all(scratch());
}

fs::path scratch() {
    return work_folder / "scratch";
}

fs::path outputs() {
    return scratch() / "build";
}

fs::path linux_kernel() {
    return work_folder / "linux.bin";
}

std::string quoted(const std::string& word) {
    std::string text = "'";
    for (char c : word) {
        text += c == '\'' ? "'\\''" : std::string(1, c);
    }
    return text + "'";
}

Run shell(const std::string& command) {
    FILE* pipe = popen(("exec 2>&1; " + command).c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot run " + command);
    }
    std::string output;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        output += static_cast<char>(c);
    }
    return {pclose(pipe) == 0, output};
}

Run make(const std::string& arguments) {
    const auto path = [](const fs::path& it) { return quoted(it.string()); };
    return shell("unset MAKEFLAGS MAKELEVEL KERNEL PAYLOAD RAM_MIB; make -j8 O=" + path(outputs()) +
                 " host=" + path(work_folder / "host") + " linux=" + path(linux_kernel()) +
                 " --old-file=" + path(linux_kernel()) + " " + arguments);
}

std::string file(const std::string& name, const Bytes& contents) {
    const fs::path path = scratch() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(contents.data()), std::ssize(contents));
    return quoted(path.string());
}

Image build(const std::string& arguments) {
    if (const Run run = make("image " + arguments); !run.succeeded) {
        throw std::runtime_error(run.output);
    }
    return Image(outputs());
}

Image image_carrying(const Bytes& payload) {
    static std::map<size_t, Image> by_length;
    if (!by_length.contains(payload.size())) {
        const Bytes stand_in = resized(header(usual_properties, 1), payload.size());
        by_length.emplace(payload.size(), build("PAYLOAD=" + file("stand-in.lzma", stand_in)));
    }
    Image image = by_length.at(payload.size());
    std::ranges::copy_backward(payload, image.file.segment.end());
    return image;
}

}  // namespace workshop
