#include <vek/data/rcrddef.h>
#include <vek/interfaces/tools/listbrowserclient.h>

#include "calls.h"
#include <support/heap.h>

#include <gtest/gtest.h>

#include <random>

namespace vek::test {

VEK_RECORD(NamedState, {"ItemName", "string"}, {"ItemState", "int16"});
VEK_RECORD(BareState, {"ItemState", "int16"});

namespace {

using Numbers = std::vector<uint32_t>;
using Model = ListBrowserClient;

std::string listed(const Numbers& numbers)
{
    std::string text;
    for (const uint32_t number : numbers)
        text += ',' + std::to_string(number);
    return text.erase(0, 1);
}

/// The same model with nothing but scans.
struct Naive {
    size_t place(uint32_t ref) const { return std::ranges::find(refs, ref) - refs.begin(); }
    bool has(uint32_t ref) const { return place(ref) < refs.size(); }
    bool selected(uint32_t ref) const { return std::ranges::count(selection, ref); }

    Numbers refs_of(uint32_t id) const
    {
        Numbers found;
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id)
                found.push_back(refs[i]);
        return found;
    }

    bool insert(uint32_t id, uint32_t before, uint32_t ref)
    {
        if (has(ref))
            return false;
        ids.insert(ids.begin() + place(before), id);
        refs.insert(refs.begin() + place(before), ref);
        added.push_back(ref);
        next = std::max(next, ref) + 1;
        return true;
    }

    void erase(const Numbers doomed)
    {
        for (const uint32_t ref : doomed) {
            if (has(ref))
                ids.erase(ids.begin() + place(ref));
            std::erase(refs, ref);
            std::erase(selection, ref);
            removed.push_back(ref);
        }
    }

    void select(const Numbers chosen, bool on)
    {
        for (const uint32_t ref : chosen) {
            if (selected(ref) == on)
                continue;
            std::erase(selection, ref);
            if (!selection.empty())
                changed.push_back(selection.back());
            changed.push_back(ref);
            if (on)
                selection.push_back(ref);
        }
    }

    Numbers ids, refs, selection, added, removed, changed;
    uint32_t next = 0;
};

Numbers walked(const Model& model, auto first, auto next)
{
    Numbers numbers;
    uint32_t number = 0;
    for (bool more = (model.*first)(number); more; more = (model.*next)(number))
        numbers.push_back(number);
    EXPECT_FALSE((model.*next)(number));
    return numbers;
}

std::string text_of(const Model& model, auto getter)
{
    std::string text = "stale";
    (model.*getter)(text);
    return text;
}

void expect_same(const Model& model, const Naive& naive)
{
    Numbers selected_ids;
    for (const uint32_t ref : naive.selection)
        selected_ids.push_back(naive.ids[naive.place(ref)]);
    EXPECT_EQ(walked(model, &Model::GetFirst, &Model::GetNext), naive.ids);
    EXPECT_EQ(walked(model, &Model::GetFirstRef, &Model::GetNextRef), naive.refs);
    EXPECT_EQ(walked(model, &Model::GetFirstSelected, &Model::GetNextSelected), selected_ids);
    EXPECT_EQ(walked(model, &Model::GetFirstSelectedRef, &Model::GetNextSelectedRef), naive.selection);
    EXPECT_EQ(text_of(model, &Model::GetElementsString), listed(naive.refs));
    EXPECT_EQ(text_of(model, &Model::GetAddedString), listed(naive.added));
    EXPECT_EQ(text_of(model, &Model::GetRemovedString), listed(naive.removed));
    EXPECT_EQ(text_of(model, &Model::GetStateDiffString), listed(naive.changed));
    EXPECT_EQ(model.NumSelected(), naive.selection.size());

    uint32_t id = 0;
    uint32_t ref = 0;
    EXPECT_EQ(model.GetLastSelected(id) && model.GetLastSelectedRef(ref), model.IsSelected());
    EXPECT_EQ(id, selected_ids.empty() ? 0 : selected_ids.back());
    EXPECT_EQ(ref, selected_ids.empty() ? 0 : naive.selection.back());
}

TEST(ListModel, MatchesANaiveOneChangeTextsIncluded)
{
    enum Move { Insert, InsertAt, Toggle, Delete, DeleteRef, SelectId, SelectAll, Pop, DeleteSelected };
    constexpr Move moves[] = {Insert,   Insert,    Insert, Insert,        Insert, Insert,
                              InsertAt, InsertAt,  Toggle, Toggle,        Delete, DeleteRef,
                              SelectId, SelectAll, Pop,    DeleteSelected};
    Model model;
    Naive naive;
    std::mt19937 random(1);

    for (int turn = 0; turn < 20'000 && !HasFailure(); ++turn) {
        SCOPED_TRACE(turn);
        const auto any_ref = [&] {
            const bool known = !naive.refs.empty() && random() % 3;
            return known ? naive.refs[random() % naive.refs.size()] : uint32_t(random() % (naive.next + 9));
        };
        const Move move = moves[random() % std::size(moves)];
        const uint32_t id = random() % 5;
        const uint32_t before = random() % 2 ? Model::back : any_ref();
        const uint32_t ref = any_ref();
        const bool on = random() % 2;
        const bool reset = random() % 3 == 0;
        if (reset || move >= SelectId)
            naive.added = naive.removed = naive.changed = {};

        switch (move) {
        case Insert:
            EXPECT_EQ(model.Insert(id, before, reset), naive.next);
            naive.insert(id, before, naive.next);
            break;
        case InsertAt:
            EXPECT_EQ(model.InsertAt(id, before, ref, reset), naive.insert(id, before, ref));
            break;
        case Toggle:
            EXPECT_EQ(model.ToggleSelection(ref, reset), naive.has(ref) ? 0 : -1);
            naive.has(ref) ? naive.select({ref}, !naive.selected(ref)) : naive.erase({ref});
            break;
        case Delete:
            EXPECT_EQ(model.Delete(id, reset), 0);
            naive.erase(naive.refs_of(id));
            break;
        case DeleteRef:
            EXPECT_EQ(model.DeleteRef(ref, reset), 0);
            naive.erase({ref});
            break;
        case SelectId:
            EXPECT_EQ(model.SelectId(id, on), 0);
            naive.select(naive.refs_of(id), on);
            break;
        case SelectAll:
            EXPECT_EQ(model.SelectAll(on), 0);
            naive.select(on ? naive.refs : naive.selection, on);
            break;
        case Pop:
            if (uint32_t popped = 0; model.PopSelection(popped)) {
                EXPECT_EQ(popped, naive.ids[naive.place(naive.selection.at(0))]);
                naive.select({naive.selection[0]}, false);
            } else {
                EXPECT_TRUE(naive.selection.empty());
            }
            break;
        case DeleteSelected:
            EXPECT_EQ(model.DeleteSelected(), 0);
            naive.erase(naive.selection);
            break;
        }
        expect_same(model, naive);
        EXPECT_EQ(model.IsValidRef(ref), naive.has(ref));
        EXPECT_EQ(model.IsSelected(ref), naive.selected(ref));
    }
}

TEST(ListModel, RefsStayUniqueWhenTheCountWraps)
{
    Model model;
    model.Insert(1, Model::back, false);
    model.InsertAt(1, Model::back, 1, false);
    EXPECT_FALSE(model.InsertAt(1, Model::back, Model::back, false));
    EXPECT_TRUE(model.InsertAt(1, Model::back, Model::back - 1, false));
    model.Insert(1, Model::front, false);
    EXPECT_EQ(text_of(model, &Model::GetElementsString), "2,0,1,4294967294");
}

TEST(ListModel, AnyChangeEndsBothWalks)
{
    const std::function<void(Model&)> changes[] = {[](Model& model) { model.Insert(9, 0, true); },
                                                   [](Model& model) { model.DeleteRef(1, true); },
                                                   [](Model& model) { model.ToggleSelection(1, true); }};
    for (const auto& change : changes) {
        Model model;
        for (const uint32_t id : {5, 6, 7})
            model.Insert(id, Model::back, true);
        model.SelectAll(true);
        uint32_t id = 0;
        EXPECT_TRUE(model.GetFirst(id) && model.GetFirstSelected(id));
        change(model);
        EXPECT_FALSE(model.GetNext(id) || model.GetNextSelected(id));
        EXPECT_EQ(id, 5U);
    }
}

TEST(ListModel, AnInsertWithoutMemoryChangesNothing)
{
    Model model;
    Naive naive;
    int refusals = 0;
    for (uint32_t id = 0; id < 40; ++id) {
        for (size_t allowed = 0;
             with_scarce_heap(allowed, [&] { return model.Insert(id, 0, false); }) == Model::back;
             ++allowed, ++refusals) {
            expect_same(model, naive);
            EXPECT_FALSE(model.IsValidRef(naive.next));
        }
        naive.insert(id, 0, naive.next);
    }
    expect_same(model, naive);
    EXPECT_GE(refusals, 40);
}

struct ListHandle : testing::Test {
    ListHandle() { listbrowserclient_init(&list); }
    ~ListHandle() override { listbrowserclient_term(&list); }

    /// Calls a function with these texts.
    int with(auto function, auto... texts)
    {
        return [&](const auto&... strings) { return function(&list, &strings...); }(Str(texts)...);
    }

    /// The result and the output of a function.
    template <class Output>
    std::string get(int (*function)(void**, Output*))
    {
        Owned<Output> output;
        const int result = function(&list, &output);
        return shown(result) + ' ' + shown(output);
    }

    std::string insert(auto function, const Str& id, const Str& before)
    {
        Str ref;
        const int result = function(&list, &id, &before, &ref);
        return shown(result) + ' ' + shown(ref);
    }

    void* list = nullptr;
};

TEST_F(ListHandle, ReadsNumbersByTheirPrefixAndResetsUnlessExtending)
{
    EXPECT_EQ(get(listbrowserclient_GetElementsString), "0 ");
    EXPECT_EQ(insert(listbrowserclient_Insert, "0x10", ""), "0 0");
    EXPECT_EQ(insert(listbrowserclient_Insert, "010", ""), "1 1");
    EXPECT_EQ(insert(listbrowserclient_InsertExtend, "7up", "x"), "1 2");
    EXPECT_EQ(with(listbrowserclient_InsertAtExtend, "", "1", "9"), 1);
    EXPECT_EQ(get(listbrowserclient_GetAddedString), "0 1,2,9");
    EXPECT_EQ(get(listbrowserclient_GetElementsString), "0 2,0,9,1");
    EXPECT_EQ(get(listbrowserclient_GetFirst), "1 7");
    EXPECT_EQ(get(listbrowserclient_GetNext), "1 16");
    EXPECT_EQ(get(listbrowserclient_GetNextRef), "1 9");
    EXPECT_EQ(get(listbrowserclient_GetNext), "1 8");
    EXPECT_EQ(get(listbrowserclient_GetNext), "0 0");

    EXPECT_EQ(with(listbrowserclient_InsertAt, "3", "", "9"), 0);
    EXPECT_EQ(get(listbrowserclient_GetAddedString), "0 ");
    with(listbrowserclient_Delete, "7");
    with(listbrowserclient_Delete, "8");
    with(listbrowserclient_DeleteExtend, "16");
    EXPECT_EQ(get(listbrowserclient_GetRemovedString), "0 1,0");
}

TEST_F(ListHandle, TellsTheSelectionAsArraysAndAsRecords)
{
    EXPECT_EQ(get(listbrowserclient_PopSelection), "0 0");
    for (const char* id : {"10", "11", "12"})
        insert(listbrowserclient_Insert, id, "");
    with(listbrowserclient_ToggleSelection, "2");
    const Str id = "10";
    listbrowserclient_SelectId(&list, &id, 2);
    EXPECT_EQ(get(listbrowserclient_GetStateDiffString), "0 2,0");
    EXPECT_EQ(get(listbrowserclient_GetSelected), "0 12,10");
    EXPECT_EQ(get(listbrowserclient_GetSelectedRef), "0 2,0");

    const Mstr refs = strings("0x2,1,x,77");
    for (const auto& [type, expected] : {std::pair{&record_NamedState, "{0x2,1}{1,0}{x,5}{77,0}"},
                                         std::pair{&record_BareState, "{1}{0}{5}{0}"}}) {
        Mrcrd states;
        type->shape(&states, 7);
        listbrowserclient_BuildStateCont(&list, &refs, &states);
        EXPECT_EQ(shown(states), expected);
    }

    EXPECT_EQ(get(listbrowserclient_PopSelection), "1 12");
    listbrowserclient_DeleteSelected(&list);
    EXPECT_FALSE(listbrowserclient_IsSelected(&list));
    listbrowserclient_SelectAll(&list, 1);
    EXPECT_EQ(get(listbrowserclient_GetSelected), "0 11,12");
}

} // namespace
} // namespace vek::test
