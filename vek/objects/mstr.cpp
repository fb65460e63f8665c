#include <vek/objects/array_family.h>
#include <vek/objects/mstr.h>

namespace vek {

constinit const mstrrep mstrrep_null{};
constinit const mstrpairrep mstrpairrep_null{};

namespace {

using Strings = ArrayFamily<str, mstrrep_null>;
using Pairs = ArrayFamily<strpair, mstrpairrep_null>;

void str_write(const str* self, std::string& text)
{
    text += str_view(self);
}

template <class T>
int join(const SharedArray<T>* array, str* text, void (*write)(const T*, std::string&))
{
    return str_build(text, [&](std::string& out) {
        for (const T& element : *array) {
            if (!out.empty())
                out += ',';
            write(&element, out);
        }
    });
}

template <class Family, class T>
int split(SharedArray<T>* array, std::string_view text, int (*read)(T*, std::string_view))
{
    Holder<SharedArray<T>> fields;
    Holder<T> element;
    while (!text.empty()) {
        const std::string_view field = text.substr(0, text.find(','));
        if (!field.empty() && (read(&element, field) < 0 || Family::add_elm(&fields, &element) < 0))
            return -1;
        text.remove_prefix(std::min(field.size() + 1, text.size()));
    }
    std::swap(array->rep, fields.rep);
    return 0;
}

template <class T>
uint32_t find(const ArrayRep<T>* rep, uint32_t from, auto matches)
{
    while (from < rep->count && !matches(rep->begin()[from]))
        ++from;
    return from;
}

} // namespace

// clang-format off
#define VEK_ARRAY(name, T, Family, read, write)                                                              \
    void name##_init(name* self) { Family::init(self); }                                                     \
    void name##_term(name* self) { Family::term(self); }                                                     \
    void name##_clear(name* self) { Family::clear(self); }                                                   \
    void name##_copy(name* self, const name* source) { Family::copy(self, source); }                         \
    void name##_swap(name* a, name* b) { std::swap(*a, *b); }                                                \
    int name##_set(name* self, uint32_t i, const T* element) { return Family::set(self, i, element); }       \
    int name##_resize(name* self, uint32_t count) { return Family::resize(self, count); }                    \
    int name##_add(name* self, const name* other) { return Family::add(self, other); }                       \
    int name##_add_elm(name* self, const T* element) { return Family::add_elm(self, element); }              \
    int name##_tostr(const name* self, str* text) { return join(self, text, write); }                        \
    int name##_from_str(name* self, const str* text) { return split<Family>(self, str_view(text), read); }   \
    int name##_push(const name* value, serport* port) { return Family::rep_push(value->rep, port); }         \
    int name##_pull(name* value, serport* port) { return Family::pull(value, port); }                        \
    int name##_union(const name* a, const name* b, name* out) { return Family::unite(a, b, out); }           \
    int name##_intersect(const name* a, const name* b, name* out) { return Family::sift(a, b, true, out); }  \
    int name##_diff(const name* a, const name* b, name* out) { return Family::sift(a, b, false, out); }      \
    name##rep* name##rep_clone(name##rep* rep, uint32_t count) { return Family::rep_clone(rep, count); }     \
    void name##rep_release(name##rep* rep) { Family::rep_release(rep); }                                     \
    void name##rep_clear(name##rep* rep) { Family::rep_clear(rep); }                                         \
    int name##rep_get(const name##rep* rep, uint32_t i, T* out) { return Family::rep_get(rep, i, out); }     \
    int name##rep_set(name##rep* rep, uint32_t i, const T* in) { return Family::rep_set(rep, i, in); }       \
    int name##rep_swap_elm(name##rep* rep, uint32_t i, uint32_t j) { return Family::rep_swap_elm(rep, i, j); } \
    int name##rep_push(const name##rep* rep, serport* port) { return Family::rep_push(rep, port); }          \
    int name##rep_pull(name##rep* rep, serport* port) { return Family::rep_pull(rep, port); }                \
    VEK_WIRE_ARRAYS(name, name)
// clang-format on

VEK_ARRAY(mstr, str, Strings, str_assign_view, str_write);
VEK_ARRAY(mstrpair, strpair, Pairs, strpair_from_view, strpair_write);

uint32_t mstrrep_find(const mstrrep* rep, uint32_t from, const str* wanted)
{
    return find(rep, from, [&](const str& element) { return str_equal(&element, wanted); });
}

uint32_t mstrpairrep_find(const mstrpairrep* rep, uint32_t from, const str* first, const str* second)
{
    return find(rep, from, [&](const strpair& pair) {
        return (!first || str_equal(&pair.first, first)) && (!second || str_equal(&pair.second, second));
    });
}

int mstrrep_cmp(const mstrrep* a, const mstrrep* b)
{
    if (a == b)
        return 0;
    for (uint32_t i = 0; i < std::min(a->count, b->count); ++i)
        if (const int order = str_view(a->begin() + i).compare(str_view(b->begin() + i)))
            return order < 0 ? -1 : 1;
    return a->count != b->count;
}

int mstrpairrep_equal(const mstrpairrep* a, const mstrpairrep* b)
{
    return a == b ||
           std::equal(a->begin(), a->end(), b->begin(), b->end(),
                      [](const strpair& x, const strpair& y) { return Value<strpair>::equal(&x, &y); });
}

} // namespace vek
