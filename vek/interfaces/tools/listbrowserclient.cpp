#include <vek/interfaces/tools/listbrowserclient.h>
#include <vek/objects/number.h>

namespace vek {

constinit const uint32_t ListBrowserClient::front = 0;
constinit const uint32_t ListBrowserClient::back = UINT32_MAX;

namespace {

/// Adds all of the refs to a text, or throws with none added.
void note(std::string& text, std::initializer_list<uint32_t> refs)
{
    std::string tail;
    for (const uint32_t ref : refs)
        tail.append(",").append(format_unsigned(ref));
    text.append(tail, text.empty() ? 1 : 0);
}

template <class Element>
bool give(const Element* element, uint32_t Element::*field, uint32_t& output)
{
    if (element)
        output = element->*field;
    return element;
}

} // namespace

// Finding.

ListBrowserClient::Element* ListBrowserClient::find(uint32_t ref)
{
    const auto known = by_ref_.find(ref);
    return known != by_ref_.end() ? &known->second : nullptr;
}

ListBrowserClient::Element* ListBrowserClient::first_selected() const
{
    return owner_of(&Element::in_selection, selection_.first);
}

ListBrowserClient::Element* ListBrowserClient::last_selected() const
{
    return owner_of(&Element::in_selection, selection_.last);
}

/// In list order. That needs the ranks only where an id repeats, so only then are they brought up to date.
std::vector<ListBrowserClient::Element*> ListBrowserClient::with_id(uint32_t id)
{
    std::vector<Element*> found;
    if (const auto known = namesakes_.find(id); known != namesakes_.end())
        for (Element* element : members(known->second, &Element::in_namesakes))
            found.push_back(element);

    if (found.size() > 1 && !std::exchange(ranked_, true)) {
        uint64_t rank = 0;
        for (Element* element : members(elements_, &Element::in_list))
            element->rank = rank++;
    }
    std::ranges::sort(found, {}, &Element::rank);
    return found;
}

// The three changes that all others are made of. Each does what can throw before it links or unlinks.

void ListBrowserClient::add(uint32_t id, uint32_t before, uint32_t ref)
{
    Element* successor = find(before);
    list& namesakes = namesakes_[id];
    Element& element = by_ref_[ref] = {.id = id, .ref = ref};
    ScopeExit undo([&] { by_ref_.erase(ref); });
    note(added_, {ref});
    undo.dismiss();

    if (successor)
        ranked_ = false;
    else if (const Element* last = owner_of(&Element::in_list, elements_.last))
        element.rank = last->rank + 1;
    list_insert(&elements_, successor ? &successor->in_list : nullptr, &element.in_list);
    list_insert(&namesakes, nullptr, &element.in_namesakes);
    end_walks();
}

void ListBrowserClient::remove(Element* element)
{
    const uint32_t ref = element->ref;
    note(removed_, {ref});

    const auto namesakes = namesakes_.find(element->id);
    list_erase(&namesakes->second, &element->in_namesakes);
    if (namesakes->second.count == 0)
        namesakes_.erase(namesakes);
    if (element->selected)
        list_erase(&selection_, &element->in_selection);
    list_erase(&elements_, &element->in_list);
    by_ref_.erase(ref);
    end_walks();
}

void ListBrowserClient::toggle(Element* element)
{
    const Element* last_other = last_selected();
    if (last_other == element)
        last_other = owner_of(&Element::in_selection, element->in_selection.prev);
    if (last_other)
        note(state_diff_, {last_other->ref, element->ref});
    else
        note(state_diff_, {element->ref});

    element->selected = !element->selected;
    if (element->selected)
        list_insert(&selection_, nullptr, &element->in_selection);
    else
        list_erase(&selection_, &element->in_selection);
    end_walks();
}

void ListBrowserClient::end_walks()
{
    element_cursor_ = nullptr;
    selection_cursor_ = nullptr;
}

int ListBrowserClient::change(bool reset, auto work)
{
    if (reset)
        for (std::string* text : {&added_, &removed_, &state_diff_})
            text->clear();
    return catch_no_memory(work);
}

// Inserting and deleting.

uint32_t ListBrowserClient::Insert(uint32_t id, uint32_t before, bool reset)
{
    // A ref of the caller's near the top makes the count wrap.
    while (next_ref_ == back || IsValidRef(next_ref_))
        ++next_ref_;
    const uint32_t ref = next_ref_;
    return InsertAt(id, before, ref, reset) ? ref : back;
}

bool ListBrowserClient::InsertAt(uint32_t id, uint32_t before, uint32_t ref, bool reset)
{
    const auto insert = [&] {
        if (ref == back || IsValidRef(ref))
            return -1;
        add(id, before, ref);
        next_ref_ = std::max(next_ref_, ref) + 1;
        return 0;
    };
    return change(reset, insert) == 0;
}

int ListBrowserClient::Delete(uint32_t id, bool reset)
{
    return change(reset, [&] {
        for (Element* element : with_id(id))
            remove(element);
    });
}

int ListBrowserClient::DeleteRef(uint32_t ref, bool reset)
{
    return change(reset, [&] {
        if (Element* element = find(ref))
            remove(element);
        else
            note(removed_, {ref});
    });
}

int ListBrowserClient::DeleteSelected()
{
    return change(true, [&] {
        while (Element* element = first_selected())
            remove(element);
    });
}

// Selecting.

int ListBrowserClient::ToggleSelection(uint32_t ref, bool reset)
{
    if (Element* element = find(ref))
        return change(reset, [&] { toggle(element); });
    DeleteRef(ref, reset); // the client that asked is behind, and is told so
    return -1;
}

int ListBrowserClient::SelectId(uint32_t id, bool select)
{
    return change(true, [&] {
        for (Element* element : with_id(id))
            if (element->selected != select)
                toggle(element);
    });
}

int ListBrowserClient::SelectAll(bool select)
{
    const auto select_all = [&] {
        for (Element* element : members(elements_, &Element::in_list))
            if (!element->selected)
                toggle(element);
    };
    const auto deselect_all = [&] {
        while (Element* element = first_selected())
            toggle(element);
    };
    return select ? change(true, select_all) : change(true, deselect_all);
}

bool ListBrowserClient::PopSelection(uint32_t& id)
{
    Element* element = first_selected();
    const auto deselect = [&] {
        if (element)
            toggle(element);
    };
    return change(true, deselect) == 0 && give(element, &Element::id, id);
}

bool ListBrowserClient::IsSelected() const
{
    return selection_.count > 0;
}

bool ListBrowserClient::IsSelected(uint32_t ref) const
{
    const auto known = by_ref_.find(ref);
    return known != by_ref_.end() && known->second.selected;
}

bool ListBrowserClient::IsValidRef(uint32_t ref) const
{
    return by_ref_.contains(ref);
}

uint32_t ListBrowserClient::NumSelected() const
{
    return selection_.count;
}

// Walking.

const ListBrowserClient::Element* ListBrowserClient::walk_list(const lnode* next) const
{
    element_cursor_ = next ? next->next : nullptr;
    return owner_of(&Element::in_list, next);
}

const ListBrowserClient::Element* ListBrowserClient::walk_selection(const lnode* next) const
{
    selection_cursor_ = next ? next->next : nullptr;
    return owner_of(&Element::in_selection, next);
}

/// Defines `name`, which gives the id of the element, and `name`Ref, which gives its ref.
#define VEK_ID_AND_REF(name, element)                                                                        \
    bool ListBrowserClient::name(uint32_t& id) const                                                         \
    {                                                                                                        \
        return give(element, &Element::id, id);                                                              \
    }                                                                                                        \
    bool ListBrowserClient::name##Ref(uint32_t& ref) const                                                   \
    {                                                                                                        \
        return give(element, &Element::ref, ref);                                                            \
    }                                                                                                        \
    static_assert(true)

VEK_ID_AND_REF(GetFirst, walk_list(elements_.first));
VEK_ID_AND_REF(GetNext, walk_list(element_cursor_));
VEK_ID_AND_REF(GetFirstSelected, walk_selection(selection_.first));
VEK_ID_AND_REF(GetNextSelected, walk_selection(selection_cursor_));
VEK_ID_AND_REF(GetLastSelected, last_selected());

// The texts.

int ListBrowserClient::GetAddedString(std::string& text) const
{
    return catch_no_memory([&] { text = added_; });
}

int ListBrowserClient::GetRemovedString(std::string& text) const
{
    return catch_no_memory([&] { text = removed_; });
}

int ListBrowserClient::GetStateDiffString(std::string& text) const
{
    return catch_no_memory([&] { text = state_diff_; });
}

int ListBrowserClient::GetElementsString(std::string& text) const
{
    text.clear();
    return catch_no_memory([&] {
        for (const Element* element : members(elements_, &Element::in_list))
            note(text, {element->ref});
    });
}

int ListBrowserClient::AppendToAddedString(uint32_t ref)
{
    return catch_no_memory([&] { note(added_, {ref}); });
}

int ListBrowserClient::AppendToRemovedString(uint32_t ref)
{
    return catch_no_memory([&] { note(removed_, {ref}); });
}

int ListBrowserClient::AppendToStateDiffString(uint32_t ref)
{
    return catch_no_memory([&] { note(state_diff_, {ref}); });
}

} // namespace vek
