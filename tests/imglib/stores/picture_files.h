// A directory for picture files, and the other programs that read and write them.
#pragma once

#include <vek/geometry/point.h>
#include <vek/imglib/store.h>

#include <support/images.h>
#include <support/process.h>
#include <support/wire.h>

#include <filesystem>
#include <fstream>

#include <sys/resource.h>

namespace vek::test {

/// Every remainder of the padding, and a large picture.
inline constexpr lpnt file_sizes[] = {{1, 3}, {2, 3}, {3, 2}, {4, 1}, {5, 3}, {641, 479}};

/// The picture as a PGM or PPM file.
inline Bytes as_pnm(const image& img)
{
    const imgdscr* dscr = image_dscr(&img);
    const std::string header = (dscr->spec == imgspec_grey ? "P5\n" : "P6\n") + std::to_string(dscr->width) +
                               " " + std::to_string(dscr->height) + "\n255\n";
    Bytes bytes(header.begin(), header.end());
    for (uint32_t y = 0; y < dscr->height; ++y)
        for (uint32_t x = 0; x < dscr->width; ++x)
            for (int channel = dscr->spec - 1; channel >= 0; --channel)
                bytes.push_back(pixel(img, x, y, channel));
    return bytes;
}

/// The result of `work`, run while no file can grow beyond `limit`.
int with_full_disk(rlim_t limit, auto&& work)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    const rlimit tight{limit, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &tight);
    const int result = work();
    setrlimit(RLIMIT_FSIZE, &old);
    return result;
}

struct PictureFiles : testing::Test {
    const std::filesystem::path directory = testing::TempDir() + unique_name("vek-pictures");
    const std::string path = directory / "picture";
    Dice dice;

    PictureFiles() { std::filesystem::create_directory(directory); }
    ~PictureFiles() override { std::filesystem::remove_all(directory); }

    Bytes contents(const char* name = "picture") const
    {
        std::ifstream in(directory / name, std::ios::binary);
        return {std::istreambuf_iterator(in), {}};
    }

    void put(const Bytes& bytes, const char* name = "picture") const
    {
        std::filesystem::remove(directory / name);
        std::ofstream(directory / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    /// What a shell command makes of its input.
    Bytes through(const std::string& command, const Bytes& input) const
    {
        put(input, "in");
        Process program({"sh", "-c", command + " <in >out"}, directory);
        EXPECT_EQ(program.wait(), 0) << program.output();
        return contents("out");
    }
};

} // namespace vek::test
