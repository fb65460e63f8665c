// Files that a test makes and reads.
#pragma once

#include <support/kernel.h>

#include <filesystem>
#include <fstream>

namespace vek::test {

/// The bytes of a file; none if it cannot be read.
inline std::string file_contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator(in), {}};
}

/// A new directory that is removed at the end.
struct Folder {
    Folder() { std::filesystem::create_directory(path); }
    ~Folder() { std::filesystem::remove_all(path); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    void write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }

    const std::filesystem::path path = std::filesystem::temp_directory_path() / unique_name("vek");
};

} // namespace vek::test
