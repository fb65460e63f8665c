// A directory for picture files, and the other programs that read and write them.
#pragma once

#include <vek/geometry/point.h>
#include <vek/imglib/store.h>

#include <support/files.h>
#include <support/images.h>
#include <support/process.h>
#include <support/wire.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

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

/// Takes away the right to write a file, also from root: this process obeys permissions from now on.
inline void make_read_only(const std::filesystem::path& path)
{
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capabilities[_LINUX_CAPABILITY_U32S_3] = {};
    ASSERT_EQ(syscall(SYS_capget, &header, capabilities), 0);
    capabilities[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
    ASSERT_EQ(syscall(SYS_capset, &header, capabilities), 0);
    ASSERT_FALSE(std::ofstream(path, std::ios::app).is_open());
}

struct PictureFiles : testing::Test {
    const Folder folder;
    const std::string path = folder.path / "picture";
    Dice dice;

    Bytes contents(const char* name = "picture") const
    {
        const std::string bytes = file_contents(folder.path / name);
        return {bytes.begin(), bytes.end()};
    }

    void put(const Bytes& bytes, const char* name = "picture") const
    {
        std::filesystem::remove(folder.path / name);
        folder.write(name, {bytes.begin(), bytes.end()});
    }

    /// What a shell command makes of its input.
    Bytes through(const std::string& command, const Bytes& input) const
    {
        put(input, "in");
        Process program({"sh", "-c", command + " <in >out"}, folder.path);
        EXPECT_EQ(program.wait(), 0) << program.output();
        return contents("out");
    }
};

} // namespace vek::test
