// The list model through a handle, with numbers as texts.
#include <vek/data/text.h>
#include <vek/interfaces/tools/listbrowserclient.h>
#include <vek/objects/number.h>

namespace vek {

namespace {

using Model = ListBrowserClient;

// With base 0 the prefix decides, as in C: "10" is ten, "0x10" sixteen and "010" eight.
constexpr int by_prefix = 0;
constexpr int decimal = 10;

// The handle must hold a model from a successful init that term has not yet destroyed, since the
// pointer is followed as it stands.
Model& model(void** handle)
{
    return *static_cast<Model*>(*handle);
}

uint32_t number(const str* text)
{
    return parse_uint32(str_text(text), by_prefix);
}

// Empty text is caught before parsing and becomes `back`, which no element has as its ref, so the
// model puts the new element at the end. The text "0" is an ordinary ref and not the end.
uint32_t position(const str* before)
{
    return str_empty(before) ? Model::back : number(before);
}

int insert(void** handle, const str* id, const str* before, str* ref, bool reset)
{
    const uint32_t given = model(handle).Insert(number(id), position(before), reset);
    // `back` in place of a ref means that the model could not add the element, so it is never
    // written out as a number.
    if (given == Model::back || uint32_to_str(ref, given, decimal) < 0)
        return -1;
    // A new ref 7 leaves "7" and gives 1. A new ref 0 leaves "0" and gives 0, which is no failure;
    // only -1 is.
    return given != 0;
}

// Takes const and other members alike, so PopSelection fits as well as the getters. `value` starts
// at 0 for the case where the member finds nothing; the text is then "0", and only the result
// tells that from an element whose id is 0.
int get_number(void** handle, auto member, str* text)
{
    uint32_t value = 0;
    const bool found = (model(handle).*member)(value);
    uint32_to_str(text, value, decimal);
    return found;
}

// Sizes the array by the selection, then walks it with `first` for index 0 and `next` after that.
// With three selected, indexes 0 to 2 are filled and the fourth call gives false, which ends the
// loop. An empty selection gives an empty array and 0.
int get_selection(void** handle, auto first, auto next, mstr* numbers)
{
    if (mstr_resize(numbers, model(handle).NumSelected()) < 0)
        return -1;
    Str text;
    uint32_t value = 0;
    for (uint32_t index = 0; (model(handle).*(index == 0 ? first : next))(value); ++index)
        if (uint32_to_str(&text, value, decimal) < 0 || mstr_set(numbers, index, &text) < 0)
            return -1;
    return 0;
}

// The model lists refs as one text with commas, so it goes through a Str that str_to_mstr can turn
// into an array.
int get_refs(void** handle, auto member, mstr* refs)
{
    std::string listed;
    Str text;
    if ((model(handle).*member)(listed) < 0 || str_assign_view(&text, listed) < 0)
        return -1;
    return str_to_mstr(&text, refs);
}

// Being last is tested first, since the last selected element is selected too. With 3, 7 and 12
// selected in that order, 12 gives 5, 3 gives 1 and an unselected 9 gives 0. The result of
// GetLastSelectedRef matters: without it ref 0 would match the initial `last` when nothing is
// selected.
int16_t state_of(const Model& self, uint32_t ref)
{
    uint32_t last = 0;
    if (self.GetLastSelectedRef(last) && last == ref)
        return item_selected_last;
    return self.IsSelected(ref) ? item_selected : item_unselected;
}

} // namespace

int listbrowserclient_init(void** handle)
{
    *handle = new (std::nothrow) Model;
    // After a failure the handle holds null, which term can take, because deleting null does
    // nothing.
    return *handle ? 0 : -1;
}

void listbrowserclient_term(void** handle)
{
    delete static_cast<Model*>(*handle);
}

int listbrowserclient_Insert(void** handle, const str* id, const str* before, str* ref)
{
    return insert(handle, id, before, ref, true);
}

// Keeps the change texts, so a caller can insert several elements and then read all their refs
// from one added text.
int listbrowserclient_InsertExtend(void** handle, const str* id, const str* before, str* ref)
{
    return insert(handle, id, before, ref, false);
}

int listbrowserclient_InsertAt(void** handle, const str* id, const str* before, const str* ref)
{
    return model(handle).InsertAt(number(id), position(before), number(ref), true);
}

int listbrowserclient_InsertAtExtend(void** handle, const str* id, const str* before, const str* ref)
{
    return model(handle).InsertAt(number(id), position(before), number(ref), false);
}

int listbrowserclient_Delete(void** handle, const str* id)
{
    return model(handle).Delete(number(id), true);
}

int listbrowserclient_DeleteExtend(void** handle, const str* id)
{
    return model(handle).Delete(number(id), false);
}

int listbrowserclient_DeleteSelected(void** handle)
{
    return model(handle).DeleteSelected();
}

int listbrowserclient_SelectId(void** handle, const str* id, int select)
{
    // Any nonzero `select` becomes true, so 2 selects just as 1 does.
    return model(handle).SelectId(number(id), select);
}

int listbrowserclient_SelectAll(void** handle, int select)
{
    return model(handle).SelectAll(select);
}

int listbrowserclient_ToggleSelection(void** handle, const str* ref)
{
    return model(handle).ToggleSelection(number(ref), true);
}

// Written out by hand: it has no output, and the member is overloaded, so the macro's
// `&Model::name` could not be deduced.
int listbrowserclient_IsSelected(void** handle)
{
    return model(handle).IsSelected();
}

/// Defines the function for the member of that name.
#define VEK_THROUGH_HANDLE(name, Output, get)                                                                \
    int listbrowserclient_##name(void** handle, Output* output)                                              \
    {                                                                                                        \
        return get(handle, &Model::name, output);                                                            \
    }                                                                                                        \
    static_assert(true)

// The output type goes with the helper: str with get_number for a single value, mstr with get_refs
// for a list.
VEK_THROUGH_HANDLE(PopSelection, str, get_number);
VEK_THROUGH_HANDLE(GetFirst, str, get_number);
VEK_THROUGH_HANDLE(GetNext, str, get_number);
VEK_THROUGH_HANDLE(GetFirstRef, str, get_number);
VEK_THROUGH_HANDLE(GetNextRef, str, get_number);
VEK_THROUGH_HANDLE(GetFirstSelected, str, get_number);
VEK_THROUGH_HANDLE(GetNextSelected, str, get_number);
VEK_THROUGH_HANDLE(GetFirstSelectedRef, str, get_number);
VEK_THROUGH_HANDLE(GetNextSelectedRef, str, get_number);
VEK_THROUGH_HANDLE(GetLastSelected, str, get_number);
VEK_THROUGH_HANDLE(GetLastSelectedRef, str, get_number);
VEK_THROUGH_HANDLE(GetAddedString, mstr, get_refs);
VEK_THROUGH_HANDLE(GetRemovedString, mstr, get_refs);
VEK_THROUGH_HANDLE(GetStateDiffString, mstr, get_refs);
VEK_THROUGH_HANDLE(GetElementsString, mstr, get_refs);

int listbrowserclient_GetSelected(void** handle, mstr* ids)
{
    // Both members must belong to the walk over the selection, since the array is sized by the
    // number selected.
    return get_selection(handle, &Model::GetFirstSelected, &Model::GetNextSelected, ids);
}

int listbrowserclient_GetSelectedRef(void** handle, mstr* refs)
{
    return get_selection(handle, &Model::GetFirstSelectedRef, &Model::GetNextSelectedRef, refs);
}

int listbrowserclient_BuildStateCont(void** handle, const mstr* refs, mrcrd* states)
{
    if (mrcrd_resize(states, refs->size()) < 0)
        return -1;
    // Record and ref share an index, and a ref that is repeated gets a record each time.
    for (uint32_t index = 0; index < refs->size(); ++index) {
        const str* name = &(*refs)[index];
        const int16_t state = state_of(model(handle), number(name));
        // The name is the caller's text, not the parsed number: "0x10" stays as it is, though the
        // state is that of ref 16.
        mrcrd_set(states, index, &class_dbString, "ItemName", name);
        mrcrd_set(states, index, &class_dbInt16, "ItemState", &state);
    }
    return 0;
}

} // namespace vek
