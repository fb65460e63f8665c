/*
 * Checks jpegstore against cjpeg and djpeg: what a save writes, what a load yields, and which
 * files are refused, with what message and at what cost in heap. The fixture Jpeg works on one
 * path, and each of its calls opens a store of its own. Besides whole files from cjpeg there are
 * files whose header claims another size, files built by hand from a list of scans, and files cut
 * into scans that are then repeated or dropped. A file can fail at the open or at the read, and
 * several tests depend on which of the two it is.
 */
#include <vek/imglib/stores/jpegstore.h>

#include "picture_files.h"
#include <support/heap.h>
#include <support/output.h>

namespace vek::test {
namespace {

/// The first `size` bytes of a sound file, whose header now claims a picture of that width and height.
Bytes claiming(Bytes file, uint16_t width, uint16_t height, size_t size)
{
    // Looks for the frame header, whose marker is c0 for baseline, c2 for progressive, and c9 or
    // ca for the same two with arithmetic coding. Marker, length and precision take 2 + 2 + 1
    // bytes, so the height starts at i + 5 with the width after it, both high byte first: 65500
    // becomes ff dc.
    for (size_t i = 0; i + 9 < file.size(); ++i)
        if (file[i] == 0xff &&
            (file[i + 1] == 0xc0 || file[i + 1] == 0xc2 || file[i + 1] == 0xc9 || file[i + 1] == 0xca)) {
            const uint8_t size_fields[] = {uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8),
                                           uint8_t(width)};
            std::copy_n(size_fields, 4, file.begin() + i + 5);
            break;
        }
    // Cuts the file only after the header is changed. A file shorter than this would be filled up
    // with zeros instead.
    file.resize(size);
    return file;
}

/// One scan of a file written by hand: the ids of its components, its band of coefficients and its bits
/// (Ss, Se, Ah, Al).
struct Scan {
    std::vector<uint8_t> components;
    // The band includes both its ends, within 0 to 63. A first scan has high 0 and leaves out the
    // lowest `low` bits. A refinement adds one bit: its high is the low of the scan before, and
    // its own low is one less.
    uint8_t first, last, high, low;
};

constexpr uint8_t sequential_arithmetic = 0xc9;
constexpr uint8_t progressive_arithmetic = 0xca;

/// An arithmetic-coded picture of 16 x 16 with components 1 to `components`, in these scans, none of which
/// holds data: the decoder rightly takes every coefficient that a scan codes as zero.
Bytes arithmetic(uint8_t frame, uint8_t components, const std::vector<Scan>& scans)
{
    // Quantization table 0, with 64 steps of 1. Its length 0x43 = 67 counts the two length bytes,
    // one byte for the table's number and the steps. No coding tables are needed, because
    // arithmetic coding has default settings.
    Bytes file = hex("ffd8 ffdb 0043 00") + Bytes(64, 1);
    // The length of a frame header is 8 plus 3 for each component, so 17 for three. Each component
    // is sampled 1 x 1 (0x11) and uses table 0.
    file.insert(file.end(), {0xff, frame, 0, uint8_t(8 + 3 * components), 8, 0, 16, 0, 16, components});
    for (uint8_t id = 1; id <= components; ++id)
        file.insert(file.end(), {id, 0x11, 0});
    for (const Scan& scan : scans) {
        const auto count = static_cast<uint8_t>(scan.components.size());
        file.insert(file.end(), {0xff, 0xda, 0, uint8_t(6 + 2 * count), count});
        for (const uint8_t id : scan.components)
            file.insert(file.end(), {id, 0});
        // The two bit positions share a byte: a refinement from 1 to 0 is written as 0x10.
        file.insert(file.end(), {scan.first, scan.last, uint8_t(scan.high << 4 | scan.low)});
    }
    return file + hex("ffd9");
}

/// A file cut after each of its scans: the first piece holds the header and the first scan, each further one
/// a scan with the tables that come before it, and the last the end of the file.
std::vector<Bytes> scans_of(const Bytes& file)
{
    std::vector<Bytes> pieces;
    size_t start = 0;
    // Skips the start marker. From here on, each round of the loop begins with `at` on a marker.
    size_t at = 2;
    while (at + 4 <= file.size() && file[at + 1] != 0xd9) {
        const bool scan = file[at + 1] == 0xda;
        // The length of a segment counts its own two bytes but not the marker, hence the 2. The
        // coded data after a scan header has no length, so its end has to be searched for.
        at += 2 + (file[at + 2] << 8 | file[at + 3]);
        if (!scan)
            continue;
        // Up to the first marker that is neither a zero after a data byte of 0xff nor a restart.
        while (at + 1 < file.size() &&
               (file[at] != 0xff || file[at + 1] == 0 || (file[at + 1] & 0xf8) == 0xd0))
            ++at;
        pieces.emplace_back(file.begin() + start, file.begin() + at);
        start = at;
    }
    // A file of n scans gives n + 1 pieces, and joined in order they make up the file again.
    pieces.emplace_back(file.begin() + start, file.end());
    return pieces;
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
        // The result is left unchecked on purpose of the callers: image_read fails on a store that
        // is not open, so load() returns -1 whether the open or the read refused the file.
        jpegstore_open(&store, path.c_str(), jpegstore_reading);
        return image_read(img, imgrect, &store, nullptr);
    }

    /// What a load that opens the file and then fails says on standard error.
    std::string refusal(const Bytes& file) const
    {
        put(file);
        Scoped<jpegstore> store;
        // The open must succeed, and the capture starts only after it, so the text returned comes
        // from the read alone.
        EXPECT_EQ(jpegstore_open(&store, path.c_str(), jpegstore_reading), 0);
        Image img;
        testing::internal::CaptureStderr();
        EXPECT_EQ(image_read(&img, nullptr, &store, nullptr), -1);
        return testing::internal::GetCapturedStderr();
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

            // The list holds copies of both files, made before put() overwrites the one on disk.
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
    // Copies 5 pixels of 3 bytes for each line, which is the whole width of the part.
    for (int y = 0; y < 3; ++y)
        std::copy_n(&pixel(whole, 0, y), 15, &pixel(expected, 0, y));
    const lrect unused{1, 1, 2, 2};
    // The rectangle covers a single pixel, yet the result has to be the same as without one.
    ASSERT_EQ(load(&part, &unused), 0);
    EXPECT_TRUE(same_image(part, expected));
}

TEST_F(Jpeg, ASaveReplacesTheWholeFileOrLeavesIt)
{
    const Image small = dice.noise(imgspec_grey, 3, 3);
    ASSERT_EQ(save(small), 0);
    const Bytes expected = contents();
    ASSERT_EQ(save(dice.noise(imgspec_colour, 99, 99)), 0);
    // This save goes over a much longer file and through a store opened for reading. Equal bytes
    // show that nothing of the longer file is left.
    ASSERT_EQ(save(small, jpegstore_reading), 0);
    EXPECT_EQ(contents(), expected);

    EXPECT_EQ(save(blank(imgspec_word, 3, 3), jpegstore_reading), -1);
    EXPECT_EQ(save(blank(0, 3, 3), jpegstore_reading), -1);
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(save(blank(imgspec_grey, 70'000, 1), jpegstore_reading), -1); }),
              "__jpegstore_save Error errjmpret != 0\n");
    EXPECT_EQ(contents(), expected);
    // Stands after the last look at the contents, so only the -1 is asked for here.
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
        // One image is larger than the 17 x 9 picture and one is smaller, and each is tried with
        // and without a rectangle. Lines decoded before the data breaks off must not show in the
        // image after a failure.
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
        // Flips a single bit. Such a file may still decode, so the result of the load is not
        // checked, only that the file stays as it was.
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
    // 374 bytes are 2992 bits, while 4000 x 4000 pixels have 250000 blocks and 65500 x 65500 far
    // more, so all four files hold less than a bit for each block. A refusal may cost 1 MiB. The
    // sequential arithmetic file may take 16,000,000 bytes for the picture and 8 MiB besides. The
    // progressive one may take three times the picture: one byte of picture and two of coefficient
    // for each sample.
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
            // Started after the capture and confined to this block, so that it measures little
            // besides the load.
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
        // Gives all pixels the same value: 40 in a grey picture, and 40, 110 and 180 in the three
        // bytes of a colour pixel.
        for (uint32_t y = 0; y < image_dscr(&flat)->height; ++y)
            for (int x = 0; x < c.width * c.spec; ++x)
                image_dscr(&flat)->lines[y][x] = static_cast<uint8_t>(40 + x % c.spec * 70);
        const Bytes file = through(std::string("cjpeg -arithmetic") + c.options, as_pnm(flat));
        // Makes sure that the file is as short as the test needs: 640 x 480 pixels have 4800
        // blocks, so it must stay below 600 bytes.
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
    // The picture has 131072 blocks and the limit is 65536 bytes, so the file spends less than
    // four bits on a block.
    ASSERT_LT(file.size(), 4096 * 2048 / 64 / 2);
    put(file);
    Image img;
    ASSERT_EQ(load(&img), 0);
    EXPECT_TRUE(as_pnm(img) == through("djpeg", file));
}

TEST_F(Jpeg, FilesOfSeveralScansAreReadAsDjpegReadsThem)
{
    // Each entry gives the components, the band, and then high and low. Component 0 has its
    // coefficients 1 to 5 and 6 to 63 in separate first scans, both two bits short, and then
    // refines them together as one band, from 2 to 1 and from 1 to 0.
    folder.write("approximations",
                 "0,1,2: 0-0, 0, 1; 0: 1-5, 0, 2; 2: 1-63, 0, 1; 1: 1-63, 0, 1; 0: 6-63, 0, 2;"
                 "0: 1-63, 2, 1; 0,1,2: 0-0, 1, 0; 2: 1-63, 1, 0; 1: 1-63, 1, 0; 0: 1-63, 1, 0;");
    // The means start three bits short and coefficients 1 to 9 four bits short. Their refinements
    // take turns, so the decoder has to keep the state of each band across scans of the others.
    folder.write("grey-approximations",
                 "0: 0-0, 0, 3; 0: 1-9, 0, 4; 0: 0-0, 3, 2; 0: 10-63, 0, 1; 0: 1-9, 4, 3;"
                 "0: 0-0, 2, 1; 0: 1-9, 3, 2; 0: 0-0, 1, 0; 0: 1-9, 2, 1; 0: 10-63, 1, 0;"
                 "0: 1-9, 1, 0;");
    folder.write("apart",
                 "0: 0-0, 0, 1; 1: 0-0, 0, 0; 2: 0-0, 0, 0; 0: 1-63, 0, 1; 1: 1-63, 0, 0; 2: 1-63, 0, 0;"
                 "0: 0-0, 1, 0; 0: 1-63, 1, 0;");
    // Entries without a band give a sequential file that still has several scans, one for each
    // group of components.
    folder.write("one-by-one", "0; 1; 2;");
    folder.write("two-and-one", "0, 2; 1;");
    struct Case {
        imgspec spec;
        const char* options;
    };
    const Case cases[] = {
        {imgspec_grey, "-progressive -restart 1"},
        {imgspec_grey, "-arithmetic -scans grey-approximations -restart 2b"},
        {imgspec_grey, "-scans grey-approximations"},
        {imgspec_colour, "-progressive"},
        {imgspec_colour, "-arithmetic -progressive -sample 1x1,1x1,1x1"},
        {imgspec_colour, "-scans approximations -sample 2x1,1x1,1x1"},
        {imgspec_colour, "-arithmetic -scans approximations -sample 2x2,1x1,2x1 -restart 1"},
        {imgspec_colour, "-arithmetic -scans apart -sample 4x4,1x1,1x1 -restart 2"},
        {imgspec_colour, "-progressive -sample 4x1,2x1,1x1 -restart 3b"},
        {imgspec_colour, "-scans one-by-one -sample 2x2,1x1,2x1"},
        {imgspec_colour, "-scans one-by-one -sample 4x4,1x1,1x1 -restart 1"},
        {imgspec_colour, "-arithmetic -scans two-and-one -sample 1x1,2x2,1x1 -restart 1"},
    };
    // The sizes leave units incomplete at the edges. With 4x4 sampling a unit covers 32 x 32
    // pixels, and 97 = 3 * 32 + 1 and 33 = 32 + 1 put a single column into the last one.
    for (const Case& c : cases)
        for (const auto [width, height] : {lpnt{97, 61}, lpnt{33, 7}, lpnt{1, 1}}) {
            SCOPED_TRACE(testing::Message() << c.options << ", " << width << " x " << height);
            const Bytes file =
                through(std::string("cjpeg ") + c.options, as_pnm(dice.noise(c.spec, width, height)));
            // The last piece is only the end of the file, so more than two pieces mean at least
            // two scans.
            ASSERT_GT(scans_of(file).size(), 2U);
            put(file);
            Image img;
            ASSERT_EQ(load(&img), 0);
            EXPECT_TRUE(as_pnm(img) == through("djpeg", file));
        }
}

TEST_F(Jpeg, AScanThatCodesAgainWhatAnEarlierScanCodedIsRefused)
{
    // Each scan decodes all the blocks of its components, so repeating one could make a small file cost
    // without end. libjpeg itself refuses bits out of turn.
    folder.write("band", "0: 0-0, 0, 0; 0: 1-63, 0, 0;");
    folder.write("one-by-one", "0; 1; 2;");
    const std::vector<Bytes> grey =
        scans_of(through("cjpeg -scans band", as_pnm(dice.noise(imgspec_grey, 19, 11))));
    const std::vector<Bytes> colour =
        scans_of(through("cjpeg -scans one-by-one", as_pnm(dice.noise(imgspec_colour, 19, 11))));
    // Scans are counted from 1 but components from 0, so the component with id 2 in a file from
    // arithmetic() is reported as component 1.
    const auto again = [](int scan, int component, int coefficient) {
        return "JPEG scan " + std::to_string(scan) + " refused: it codes component " +
               std::to_string(component) + " coefficient " + std::to_string(coefficient) + " again\n";
    };
    // libjpeg compares the high of a scan with the low of the last scan of the same coefficient,
    // and expects 0 if there was none. A first scan that follows low 1 is therefore out of turn.
    // One that follows low 0 passes that comparison, and only the store's own check can refuse it.
    const std::string out_of_turn = "Inconsistent progression sequence for component 0 coefficient 0\n";
    struct Case {
        const char* what;
        Bytes file;
        std::string said;
    };
    // The pieces of the grey file are the header with the means, the band, and the end, so the
    // first repeat of grey[1] is scan 3. In the colour file the repeated colour[1] is scan 4 and
    // codes component 1.
    const Case cases[] = {
        {"a band again", grey[0] + grey[1] + grey[1] + grey[1] + grey[2], again(3, 0, 1)},
        {"a component of a sequential file again", colour[0] + colour[1] + colour[2] + colour[1] + colour[3],
         again(4, 1, 0)},
        {"arithmetic, a band again",
         arithmetic(progressive_arithmetic, 1, {{{1}, 0, 0, 0, 0}, {{1}, 1, 63, 0, 0}, {{1}, 1, 63, 0, 0}}),
         again(3, 0, 1)},
        {"arithmetic, means again",
         arithmetic(progressive_arithmetic, 1, {{{1}, 0, 0, 0, 0}, {{1}, 0, 0, 0, 0}}), again(2, 0, 0)},
        {"arithmetic, a band that overlaps one before",
         arithmetic(progressive_arithmetic, 1, {{{1}, 0, 0, 0, 0}, {{1}, 1, 63, 0, 0}, {{1}, 5, 10, 0, 0}}),
         again(3, 0, 5)},
        {"arithmetic, means refined and then begun again",
         arithmetic(progressive_arithmetic, 1, {{{1}, 0, 0, 0, 1}, {{1}, 0, 0, 1, 0}, {{1}, 0, 0, 0, 1}}),
         again(3, 0, 0)},
        {"arithmetic, one component of interleaved means again",
         arithmetic(progressive_arithmetic, 3, {{{1, 2, 3}, 0, 0, 0, 0}, {{2}, 0, 0, 0, 0}}), again(2, 1, 0)},
        {"arithmetic, a component of a sequential file again",
         arithmetic(sequential_arithmetic, 3,
                    {{{1}, 0, 63, 0, 0}, {{2, 3}, 0, 63, 0, 0}, {{3}, 0, 63, 0, 0}}),
         again(3, 2, 0)},
        {"arithmetic, means begun again before they are whole",
         arithmetic(progressive_arithmetic, 1, {{{1}, 0, 0, 0, 1}, {{1}, 0, 0, 0, 0}}), out_of_turn},
        {"arithmetic, a refinement again",
         arithmetic(progressive_arithmetic, 1, {{{1}, 0, 0, 0, 1}, {{1}, 0, 0, 1, 0}, {{1}, 0, 0, 1, 0}}),
         out_of_turn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal(c.file), c.said);
    }
}

TEST_F(Jpeg, AFileHasNoMoreScansThanAnEncoderWrites)
{
    // Each coefficient of three components in turn: a first scan that leaves out 13 bits, then a refinement
    // for each. Cut anywhere, that is a valid progression, in which no scan codes anything again.
    std::vector<Scan> scans;
    // One first scan and 13 refinements for each coefficient of each component make 64 * 3 * 14 =
    // 2688 scans. The limit plus one must not exceed that, or the resize below would append empty
    // scans. All three components have begun by scan 29, so a cut after that leaves none uncoded.
    for (uint8_t coefficient = 0; coefficient < 64; ++coefficient)
        for (uint8_t component = 1; component <= 3; ++component) {
            scans.push_back({{component}, coefficient, coefficient, 0, 13});
            for (uint8_t bit = 13; bit > 0; --bit)
                scans.push_back({{component}, coefficient, coefficient, bit, uint8_t(bit - 1)});
        }
    scans.resize(jpegstore_most_scans + 1);
    const Bytes more = arithmetic(progressive_arithmetic, 3, scans);
    // One scan fewer is exactly the limit: that file must load, and the longer one must fail.
    scans.pop_back();
    const Bytes most = arithmetic(progressive_arithmetic, 3, scans);

    put(most);
    Image img;
    ASSERT_EQ(load(&img), 0);
    EXPECT_TRUE(as_pnm(img) == through("djpeg", most));
    EXPECT_EQ(refusal(more),
              "JPEG file refused: more than " + std::to_string(jpegstore_most_scans) + " scans\n");
}

TEST_F(Jpeg, AFileWhoseScansLeaveAComponentUncodedIsRefused)
{
    // libjpeg would make up the components that no scan codes. A complete Huffman-coded file has a bit for
    // each block of each component, so one that cannot is refused when it opens.
    folder.write("one-by-one", "0; 1; 2;");
    folder.write("chroma-first", "1; 0; 2;");
    folder.write("means-one-by-one", "1: 0-0, 0, 0; 0: 0-0, 0, 0; 2: 0-0, 0, 0; 0: 1-63, 0, 0; 1: 1-63, 0, 0;"
                                     "2: 1-63, 0, 0;");
    // Joins the header and first scan to the end of the file. The result is well formed and lacks
    // only the later scans.
    const auto first_scan = [&](const std::string& options, const Image& picture) {
        const std::vector<Bytes> pieces = scans_of(through("cjpeg " + options, as_pnm(picture)));
        return pieces.front() + pieces.back();
    };
    const Image noise = dice.noise(imgspec_colour, 97, 61);
    const std::string left = "JPEG file refused: its scans leave component ";
    struct Case {
        const char* what;
        Bytes file;
        std::string said;
    };
    // Noise makes the first scan of the Huffman-coded files long enough to pass the open, as
    // refusal() demands. The message names the lowest component left out: a file that begins with
    // component 1 is refused for component 0, and one that codes ids 1 and 3 for component 1.
    const Case cases[] = {
        {"Huffman, sequential", first_scan("-sample 4x4,1x1,1x1 -scans one-by-one", noise),
         left + "1 uncoded\n"},
        {"Huffman, progressive", first_scan("-scans means-one-by-one", noise), left + "0 uncoded\n"},
        {"arithmetic, sequential", first_scan("-arithmetic -sample 2x1,1x1,1x1 -scans one-by-one", noise),
         left + "1 uncoded\n"},
        {"arithmetic, progressive", arithmetic(progressive_arithmetic, 3, {{{1, 3}, 0, 0, 0, 0}}),
         left + "1 uncoded\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal(c.file), c.said);
    }

    // Its one scan has more than a bit for each block of a colour difference, which covers 32 x 32 pixels,
    // but not for the brightness too.
    const Bytes chroma =
        first_scan("-optimize -sample 4x4,1x1,1x1 -scans chroma-first", blank(imgspec_colour, 1024, 1024));
    // A colour difference has 32 x 32 blocks here, and a bit for each makes 1024 bits, or 128
    // bytes. The brightness has 128 x 128 blocks and would need 2048 bytes more.
    ASSERT_GT(chroma.size(), 1024 * 1024 / 32 / 32 / 8);
    put(chroma);
    Scoped<jpegstore> store;
    // The capture starts before the open, because that is where this file is refused.
    testing::internal::CaptureStderr();
    EXPECT_EQ(jpegstore_open(&store, path.c_str(), jpegstore_reading), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "JPEG file of " + std::to_string(chroma.size()) +
                  " bytes refused: too short for the 1024 x 1024 picture that it claims\n");
}

TEST_F(Jpeg, FourComponentsAreRefused)
{
    // A frame of 1 x 1 pixel with four components, hence its length of 8 + 3 * 4 = 20. There are
    // no tables and no coded data, so the number of components has to be refused before either is
    // missed.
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
    // save() expects the open to succeed even here, so the failure has to come from the write.
    EXPECT_EQ(save(blank(imgspec_grey, 4, 2), jpegstore_reading), -1);
    EXPECT_EQ(contents(), before);
    Image img;
    ASSERT_EQ(load(&img), 0);
    EXPECT_EQ(as_pnm(img), through("djpeg", before));
}

TEST_F(Jpeg, OpensOneRegularFileAtATime)
{
    Scoped<jpegstore> store;
    // A missing file, a mode that is neither reading nor writing, and a device are each refused,
    // and the check after them shows that no file was created on the way.
    EXPECT_EQ(jpegstore_open(&store, path.c_str(), jpegstore_reading), -1);
    EXPECT_EQ(jpegstore_open(&store, path.c_str(), 2), -1);
    EXPECT_EQ(jpegstore_open(&store, "/dev/null", jpegstore_writing), -1);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));

    ASSERT_EQ(save(blank(imgspec_grey, 4, 2)), 0);
    ASSERT_EQ(jpegstore_open(&store, path.c_str(), jpegstore_reading), 0);
    // An open store accepts its own path again, even with another mode, but no other path.
    EXPECT_EQ(jpegstore_open(&store, path.c_str(), jpegstore_writing), 0);
    EXPECT_EQ(jpegstore_open(&store, (path + "2").c_str(), jpegstore_writing), -1);
    Image img;
    EXPECT_EQ(image_read(&img, nullptr, &store, nullptr), 0);
    // A read that worked before fails once the name is gone, so an open store still depends on the
    // file being at its path.
    std::filesystem::remove(path);
    EXPECT_EQ(image_read(&img, nullptr, &store, nullptr), -1);
    jpegstore_close(&store);
    // The close resets only `open` among these fields. The pixel type and the size of the picture
    // remain.
    EXPECT_EQ(std::tuple(store.open, store.spec, store.width, store.height), std::tuple(0, 1, 4, 2));
}

} // namespace
} // namespace vek::test
