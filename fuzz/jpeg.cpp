// JPEG files, through the JPEG store.
//
// The input is the file. Opening and loading it may fail, but must leave the file as it was. A load may take
// what the picture that the header claims needs, and no more; and a Huffman-coded file must back its picture
// with at least a bit for each block of its smallest component, or be refused when it opens. An
// arithmetic-coded file of a hundred bytes can rightly claim a picture of gigabytes, so a picture that needs
// more than `most_memory` is only opened: that keeps every valid file within the runner's limits. A picture
// that loads must save to a file that loads again with the same kind and size (the coding loses detail).
#include <vek/imglib/stores/jpegstore.h>

#include "support/fuzz.h"

#include <csetjmp>
#include <cstdio>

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
    uint64_t fewest_blocks = 0; ///< of any component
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
    Coding coding{!codec.arith_code, UINT64_MAX};
    for (int i = 0; i < codec.num_components; ++i)
        coding.fewest_blocks = std::min(coding.fewest_blocks, uint64_t{codec.comp_info[i].width_in_blocks} *
                                                                  codec.comp_info[i].height_in_blocks);
    jpeg_destroy_decompress(&codec);
    std::fclose(file);
    return coding;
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
            VEK_FUZZ_CHECK(!coding.huffman || coding.fewest_blocks <= 8 * uint64_t{size});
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
