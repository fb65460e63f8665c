// The list model: filling, selecting and deleting grow linearly, element by element as well as all at once.
#include <vek/interfaces/tools/listbrowserclient.h>

#include <bench/bench.h>

namespace vek::bench {

namespace {

constexpr uint32_t elements = 100'000;

/// Each element goes in the middle of those so far, and is then found by its id: the worst for a search.
Measure one_by_one(uint32_t count)
{
    return [count](benchmark::State& state) {
        for (auto _ : state) {
            ListBrowserClient model;
            for (uint32_t id = 0; id < count; ++id)
                model.Insert(id, id / 2, false);
            for (uint32_t id = 0; id < count; ++id)
                model.SelectId(id, true);
            const uint32_t selected = model.NumSelected();
            for (uint32_t id = count; id-- > 0;)
                model.Delete(id, false);
            if (selected != count || model.IsSelected())
                state.SkipWithError("the model has lost count");
        }
    };
}

/// All elements share one id, the worst for an index.
Measure all_at_once(uint32_t count)
{
    return [count](benchmark::State& state) {
        for (auto _ : state) {
            ListBrowserClient model;
            for (uint32_t made = 0; made < count; ++made)
                model.Insert(0, ListBrowserClient::back, false);
            model.SelectAll(true);
            const uint32_t selected = model.NumSelected();
            model.DeleteSelected();
            if (selected != count || model.IsSelected())
                state.SkipWithError("the model has lost count");
        }
    };
}

// Quadratic work would give a ratio of 100. Linear work gives more than 10, since the larger list outgrows
// the cache.
const Row list_model("list_model", 30, one_by_one(elements), one_by_one(elements / 10));
const Row list_model_bulk("list_model_bulk", 30, all_at_once(elements), all_at_once(elements / 10));

} // namespace
} // namespace vek::bench
