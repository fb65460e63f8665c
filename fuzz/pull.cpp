// The pull of every data type from a message, and the push of what was pulled.
//
// The first byte picks the type from the type table, so multi-data, tables, string arrays and images are
// all reached, and through multi-data every type again by name; the rest is the message. A value that pulls
// must push back to the bytes that it took, but for two rewrites that the value types make, and only in the
// types that can hold what they rewrite: a lone truth value, or one in a record, travels as one byte, 1 for
// anything but 0; and an image without pixels (no width or no height) becomes the empty image, all zeros,
// wherever it is copied. What it pushes must then pull and push unchanged. And pulling may take heap only in
// proportion to the message: otherwise a peer could make a process spend memory that its message does not
// back.
#include <vek/data/dtype.h>

#include "support/fuzz.h"

#include <algorithm>

namespace {

using namespace vek;

// The bound that the library keeps for every message: a little, and then 32 bytes for each byte.
constexpr int64_t heap_for(size_t message_size)
{
    return 1024 + 32 * static_cast<int64_t>(message_size);
}

// A pull and a push of a value of the type; -1 if the pull fails, else the bytes that were taken.
int64_t pull_and_push(const dtype_ops& type, std::span<const uint8_t> message, fuzz::Bytes* pushed)
{
    std::vector<std::max_align_t> value(type.sizeof_() / sizeof(std::max_align_t) + 1);
    type.init(value.data());
    fuzz::BytePort incoming(message);
    int pulled = 0;
    {
        const fuzz::HeapWatch heap;
        pulled = type.pullv(value.data(), 1, &incoming);
        VEK_FUZZ_CHECK(heap.peak() <= heap_for(message.size()));
    }
    if (pulled >= 0) {
        fuzz::BytePort outgoing;
        VEK_FUZZ_CHECK(type.pushv(value.data(), 1, &outgoing) >= 0);
        *pushed = outgoing.pushed();
    }
    type.term(value.data());
    return pulled < 0 ? -1 : static_cast<int64_t>(incoming.consumed());
}

// The wire form of an image without pixels: kind, width and height, one of the two sizes 0.
constexpr size_t image_header = 10;

bool empty_image_at(std::span<const uint8_t> bytes, size_t at)
{
    if (at + image_header > bytes.size())
        return false;
    const auto word = [&](size_t from) {
        return bytes[from] | bytes[from + 1] | bytes[from + 2] | bytes[from + 3];
    };
    return word(at + 2) == 0 || word(at + 6) == 0;
}

// Whether an empty image's header in `taken` became all zeros in `pushed`, over the byte at `i`.
bool emptied_image_over(const fuzz::Bytes& pushed, std::span<const uint8_t> taken, size_t i)
{
    for (size_t at = i >= image_header - 1 ? i - (image_header - 1) : 0; at <= i; ++at)
        if (empty_image_at(taken, at) && at + image_header <= pushed.size() &&
            std::all_of(pushed.begin() + at, pushed.begin() + at + image_header,
                        [](uint8_t b) { return b == 0; }))
            return true;
    return false;
}

// Which of the two rewrites a value of the type may make: tables and multi-data hold truth values and images.
struct Rewrites {
    bool truth;
    bool images;
};

Rewrites rewrites_of(const dtype* type)
{
    const bool holds_any = type == &dtypeMrcrd || type == &dtypeMdata;
    return {holds_any || type == &dtypeBool, holds_any || type == &dtypeImage};
}

// Whether `pushed` is `taken`, but for the rewrites that the type may make.
bool same_but_rewrites(const fuzz::Bytes& pushed, std::span<const uint8_t> taken, Rewrites may)
{
    if (pushed.size() != taken.size())
        return fuzz::same_bytes(pushed, taken);
    for (size_t i = 0; i < taken.size(); ++i)
        if (pushed[i] != taken[i] && !(may.truth && pushed[i] == 1 && taken[i] != 0) &&
            !(may.images && emptied_image_over(pushed, taken, i)))
            return fuzz::same_bytes(pushed, taken);
    return true;
}

size_t type_count()
{
    size_t count = 0;
    while (dtype_tbl[count].type)
        ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_data_types();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const size_t types = type_count();
    fuzz::Input input(data, size);
    const dtype* chosen = dtype_tbl[input.byte() % types].type;
    const dtype_ops& type = ops(chosen);
    const std::span<const uint8_t> message = input.rest();

    fuzz::Bytes pushed;
    const int64_t taken = pull_and_push(type, message, &pushed);
    if (taken < 0)
        return 0;
    VEK_FUZZ_CHECK(same_but_rewrites(pushed, message.first(static_cast<size_t>(taken)), rewrites_of(chosen)));
    fuzz::Bytes again;
    VEK_FUZZ_CHECK(pull_and_push(type, pushed, &again) == static_cast<int64_t>(pushed.size()));
    VEK_FUZZ_CHECK(fuzz::same_bytes(again, pushed));
    return 0;
}
