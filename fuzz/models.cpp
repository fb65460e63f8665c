// Saved region sets and alignment models: the tables they are stored as, read back from their bytes.
//
// The first byte picks what the rest is: a region set's two tables (segments, then features), or the one
// table of a correlation model or of a dummy model. The tables are pulled and then loaded. Loading may
// refuse them, and may take heap only in proportion to the bytes. What loads must save again, and what that
// save holds must load and save to the same bytes: a stored set or model is read back as it was written.
#include <vek/data/dtype.h>
#include <vek/data/mrcrd.h>
#include <vek/imglib/align/model.h>
#include <vek/imglib/products.h>
#include <vek/imglib/regions/records.h>

#include "support/fuzz.h"

namespace {

using namespace vek;

// A label image and a line table for it, the runs of its regions and their features.
constexpr int64_t heap_for(size_t bytes)
{
    return 64 * 1024 + 64 * static_cast<int64_t>(bytes);
}

// The tables' bytes, to be read in the order given.
fuzz::Bytes wire_of(const auto*... tables)
{
    fuzz::BytePort port;
    VEK_FUZZ_CHECK(push_values(&port, static_cast<const mrcrd*>(tables)...) >= 0);
    return port.pushed();
}

struct RegionSet : imgregset {
    RegionSet() { VEK_FUZZ_CHECK(imgregset_init(this) == 0); }
    ~RegionSet() { imgregset_term(this); }
    RegionSet(const RegionSet&) = delete;
    RegionSet& operator=(const RegionSet&) = delete;
};

// The tables of a set that was loaded from `segments` and `rows`, or empty if it could not be.
fuzz::Bytes region_set_round(const mrcrd* segments, const mrcrd* rows, size_t bytes)
{
    RegionSet set;
    int loaded = 0;
    {
        const fuzz::HeapWatch heap;
        loaded = imgregset_load(&set, segments, rows);
        VEK_FUZZ_CHECK(heap.peak() <= heap_for(bytes));
    }
    if (loaded < 0)
        return {};
    Mrcrd saved_segments, saved_rows;
    VEK_FUZZ_CHECK(imgregset_class_rcrd_redef(nullptr, &saved_segments, &saved_rows) == 0);
    VEK_FUZZ_CHECK(imgregset_save(&set, &saved_segments, &saved_rows) == 0);
    return wire_of(&saved_segments, &saved_rows);
}

void check_region_set(std::span<const uint8_t> bytes)
{
    fuzz::BytePort port(bytes);
    Mrcrd segments, rows;
    if (mrcrd_pull(&segments, &port) < 0 || mrcrd_pull(&rows, &port) < 0)
        return;
    const fuzz::Bytes saved = region_set_round(&segments, &rows, bytes.size());
    if (saved.empty())
        return;
    fuzz::BytePort again(saved);
    Mrcrd saved_segments, saved_rows;
    VEK_FUZZ_CHECK(mrcrd_pull(&saved_segments, &again) >= 0 && mrcrd_pull(&saved_rows, &again) >= 0);
    VEK_FUZZ_CHECK(fuzz::same_bytes(region_set_round(&saved_segments, &saved_rows, saved.size()), saved));
}

template <class Model, auto init, auto term>
struct Held : Model {
    Held() { VEK_FUZZ_CHECK(init(this) == 0); }
    ~Held() { term(this); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};

// The table of a model that was loaded from `table`, or empty if it could not be.
template <class Model>
fuzz::Bytes model_round(const mrcrd* table, size_t bytes)
{
    Model model;
    int loaded = 0;
    {
        const fuzz::HeapWatch heap;
        loaded = ops(&model).load(&model, table);
        VEK_FUZZ_CHECK(heap.peak() <= heap_for(bytes));
    }
    if (loaded < 0)
        return {};
    Mrcrd saved;
    VEK_FUZZ_CHECK(ops(&model).rcrd_redef(&model, &saved) == 0);
    VEK_FUZZ_CHECK(mrcrd_resize(&saved, 1) == 0);
    VEK_FUZZ_CHECK(ops(&model).save(&model, &saved) == 0);
    return wire_of(&saved);
}

template <class Model>
void check_model(std::span<const uint8_t> bytes)
{
    fuzz::BytePort port(bytes);
    Mrcrd table;
    if (mrcrd_pull(&table, &port) < 0)
        return;
    const fuzz::Bytes saved = model_round<Model>(&table, bytes.size());
    if (saved.empty())
        return;
    fuzz::BytePort again(saved);
    Mrcrd saved_table;
    VEK_FUZZ_CHECK(mrcrd_pull(&saved_table, &again) >= 0);
    VEK_FUZZ_CHECK(fuzz::same_bytes(model_round<Model>(&saved_table, saved.size()), saved));
}

using CorrModel = Held<corr_align_mdl, corr_align_mdl_init, corr_align_mdl_term>;
using DummyModel = Held<dummy_align_mdl, dummy_align_mdl_init, dummy_align_mdl_term>;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_data_types();
    static prodtbl products;
    VEK_FUZZ_CHECK(construct(&class_prodtbl, &products, imglib_products));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input input(data, size);
    const uint8_t kind = input.byte();
    const std::span<const uint8_t> bytes = input.rest();
    switch (kind % 3) {
    case 0: check_region_set(bytes); break;
    case 1: check_model<CorrModel>(bytes); break;
    default: check_model<DummyModel>(bytes); break;
    }
    return 0;
}
