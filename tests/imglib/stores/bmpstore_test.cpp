/*
 * Checks how a bmpstore reads, writes and patches BMP files, and how it fails. The fixture Bmp
 * opens a new store on the same path for each save or load, so state passes from one call to the
 * next through the file alone. The bytes of that file are compared with bytes worked out by hand
 * or with what the Netpbm tools make of it. Damaged input comes from a sound file with a field
 * overwritten or its end cut off. The last test binds the store to a stream in memory instead.
 */
#include <vek/geometry/colour.h>
#include <vek/imglib/stores/bmpstore.h>

#include "picture_files.h"

#include <cstring>

#include <sys/stat.h>

namespace vek::test {
namespace {

// Where the fields lie in a file.
enum Offset {
    file_size = 2,
    pixels_at = 10,
    header_size = 14,
    width = 18,
    height = 22,
    // with_field() writes four bytes, so a value put here covers the 16-bit plane count and the
    // 16-bit depth after it: 32 << 16 sets a depth of 32 and 0 planes.
    planes = 26,
    compression = 30,
    palette = 54
};

// Works on its own copy, so the caller's file stays sound. All four bytes from offset on must lie
// within it.
Bytes with_field(Bytes bytes, size_t offset, uint32_t value)
{
    std::memcpy(&bytes[offset], &value, sizeof value);
    return bytes;
}

struct Bmp : PictureFiles {
    int save(const image& img, const lrect* imgrect = nullptr, const lrect* filerect = nullptr) const
    {
        Scoped<bmpstore> store;
        EXPECT_EQ(bmpstore_open(&store, path.c_str()), 0);
        return image_write(&img, imgrect, &store, filerect);
    }

    /// Empty if the file is refused.
    Image load(const lrect* filerect = nullptr) const
    {
        // Only the open may refuse a file: once it succeeds, a failing read is a test failure. The
        // random damage further down relies on this.
        Scoped<bmpstore> store;
        Image img;
        if (bmpstore_open(&store, path.c_str()) == 0) {
            EXPECT_EQ(image_read(&img, nullptr, &store, filerect), 0);
        }
        return img;
    }

    Bytes file_of(const image& img) const
    {
        // Without the removal the save would rewrite the old file and could keep its palette.
        std::filesystem::remove(path);
        EXPECT_EQ(save(img), 0);
        return contents();
    }
};

TEST_F(Bmp, NetpbmReadsOurFilesAndWeReadItsOwn)
{
    Image ramp = blank(imgspec_grey, 256, 1);
    for (int value = 0; value < 256; ++value)
        pixel(ramp, value, 0) = value;
    put(through("ppmtoppm", as_pnm(ramp)), "greys");

    for (const imgspec spec : {imgspec_grey, imgspec_colour})
        for (const auto [columns, lines] : file_sizes) {
            const Image img = dice.noise(spec, columns, lines);
            const Bytes pnm = as_pnm(img);
            EXPECT_TRUE(through("bmptopnm", file_of(img)) == pnm) << spec << " x " << columns;
            put(through(spec == imgspec_grey ? "ppmtobmp -bpp=8 -mapfile=greys" : "ppmtobmp -bpp=24", pnm));
            EXPECT_TRUE(as_pnm(load()) == pnm) << spec << " x " << columns;
        }
}

TEST_F(Bmp, TheFileIsTheseBytes)
{
    const Image img = blank(imgspec_colour, 1, 2);
    pixel<rgb24>(img, 0, 0) = {1, 2, 3};
    pixel(img, 1, 0) = 0xEE; // padding
    EXPECT_EQ(file_of(img),
              hex("'BM' 3e000000 00000000 36000000 28000000 01000000 02000000 0100 1800 00000000"
                  "08000000 00000000 00000000 00000000 00000000 00000000 01020300"));
}

TEST_F(Bmp, RectanglesAreLaidCentreOnCentre)
{
    const Image picture = dice.noise(imgspec_grey, 5, 5);
    file_of(picture);
    Scoped<bmpstore> store;
    ASSERT_EQ(bmpstore_open(&store, path.c_str()), 0);
    Image middle = blank(imgspec_grey, 3, 3);
    const lrect all{0, 0, 3, 3};
    ASSERT_EQ(image_read(&middle, &all, &store, nullptr), 0);
    // Without a file rectangle the 3 x 3 pixels are centred in the 5 x 5 of the file, so they
    // start at (5 - 3) / 2 = 1.
    const lrect centre{1, 1, 4, 4};
    EXPECT_TRUE(same_image(middle, load(&centre)));
    EXPECT_EQ(pixel(middle, 2, 0), pixel(picture, 3, 1));
}

TEST_F(Bmp, PatchingChangesOnlyThoseBytes)
{
    Bytes expected = file_of(dice.noise(imgspec_colour, 10, 10));
    const Image patch = dice.noise(imgspec_colour, 4, 4);
    for (int y = 0; y < 2; ++y)
        std::copy_n(&pixel(patch, 1, 1 + y), 6, &expected[54 + (8 - y) * 32 + 3 * 3]);
    const lrect place{3, 1, 5, 3};
    const lrect outside{20, 20, 30, 30};
    EXPECT_EQ(save(patch, nullptr, &place), 0);
    EXPECT_EQ(save(patch, &outside), 0);
    EXPECT_EQ(save(image_null), 0);
    // A patch must match the pixel type of the file. Without a rectangle a grey image may replace
    // a colour file, as the end of the next test shows.
    EXPECT_EQ(save(blank(imgspec_grey, 4, 4), nullptr, &place), -1);
    EXPECT_EQ(save(blank(imgspec_word, 4, 4)), -1);
    EXPECT_EQ(save(blank(0, 4, 4)), -1);
    EXPECT_EQ(contents(), expected);
}

TEST_F(Bmp, ARewriteKeepsOnlyAPaletteThatIsLaidOutLikeOurs)
{
    const Image img = dice.noise(imgspec_grey, 4, 2);
    const Bytes fresh = file_of(img);
    const Bytes tinted = with_field(fresh, palette, 0x123456);
    const auto rewritten = [&](const Bytes& old) {
        put(old);
        EXPECT_EQ(save(img), 0);
        Bytes bytes = contents();
        // Drops any tail that a longer old file may leave behind, so that only the picture's own
        // bytes are compared.
        bytes.resize(fresh.size());
        return bytes;
    };
    EXPECT_EQ(rewritten(tinted), tinted);
    // The palette is kept only if it starts at 54 and the pixels at 54 + 1024 = 1078. Here the
    // pixels at 62 leave room for two entries, those at 1094 leave a gap, and a header of 108
    // bytes would end at 122.
    EXPECT_EQ(rewritten(with_field(tinted, pixels_at, palette + 8)), fresh);
    EXPECT_EQ(rewritten(with_field(tinted + Bytes(16), pixels_at, 1078 + 16)), fresh);
    EXPECT_EQ(rewritten(with_field(tinted, header_size, 108)), fresh);
    EXPECT_EQ(rewritten(file_of(blank(imgspec_colour, 1, 1))), fresh);
}

TEST_F(Bmp, LinesArePaddedUnlessTheDeclaredSizeSaysExactlyOtherwise)
{
    const Image img = dice.noise(imgspec_colour, 1, 2);
    const Bytes sound = file_of(img);
    // Two lines of 3 bytes without padding make 60. Only the padding of the first line is erased,
    // so the file really has 61 bytes, and it is the declared size that decides.
    Bytes unpadded = with_field(sound, file_size, 54 + 6);
    unpadded.erase(unpadded.begin() + 57);
    for (const Bytes& bytes : {unpadded, with_field(sound, file_size, 0), with_field(sound, file_size, 64)}) {
        put(bytes);
        EXPECT_EQ(as_pnm(load()), as_pnm(img));
    }
}

TEST_F(Bmp, DamagedFilesAreRefusedAndLeftAlone)
{
    const Bytes sound = file_of(dice.noise(imgspec_colour, 5, 3));
    std::vector<Bytes> damaged = {hex("'Just some text, and long enough to pass for both of the headers.'")};
    for (size_t size = 1; size < sound.size(); ++size)
        damaged.emplace_back(sound.begin(), sound.begin() + size);
    // The sound file has 54 + 3 * 16 = 102 bytes. Pixels at 60 leave 42 of the 48 bytes needed,
    // and a width of 6 asks for three lines of 20.
    for (const auto& [offset, value] : {std::pair{pixels_at, 53},
                                        {pixels_at, 60},
                                        {pixels_at, -1},
                                        {header_size, 12},
                                        {width, 6},
                                        {width, -5},
                                        {height, 0},
                                        {height, -3},
                                        {height, INT32_MAX},
                                        {planes, 32 << 16},
                                        {planes, 9 << 16},
                                        {compression, 1}})
        damaged.push_back(with_field(sound, offset, value));

    for (const Bytes& bytes : damaged) {
        put(bytes);
        Scoped<bmpstore> store;
        EXPECT_EQ(bmpstore_open(&store, path.c_str()), -1);
        // Closing a store whose open failed must leave the file as it is.
        bmpstore_close(&store);
        EXPECT_EQ(contents(), bytes);
    }

    for (int round = 0; round < 500; ++round) {
        Bytes mutated = sound;
        for (int i = 0; i < 2; ++i)
            mutated[dice.between(0, palette)] = dice.between(0, 255);
        put(mutated);
        load();
        ASSERT_EQ(contents(), mutated);
    }
}

TEST_F(Bmp, OnlyRegularFilesOpenAndOnlyUnwrittenOnesAreDeleted)
{
    Scoped<bmpstore> store;
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    for (const char* other : {path.c_str(), folder.path.c_str(), "/dev/null"})
        ASSERT_EQ(bmpstore_open(&store, other), -1) << other;
    std::filesystem::remove(path);

    ASSERT_EQ(bmpstore_open(&store, path.c_str()), 0);
    EXPECT_EQ(bmpstore_open(&store, path.c_str()), 0);
    EXPECT_EQ(bmpstore_open(&store, (path + "2").c_str()), -1);
    bmpstore_unbind(&store);
    EXPECT_TRUE(store.open);
    // The open created this file and nothing was written to it, so the close deletes it.
    bmpstore_close(&store);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
    EXPECT_EQ(image_write(&image_null, nullptr, &store, nullptr), -1);
}

TEST_F(Bmp, FailuresOfTheFileAreReported)
{
    const Image img = dice.noise(imgspec_grey, 8, 8);
    EXPECT_EQ(with_full_disk(100, [&] { return save(img); }), -1);

    file_of(dice.noise(imgspec_grey, 200, 200));
    Scoped<bmpstore> store;
    ASSERT_EQ(bmpstore_open(&store, path.c_str()), 0);
    // The file had 1078 + 200 * 200 = 41078 bytes when it was opened, so the read itself has to
    // notice that data is missing.
    std::filesystem::resize_file(path, 20'000);
    Image read;
    EXPECT_EQ(image_read(&read, nullptr, &store, nullptr), -1);
}

TEST_F(Bmp, AReadOnlyFileIsReadAndASaveToItFails)
{
    const Image img = dice.noise(imgspec_grey, 4, 2);
    const Bytes before = file_of(img);
    ASSERT_NO_FATAL_FAILURE(make_read_only(path));
    const lrect place{0, 0, 1, 1};
    // save() expects the open to succeed, so the -1 has to come from the write.
    EXPECT_EQ(save(blank(imgspec_grey, 4, 2)), -1);
    EXPECT_EQ(save(blank(imgspec_grey, 4, 2), nullptr, &place), -1);
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(same_image(load(), img));
}

/// A stream that cannot seek, and takes only so many bytes.
struct Sink : stream {
    // The limit for all writes together. As bytes never grows beyond it, the subtraction in
    // write() cannot wrap.
    size_t room;
    Bytes bytes;

    static int64_t unsupported() { return -1; }

    int64_t write(const uint8_t* from, size_t count)
    {
        count = std::min(count, room - bytes.size());
        bytes.insert(bytes.end(), from, from + count);
        return count;
    }
};

constexpr stream_ops sink_table{
    .seek = adapt<Sink::unsupported>, .tell = adapt<Sink::unsupported>, .write = adapt<&Sink::write>};

TEST_F(Bmp, ABoundStreamGetsTheSameBytesOrItsFailureIsNamed)
{
    const Image img = dice.noise(imgspec_colour, 1, 1);
    const Bytes whole = file_of(img);
    // The file has 14 + 40 + 3 + 1 = 58 bytes: file header, info header, one line and its padding.
    // Each room but the last ends one byte short of such a part, and the message must name that
    // part.
    for (const auto& [room, complaint] :
         {std::pair{13, "filehdr"}, {53, "info"}, {56, "line"}, {57, "fill"}, {58, ""}}) {
        Scoped<bmpstore> store;
        Sink sink{{{&sink_table}}, size_t(room)}, other = sink;
        ASSERT_EQ(bmpstore_bind(&store, &sink), 0);
        EXPECT_EQ(bmpstore_bind(&store, &other), -1);

        testing::internal::CaptureStderr();
        EXPECT_EQ(image_write(&img, nullptr, &store, nullptr), *complaint ? -1 : 0);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed.starts_with(std::string("__bmpstore_save() ") + complaint + ": "), *complaint != 0);
        EXPECT_EQ(sink.bytes, Bytes(whole.begin(), whole.begin() + room));
        // Unbinding closes a store that was bound to a stream, whereas one opened by path stays
        // open.
        bmpstore_unbind(&store);
        EXPECT_FALSE(store.open);
    }
}

} // namespace
} // namespace vek::test
