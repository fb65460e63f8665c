// JPEG files, through the JPEG store.
//
// The input is the file. Opening and loading it may fail, but must leave the file as it was; the runner's
// limits on memory catch a header that makes the store spend more than the file can back. A picture that
// loads must save to a file that loads again with the same kind and size (the coding loses detail).
#include <vek/imglib/stores/jpegstore.h>

#include "support/fuzz.h"

namespace {

using namespace vek;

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
    const int loaded = load(path, &img);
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
