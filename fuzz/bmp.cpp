// BMP files, through the BMP store.
//
// The input is the file. Opening and loading it may fail, but must leave the file as it was, and may take
// heap only in proportion to it: the pixels of an uncompressed file are in the file, so a header that claims
// more than the file holds must be refused before memory is spent on it. A picture that loads must save to
// a file that loads again to the same pixels.
#include <vek/imglib/stores/bmpstore.h>

#include "support/fuzz.h"

#include <algorithm>

namespace {

using namespace vek;

// The picture's bytes, a line table and the headers, with room for the streams' buffers.
constexpr int64_t heap_for(size_t file_size)
{
    return 64 * 1024 + 4 * static_cast<int64_t>(file_size);
}

// 0 with the picture, or -1.
int load(const std::filesystem::path& path, image* img)
{
    Scoped<bmpstore> store;
    VEK_FUZZ_CHECK(store.built);
    return bmpstore_open(&store, path.c_str()) == 0 ? image_read(img, nullptr, &store, nullptr) : -1;
}

bool same_pixels(const image* a, const image* b)
{
    const imgdscr* x = image_dscr(a);
    const imgdscr* y = image_dscr(b);
    if (x->spec != y->spec || x->width != y->width || x->height != y->height)
        return false;
    const size_t line = size_t{x->width} * static_cast<size_t>(imgspec_pixsize(x->spec));
    for (uint32_t row = 0; row < x->height; ++row)
        if (!std::equal(x->lines[row], x->lines[row] + line, y->lines[row]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path path = fuzz::scratch_path("given.bmp");
    static const std::filesystem::path copy = fuzz::scratch_path("saved.bmp");
    if (size == 0)
        return 0; // an empty file is a new one, which the store deletes again
    const std::span<const uint8_t> given(data, size);
    fuzz::write_file(path, given);

    Image img;
    int loaded = 0;
    {
        const fuzz::HeapWatch heap;
        loaded = load(path, &img);
        VEK_FUZZ_CHECK(heap.peak() <= heap_for(size));
    }
    VEK_FUZZ_CHECK(fuzz::same_bytes(fuzz::file_bytes(path), given));
    if (loaded < 0 || imgdscr_empty(image_dscr(&img)))
        return 0;

    std::filesystem::remove(copy);
    {
        Scoped<bmpstore> store;
        VEK_FUZZ_CHECK(bmpstore_open(&store, copy.c_str()) == 0);
        VEK_FUZZ_CHECK(image_write(&img, nullptr, &store, nullptr) == 0);
    }
    Image again;
    VEK_FUZZ_CHECK(load(copy, &again) == 0);
    VEK_FUZZ_CHECK(same_pixels(&again, &img));
    return 0;
}
