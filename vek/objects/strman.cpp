/*
 * Makes, finds and destroys pooled elements on lists that the caller owns. A manager holds only a
 * pointer to its handler, which allocates and destroys the elements; the templates here link them
 * into the list and unlink them. The macro stamps out the handler and the named functions for each
 * element type.
 */
#include <vek/objects/strman.h>

namespace vek {

namespace {

template <class T>
void setup(T* element, const T* source)
{
    // The memory is raw, and copy inspects and releases the old handle, so init must come first.
    Value<T>::init(element);
    if (source)
        Value<T>::copy(element, source);
}

template <class T>
T* create(const ElementManager<T>* self, list* values, const T* source)
{
    void* element = ops(self->handler).create_obj(self->handler, source);
    // When creation fails the list is left as it was.
    if (element)
        list_insert(values, nullptr, node_of(element));
    return static_cast<T*>(element);
}

template <class T>
void destroy(const ElementManager<T>* self, list* values, T* element)
{
    // Unlinked first, while the element and its node still exist.
    list_erase(values, node_of(element));
    ops(self->handler).destroy_obj(self->handler, element);
}

template <class T>
void clear(const ElementManager<T>* self, list* values)
{
    // Each pass removes the element the loop stands on, so this relies on elements() allowing
    // that.
    for (T* element : elements<T>(*values))
        destroy(self, values, element);
}

template <class T>
T* find(const list* values, const T* wanted)
{
    for (T* element : elements<T>(*values))
        if (Value<T>::equal(element, wanted))
            return element;
    return nullptr;
}

} // namespace

// clang-format off
#define VEK_ELEMENT_MANAGER(T)                                                                               \
    static objalloc alloc_##T;                                                                               \
    constinit const lightspec class_##T##hnd{#T "hnd", &vspec_##T##hnd, &class_prodhnd};                     \
    constinit const prodhnd_ops vspec_##T##hnd = prodhnd_table<T, setup<T>, Value<T>::term>(class_##T##hnd); \
    void T##man_init(T##man* self, const prodhnd* handler) { self->handler = handler; }                      \
    void T##man_term(T##man*) {}                                                                             \
    T* T##man_create_elm(const T##man* self, list* values, const T* in) { return create(self, values, in); } \
    void T##man_destroy_elm(const T##man* self, list* values, T* element) { destroy(self, values, element); } \
    void T##man_clear_elmlist(const T##man* self, list* values) { clear(self, values); }                     \
    T* T##man_find_elm(const T##man*, const list* values, const T* wanted) { return find(values, wanted); }  \
    constinit const prodhnd prodhnd_##T{{&vspec_##T##hnd}, #T, &alloc_##T}
// clang-format on

VEK_ELEMENT_MANAGER(str);
// Setup, term and equality come from Value<strpair>, which applies the string's functions to both
// halves; a pair is found only if both match.
VEK_ELEMENT_MANAGER(strpair);

} // namespace vek
