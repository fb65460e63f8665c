#include <vek/imglib/stores/jpegstore.h>

#include "picture_files.h"
#include <support/heap.h>
#include <support/output.h>

namespace vek::test {
namespace {

/// The first `size` bytes of a sound file, whose header now claims a picture of that width and height.
Bytes claiming(Bytes file, uint16_t width, uint16_t height, size_t size)
{
    for (size_t i = 0; i + 9 < file.size(); ++i)
        if (file[i] == 0xff &&
            (file[i + 1] == 0xc0 || file[i + 1] == 0xc2 || file[i + 1] == 0xc9 || file[i + 1] == 0xca)) {
            const uint8_t size_fields[] = {uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8),
                                           uint8_t(width)};
            std::copy_n(size_fields, 4, file.begin() + i + 5);
            break;
        }
    file.resize(size);
    return file;
}

struct Jpeg : PictureFiles {
    int save(const image& img, int32_t mode = jpegstore_writing) const
    {
        Scoped<jpegstore> store;
        EXPECT_EQ(jpegstore_open(&store, path.c_str(), mode), 0);
        return image_write(&img, nullptr, &store, nullptr);
    }

    int load(image* img, const lrect* imgrect = nullptr) const
    {
        Scoped<jpegstore> store;
        jpegstore_open(&store, path.c_str(), jpegstore_reading);
        return image_read(img, imgrect, &store, nullptr);
    }
};

TEST_F(Jpeg, WeWriteWhatCjpegWritesAndReadWhatDjpegReads)
{
    for (const imgspec spec : {imgspec_grey, imgspec_colour})
        for (const auto [width, height] : file_sizes) {
            SCOPED_TRACE(testing::Message() << spec << " x " << width);
            const Image img = dice.noise(spec, width, height);
            ASSERT_EQ(save(img), 0);
            EXPECT_TRUE(contents() == through("cjpeg -quality 100 -baseline", as_pnm(img)));

            for (const Bytes& file : {contents(), through("cjpeg -progressive", as_pnm(img))}) {
                put(file);
                Image read;
                ASSERT_EQ(load(&read), 0);
                EXPECT_TRUE(as_pnm(read) == through("djpeg", file));
            }
        }
}

TEST_F(Jpeg, ASmallerDestinationGetsTheTopLeftPart)
{
    ASSERT_EQ(save(dice.noise(imgspec_colour, 20, 20)), 0);
    Image whole;
    ASSERT_EQ(load(&whole), 0);
    Image part = dice.noise(imgspec_colour, 5, 3);
    const Image expected = duplicate(part);
    for (int y = 0; y < 3; ++y)
        std::copy_n(&pixel(whole, 0, y), 15, &pixel(expected, 0, y));
    const lrect unused{1, 1, 2, 2};
    ASSERT_EQ(load(&part, &unused), 0);
    EXPECT_TRUE(same_image(part, expected));
}

TEST_F(Jpeg, ASaveReplacesTheWholeFileOrLeavesIt)
{
    const Image small = dice.noise(imgspec_grey, 3, 3);
    ASSERT_EQ(save(small), 0);
    const Bytes expected = contents();
    ASSERT_EQ(save(dice.noise(imgspec_colour, 99, 99)), 0);
    ASSERT_EQ(save(small, jpegstore_reading), 0);
    EXPECT_EQ(contents(), expected);

    EXPECT_EQ(save(blank(imgspec_word, 3, 3), jpegstore_reading), -1);
    EXPECT_EQ(save(blank(0, 3, 3), jpegstore_reading), -1);
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(save(blank(imgspec_grey, 70'000, 1), jpegstore_reading), -1); }),
              "__jpegstore_save Error errjmpret != 0\n");
    EXPECT_EQ(contents(), expected);
    EXPECT_EQ(with_full_disk(100, [&] { return save(small); }), -1);
}

TEST_F(Jpeg, DamagedFilesFailAndAreLeftAloneAndSoIsTheImage)
{
    ASSERT_EQ(save(dice.noise(imgspec_colour, 17, 9)), 0);
    const Bytes sound = contents();
    testing::internal::CaptureStderr();
    Image img;
    const Image larger = dice.noise(imgspec_colour, 20, 12);
    const Image smaller = dice.noise(imgspec_colour, 6, 4);
    const lrect unused{0, 0, 1, 1};
    for (size_t size = 0; size < sound.size(); size += 7) {
        put({sound.begin(), sound.begin() + size});
        EXPECT_EQ(load(&img), -1) << size;
        EXPECT_EQ(contents().size(), size);
        for (const Image* original : {&larger, &smaller}) {
            Image kept = duplicate(*original);
            EXPECT_EQ(load(&kept), -1) << size;
            EXPECT_TRUE(same_image(kept, *original)) << size;
            EXPECT_EQ(load(&kept, &unused), -1) << size;
            EXPECT_TRUE(same_image(kept, *original)) << size;
        }
    }
    for (int round = 0; round < 300; ++round) {
        Bytes mutated = sound;
        mutated[dice.between(0, sound.size() - 1)] ^= 1 << dice.between(0, 7);
        put(mutated);
        load(&img);
        EXPECT_EQ(contents(), mutated);
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(Jpeg, AFileThatClaimsMoreThanItHoldsFailsAndChangesNothing)
{
    // A Huffman-coded file needs a bit for each block, and is refused before anything is spent. An
    // arithmetic-coded one can rightly be that short, and fails only where its data ends; until then it may
    // cost what its picture needs: the picture and, in several scans, two bytes for each sample.
    struct Claim {
        const char* options;
        uint16_t side;
        const char* said;
        size_t most_heap;
    };
    constexpr const char* refused =
        "JPEG file of 374 bytes refused: too short for the 65500 x 65500 picture that it claims\n";
    constexpr const char* ended = "Premature end of JPEG file\n";
    constexpr const char* damaged = "Corrupt JPEG data: bad arithmetic code\n";
    constexpr size_t picture = 4000 * 4000;
    const Claim claims[] = {
        {"-baseline", 65500, refused, 1 << 20},
        {"-progressive", 65500, refused, 1 << 20},
        {"-arithmetic", 4000, ended, picture + (8 << 20)},
        {"-arithmetic -progressive", 4000, damaged, 3 * picture + (8 << 20)},
    };
    const Bytes small = as_pnm(dice.noise(imgspec_grey, 64, 64));
    for (const Claim& claim : claims) {
        SCOPED_TRACE(claim.options);
        put(claiming(through(std::string("cjpeg -grayscale ") + claim.options, small), claim.side, claim.side,
                     374));
        Image img = dice.noise(imgspec_grey, 3, 3);
        const Image before = duplicate(img);
        testing::internal::CaptureStderr();
        {
            const HeapWatch heap;
            EXPECT_EQ(load(&img), -1);
            EXPECT_LE(heap.bytes(), claim.most_heap);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), claim.said);
        EXPECT_TRUE(same_image(img, before));
    }
}

TEST_F(Jpeg, ArithmeticCodedFilesOfLessThanABitForEachBlockAreRead)
{
    struct Case {
        imgspec spec;
        int width, height;
        const char* options;
    };
    const Case cases[] = {
        {imgspec_grey, 640, 480, ""},
        {imgspec_colour, 1920, 1080, ""},
        {imgspec_grey, 4096, 2048, ""},
        {imgspec_grey, 4096, 2048, " -progressive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spec << " x " << c.width << c.options);
        const Image flat = blank(c.spec, c.width, c.height);
        for (uint32_t y = 0; y < image_dscr(&flat)->height; ++y)
            for (int x = 0; x < c.width * c.spec; ++x)
                image_dscr(&flat)->lines[y][x] = static_cast<uint8_t>(40 + x % c.spec * 70);
        const Bytes file = through(std::string("cjpeg -arithmetic") + c.options, as_pnm(flat));
        ASSERT_LT(file.size(), c.width * c.height / 64 / 8);
        put(file);
        Image img;
        ASSERT_EQ(load(&img), 0);
        EXPECT_TRUE(as_pnm(img) == through("djpeg", file));
    }
}

TEST_F(Jpeg, ALargePictureInASmallFileIsRead)
{
    // A flat picture costs a progressive file little more than a bit for each block of 8 x 8.
    const Bytes file = through("cjpeg -grayscale -progressive", as_pnm(blank(imgspec_grey, 4096, 2048)));
    ASSERT_LT(file.size(), 4096 * 2048 / 64 / 2);
    put(file);
    Image img;
    ASSERT_EQ(load(&img), 0);
    EXPECT_TRUE(as_pnm(img) == through("djpeg", file));
}

TEST_F(Jpeg, FourComponentsAreRefused)
{
    put(hex("ffd8 ffc0 0014 08 0001 0001 04 011100 021100 031100 041100 ffda 000e 04 0100 0200 0300 0400 "
            "003f00"));
    Image img;
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(load(&img), -1); }), "not output components available\n");
}

TEST_F(Jpeg, AReadOnlyFileIsReadAndASaveToItFails)
{
    ASSERT_EQ(save(dice.noise(imgspec_grey, 4, 2)), 0);
    const Bytes before = contents();
    ASSERT_NO_FATAL_FAILURE(make_read_only(path));
    EXPECT_EQ(save(blank(imgspec_grey, 4, 2), jpegstore_reading), -1);
    EXPECT_EQ(contents(), before);
    Image img;
    ASSERT_EQ(load(&img), 0);
    EXPECT_EQ(as_pnm(img), through("djpeg", before));
}

TEST_F(Jpeg, OpensOneRegularFileAtATime)
{
    Scoped<jpegstore> store;
    EXPECT_EQ(jpegstore_open(&store, path.c_str(), jpegstore_reading), -1);
    EXPECT_EQ(jpegstore_open(&store, path.c_str(), 2), -1);
    EXPECT_EQ(jpegstore_open(&store, "/dev/null", jpegstore_writing), -1);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));

    ASSERT_EQ(save(blank(imgspec_grey, 4, 2)), 0);
    ASSERT_EQ(jpegstore_open(&store, path.c_str(), jpegstore_reading), 0);
    EXPECT_EQ(jpegstore_open(&store, path.c_str(), jpegstore_writing), 0);
    EXPECT_EQ(jpegstore_open(&store, (path + "2").c_str(), jpegstore_writing), -1);
    Image img;
    EXPECT_EQ(image_read(&img, nullptr, &store, nullptr), 0);
    std::filesystem::remove(path);
    EXPECT_EQ(image_read(&img, nullptr, &store, nullptr), -1);
    jpegstore_close(&store);
    EXPECT_EQ(std::tuple(store.open, store.spec, store.width, store.height), std::tuple(0, 1, 4, 2));
}

} // namespace
} // namespace vek::test
