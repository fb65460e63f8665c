// JPEG files, through the JPEG store.
//
// The input is the file. Opening and loading it may fail, but must leave the file as it was. A load may take
// what the picture that the header claims needs, and no more; and a Huffman-coded file must back its picture
// with at least a bit for each block of each component, or be refused when it opens. An arithmetic-coded file
// of a hundred bytes can rightly claim a picture of gigabytes, so a picture that needs more than
// `most_memory` is only opened: that keeps every valid file within the runner's limits. A file that loads
// must have, as the harness reads its markers itself, at most jpegstore_most_scans scans, which code every
// component, never code again what an earlier scan coded, and refine each coefficient a bit at a time. A
// picture that loads must save to a file that loads again with the same kind and size (the coding loses
// detail).
#include <vek/imglib/stores/jpegstore.h>

#include "support/fuzz.h"

#include <array>
#include <csetjmp>
#include <cstdio>
#include <optional>

#include <jpeglib.h>

namespace {

using namespace vek;

constexpr int64_t most_memory = int64_t{256} << 20;

/// What a load may rightly take for a picture: its pixels and line table; for a file of several scans
/// libjpeg's coefficients, two bytes for each sample of each component, whose blocks it counts in whole units
/// of up to 32 x 32 pixels; a few dozen lines of each component to work on; tables and buffers.
int64_t need(const imgstore& picture)
{
    const int64_t spec = picture.spec;
    const int64_t width = picture.width;
    const int64_t height = picture.height;
    const int64_t coefficients = 2 * spec * (width + 32) * (height + 32);
    const int64_t working_lines = 72 * spec * (width + 32);
    return width * height * spec + 8 * height + coefficients + working_lines + (int64_t{2} << 20);
}

struct Quiet : jpeg_error_mgr {
    std::jmp_buf resume;
};

[[noreturn]] void give_up(j_common_ptr codec)
{
    std::longjmp(static_cast<Quiet*>(codec->err)->resume, 1);
}

void say_nothing(j_common_ptr, int) {}

struct Coding {
    bool huffman = false;
    uint64_t blocks = 0; ///< of all components
};

/// How libjpeg reads the header of a file that the store has opened.
Coding coding_of(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    VEK_FUZZ_CHECK(file);
    Quiet quiet;
    jpeg_decompress_struct codec{};
    codec.err = jpeg_std_error(&quiet);
    quiet.error_exit = give_up;
    quiet.emit_message = say_nothing;
    jpeg_create_decompress(&codec);
    if (setjmp(quiet.resume) != 0)
        fuzz::check_failed("libjpeg reads the header of a file that opened", __FILE__, __LINE__);
    jpeg_stdio_src(&codec, file);
    jpeg_read_header(&codec, TRUE);
    Coding coding{!codec.arith_code, 0};
    for (int i = 0; i < codec.num_components; ++i)
        coding.blocks += uint64_t{codec.comp_info[i].width_in_blocks} * codec.comp_info[i].height_in_blocks;
    jpeg_destroy_decompress(&codec);
    std::fclose(file);
    return coding;
}

struct Scan {
    std::vector<int> components; ///< indexes in the frame
    int first, last, high, low;
};

/// The frame and the scans up to the end of the file, read from the markers as libjpeg reads them: between
/// segments it skips to the next marker, and a scan's data runs to the first marker that is not a restart.
/// Nothing where the reading is not plain: no end, a marker cut short, or component ids that are not unique
/// (libjpeg makes up ids for those).
struct Layout {
    bool progressive = false;
    int components = 0;
    std::vector<Scan> scans;
};

std::optional<Layout> layout_of(std::span<const uint8_t> file)
{
    if (file.size() < 2 || file[0] != 0xff || file[1] != 0xd8)
        return std::nullopt;
    Layout layout;
    std::vector<int> ids;
    size_t at = 2;
    for (;;) {
        while (at < file.size() && file[at] != 0xff)
            ++at;
        while (at < file.size() && file[at] == 0xff)
            ++at;
        if (at >= file.size())
            return std::nullopt;
        const uint8_t marker = file[at++];
        if (marker == 0xd9)
            return layout;
        if (marker == 0 || marker == 0x01 || (marker & 0xf8) == 0xd0)
            continue;
        if (marker == 0xd8 || at + 2 > file.size())
            return std::nullopt;
        const size_t length = size_t{file[at]} << 8 | file[at + 1];
        if (length < 2 || at + length > file.size())
            return std::nullopt;
        const std::span<const uint8_t> body = file.subspan(at + 2, length - 2);
        at += length;
        if (marker == 0xc0 || marker == 0xc1 || marker == 0xc2 || marker == 0xc9 || marker == 0xca) {
            if (body.size() < 6 || !ids.empty())
                return std::nullopt;
            layout.progressive = marker == 0xc2 || marker == 0xca;
            for (size_t i = 0; i < body[5] && 6 + 3 * i < body.size(); ++i) {
                if (std::find(ids.begin(), ids.end(), body[6 + 3 * i]) != ids.end())
                    return std::nullopt;
                ids.push_back(body[6 + 3 * i]);
            }
            layout.components = static_cast<int>(ids.size());
        } else if (marker == 0xda) {
            if (body.empty() || body.size() != 4 + size_t{2} * body[0])
                return std::nullopt;
            Scan scan{{}, body[body.size() - 3], body[body.size() - 2], body.back() >> 4, body.back() & 15};
            for (size_t i = 0; i < body[0]; ++i) {
                const auto found = std::find(ids.begin(), ids.end(), body[1 + 2 * i]);
                const int index = static_cast<int>(found - ids.begin());
                if (found == ids.end() ||
                    std::find(scan.components.begin(), scan.components.end(), index) != scan.components.end())
                    return std::nullopt;
                scan.components.push_back(index);
            }
            layout.scans.push_back(std::move(scan));
            while (at + 1 < file.size() &&
                   (file[at] != 0xff || file[at + 1] == 0 || (file[at + 1] & 0xf8) == 0xd0))
                ++at;
        }
    }
}

/// What a file that loads must keep to: each component coded, each bit of a coefficient once and in turn, and
/// no more scans than the store takes.
void check_scans(const Layout& layout)
{
    VEK_FUZZ_CHECK(layout.scans.size() <= size_t{jpegstore_most_scans});
    // The bits of each coefficient that are still to come, or -1 before its first scan.
    std::vector<std::array<int, 64>> missing(layout.components);
    for (std::array<int, 64>& bits : missing)
        bits.fill(-1);
    for (const Scan& scan : layout.scans) {
        const int first = layout.progressive ? scan.first : 0;
        const int last = layout.progressive ? scan.last : 63;
        VEK_FUZZ_CHECK(first <= last && last < 64);
        for (const int component : scan.components)
            for (int coefficient = first; coefficient <= last; ++coefficient) {
                int& bits = missing[component][coefficient];
                VEK_FUZZ_CHECK(scan.high == 0 ? bits < 0 : bits == scan.high && scan.low == scan.high - 1);
                bits = scan.low;
            }
    }
    for (const std::array<int, 64>& bits : missing)
        VEK_FUZZ_CHECK(bits[0] >= 0);
}

// 0 with the picture, or -1.
int load(const std::filesystem::path& path, image* img)
{
    Scoped<jpegstore> store;
    VEK_FUZZ_CHECK(store.built);
    return jpegstore_open(&store, path.c_str(), jpegstore_reading) == 0
               ? image_read(img, nullptr, &store, nullptr)
               : -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path path = fuzz::scratch_path("given.jpg");
    static const std::filesystem::path copy = fuzz::scratch_path("saved.jpg");
    const std::span<const uint8_t> given(data, size);
    fuzz::write_file(path, given);

    Image img;
    int loaded = -1;
    {
        Scoped<jpegstore> store;
        VEK_FUZZ_CHECK(store.built);
        if (jpegstore_open(&store, path.c_str(), jpegstore_reading) == 0) {
            const Coding coding = coding_of(path);
            VEK_FUZZ_CHECK(!coding.huffman || coding.blocks <= 8 * uint64_t{size});
            const int64_t allowed = need(store);
            if (allowed <= most_memory) {
                const fuzz::HeapWatch heap;
                loaded = image_read(&img, nullptr, &store, nullptr);
                VEK_FUZZ_CHECK(heap.peak() <= allowed);
            }
        }
    }
    VEK_FUZZ_CHECK(fuzz::same_bytes(fuzz::file_bytes(path), given));
    if (loaded < 0 || imgdscr_empty(image_dscr(&img)))
        return 0;
    if (const std::optional<Layout> layout = layout_of(given))
        check_scans(*layout);

    {
        Scoped<jpegstore> store;
        VEK_FUZZ_CHECK(jpegstore_open(&store, copy.c_str(), jpegstore_writing) == 0);
        VEK_FUZZ_CHECK(image_write(&img, nullptr, &store, nullptr) == 0);
    }
    Image again;
    VEK_FUZZ_CHECK(load(copy, &again) == 0);
    const imgdscr* first = image_dscr(&img);
    const imgdscr* second = image_dscr(&again);
    VEK_FUZZ_CHECK(second->spec == first->spec && second->width == first->width &&
                   second->height == first->height);
    return 0;
}
