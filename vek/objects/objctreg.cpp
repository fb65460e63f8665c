#include <vek/objects/objctreg.h>

#include <algorithm>
#include <memory_resource>
#include <unordered_map>

namespace vek {

/// A registry's objects by the hash of their keys. It is only ever a shortcut: whenever it is in doubt, or
/// memory is short, it is dropped and the list decides.
struct KeyIndex {
    uint32_t revision;
    size_t removed;                            ///< their nodes are not reused
    std::pmr::monotonic_buffer_resource nodes; ///< keeps them together, however scattered the heap is
    std::pmr::unordered_multimap<size_t, void*> elements{&nodes};
};

namespace {

constexpr uint32_t smallest_indexed = 16;

objct* object_in(const objcthnd* handler, void* element)
{
    return at_offset<objct>(element, handler->object_offset);
}

void* create_and_link(const objcthnd* handler, list* objects, const void* key)
{
    void* element = ops(handler).create_obj(handler, key);
    if (element)
        list_insert(objects, nullptr, node_of(element));
    return element;
}

void call_oninit(const objcthnd* handler, void* element)
{
    objct* self = object_in(handler, element);
    ops(self).oninit(self);
}

void call_onterm(const objcthnd* handler, void* element)
{
    objct* self = object_in(handler, element);
    ops(self).onterm(self);
}

void unlink_and_destroy(const objcthnd* handler, list* objects, void* element)
{
    list_erase(objects, node_of(element));
    ops(handler).destroy_obj(handler, element);
}

size_t hash_of(const objctreg* self, const void* element)
{
    return ops(self->handler).hashkey(objcthnd_key(self->handler, element));
}

void drop_index(const objctreg* self)
{
    delete std::exchange(self->index, nullptr);
}

KeyIndex* current_index(const objctreg* self)
{
    if (self->index && self->index->revision != self->handler->revision)
        drop_index(self);
    return self->index;
}

void index_add(const objctreg* self, void* element)
{
    if (KeyIndex* index = current_index(self))
        if (catch_no_memory([&] { index->elements.emplace(hash_of(self, element), element); }) < 0)
            drop_index(self);
}

void index_remove(const objctreg* self, void* element)
{
    if (KeyIndex* index = current_index(self)) {
        const auto [first, last] = index->elements.equal_range(hash_of(self, element));
        const auto entry =
            std::find_if(first, last, [&](const auto& item) { return item.second == element; });
        if (entry != last)
            index->elements.erase(entry);
        if (++index->removed > index->elements.size() + smallest_indexed)
            drop_index(self); // mostly waste by now, and the removals have paid for a new one
    }
}

/// The index, built if the registry is large enough to want one. May be null.
KeyIndex* wanted_index(const objctreg* self)
{
    if (!current_index(self) && self->objects.count >= smallest_indexed && ops(self->handler).hashkey) {
        self->index = new (std::nothrow) KeyIndex{.revision = self->handler->revision};
        for (void* element : elements(self->objects))
            index_add(self, element);
    }
    return self->index;
}

/// All that precedes the unlinking of an object.
void dismiss(objctreg* self, void* element)
{
    if (self->cursor == node_of(element))
        self->cursor = self->cursor->next;
    call_onterm(self->handler, element);
    index_remove(self, element);
}

} // namespace

void objctman_init(objctman* self, const objcthnd* handler)
{
    self->handler = handler;
}

void objctman_term(objctman*) {}

void* objctman_create_objct(const objctman* self, list* objects, const void* key)
{
    void* element = create_and_link(self->handler, objects, key);
    if (element) {
        ++self->handler->revision;
        call_oninit(self->handler, element);
    }
    return element;
}

void* objctman_find_objct(const objctman* self, const list* objects, const void* key)
{
    for (void* element : elements(*objects))
        if (ops(self->handler).cmpkey(self->handler, element, key))
            return element;
    return nullptr;
}

void objctman_destroy_objct(const objctman* self, list* objects, void* element)
{
    call_onterm(self->handler, element);
    ++self->handler->revision;
    unlink_and_destroy(self->handler, objects, element);
}

lnode* objctman_move_objct(const objctman* self, list* from, void* element, list* to)
{
    ++self->handler->revision;
    return list_splice(to, nullptr, from, node_of(element));
}

void objctman_clear_objctlist(const objctman* self, list* objects)
{
    while (objects->first)
        objctman_destroy_objct(self, objects, element_of(objects->first));
}

void objctreg_init(objctreg* self, const objcthnd* handler)
{
    *self = {};
    objctman_init(self, handler);
}

void objctreg_term(objctreg* self)
{
    objctreg_clear(self);
}

void objctreg_clear(objctreg* self)
{
    drop_index(self);
    while (self->objects.first)
        objctreg_destroy_objct(self, element_of(self->objects.first));
    drop_index(self); // a dying object may have looked for another
    self->cursor = nullptr;
}

void objctreg_swap(objctreg* a, objctreg* b)
{
    std::swap(*a, *b);
}

void* objctreg_find_objct(const objctreg* self, const void* key)
{
    const objcthnd* handler = self->handler;
    if (!key || self->objects.count == 0 || ops(handler).cmpkey == vspec_nullframe.cmpkey)
        return nullptr;

    if (const KeyIndex* index = wanted_index(self)) {
        const auto [first, last] = index->elements.equal_range(ops(handler).hashkey(key));
        if (first == last)
            return nullptr;
        if (std::next(first) == last)
            return ops(handler).cmpkey(handler, first->second, key) ? first->second : nullptr;
        // Several candidates: only the list knows which came first.
    }
    return objctman_find_objct(self, &self->objects, key);
}

void* objctreg_create_objct(objctreg* self, const void* key)
{
    if (void* found = objctreg_find_objct(self, key))
        return found;
    void* element = create_and_link(self->handler, &self->objects, key);
    if (element) {
        index_add(self, element);
        call_oninit(self->handler, element);
    }
    return element;
}

void objctreg_destroy_objct(objctreg* self, void* element)
{
    dismiss(self, element);
    unlink_and_destroy(self->handler, &self->objects, element);
}

void objctreg_adopt_objct(objctreg* self, list* spares, void* element, const void* key)
{
    // A spare is in no index, so its new key outdates none.
    const objcthnd* handler = self->handler;
    const uint32_t revision = handler->revision;
    ops(handler).setkey(handler, element, key);
    handler->revision = revision;

    list_splice(&self->objects, nullptr, spares, node_of(element));
    index_add(self, element);
    call_oninit(handler, element);
}

void objctreg_retire_objct(objctreg* self, void* element, list* spares)
{
    dismiss(self, element);
    list_splice(spares, nullptr, &self->objects, node_of(element));
}

void* objctreg_first(objctreg* self)
{
    if (self->objects.first)
        self->cursor = self->objects.first;
    return objctreg_first_n(self);
}

void* objctreg_next(objctreg* self)
{
    if (self->cursor)
        self->cursor = self->cursor->next;
    return element_of(self->cursor);
}

void* objctreg_first_n(const objctreg* self)
{
    return element_of(self->objects.first);
}

void* objctreg_next_n(const objctreg*, const void* element)
{
    return element ? element_of(node_of(element)->next) : nullptr;
}

} // namespace vek
