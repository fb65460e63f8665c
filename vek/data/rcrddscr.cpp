#include <vek/data/rcrddscr.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory_resource>
#include <numeric>
#include <set>
#include <span>

namespace vek {

constinit const rcrddscrrep rcrddscrrep_null{.plain = true, .verbatim = true};
constinit const rcrddscr rcrddscr_null{const_cast<rcrddscrrep*>(&rcrddscrrep_null)};

namespace {

std::span<rcrdfield> fields_of(rcrddscrrep* rep)
{
    return {const_cast<rcrdfield*>(rep->begin()), rep->count};
}

/// The indexes of the fields, sorted by name. A peer chooses the number of fields, so no search is linear.
std::span<uint32_t> name_index(const rcrddscrrep* rep)
{
    return {reinterpret_cast<uint32_t*>(const_cast<rcrdfield*>(rep->begin() + rep->capacity)), rep->count};
}

auto name_at(const rcrddscrrep* rep)
{
    return [rep](uint32_t index) { return str_view(&rep->begin()[index].name); };
}

/// 0 if every type is known, no name is repeated, and the size of a record fits 32 bits.
int check(const mstrpair* pairs)
{
    std::array<std::byte, 4096> room; // spares all but the widest records an allocation
    std::pmr::monotonic_buffer_resource arena(room.data(), room.size());
    std::pmr::set<std::string_view> names(&arena);
    uint64_t record_size = 0;
    for (const auto& [name, type] : *pairs) {
        const dbtype* entry = dbtype_find(str_view(&type));
        if (!entry || !names.insert(str_view(&name)).second)
            return -1;
        dbattr accessor;
        dbattr_init(&accessor, entry->spec, 0);
        record_size += ops(&accessor).valsize(&accessor);
    }
    return record_size <= UINT32_MAX ? 0 : -1;
}

void reset(rcrddscrrep* rep, int32_t shares, uint32_t capacity)
{
    *rep = rcrddscrrep_null;
    rep->shares = shares;
    rep->capacity = capacity;
}

void append_field(rcrddscrrep* rep, const strpair& pair)
{
    ++rep->count;
    rcrdfield& field = fields_of(rep).back() = {};
    str_copy(&field.name, &pair.first);
    str_copy(&field.type, &pair.second);
    dbattr_init(&field.accessor, dbtype_find(str_view(&field.type))->spec, rep->record_size);

    const dbattr_ops& accessor = ops(&field.accessor);
    rep->record_size += accessor.valsize(&field.accessor);
    rep->least_wire_size += accessor.least_wire_size;
    rep->plain &= accessor.plain;
    rep->verbatim &= accessor.verbatim;
}

/// Hands the field at that index to `use`. -1 if there is none.
int with_field(const rcrddscrrep* rep, uint32_t index, auto use)
{
    if (index >= rep->count)
        return -1;
    use(rep->begin()[index]);
    return 0;
}

} // namespace

rcrddscrrep* rcrddscrrep_clone(rcrddscrrep* rep, const mstrpair* pairs)
{
    if (catch_no_memory([&] { return check(pairs); }) < 0)
        return nullptr;

    const uint32_t count = pairs->size();
    if (rep->shares > 1 || rep->capacity < count) {
        const size_t size = sizeof(rcrddscrrep) + count * (sizeof(rcrdfield) + sizeof(uint32_t));
        rep = static_cast<rcrddscrrep*>(std::malloc(size));
        if (!rep)
            return nullptr;
        reset(rep, 1, count);
    } else if (rep != &rcrddscrrep_null) {
        rcrddscrrep_clear(rep);
        rep->shares = 1;
    }

    for (const strpair& pair : *pairs)
        append_field(rep, pair);
    const std::span<uint32_t> index = name_index(rep);
    std::iota(index.begin(), index.end(), 0);
    std::ranges::sort(index, {}, name_at(rep));
    return rep;
}

void rcrddscrrep_clear(rcrddscrrep* rep)
{
    if (rep == &rcrddscrrep_null)
        return;
    for (rcrdfield& field : fields_of(rep)) {
        str_term(&field.name);
        str_term(&field.type);
        dbattr_term(&field.accessor);
    }
    reset(rep, rep->shares, rep->capacity);
}

void rcrddscrrep_release(rcrddscrrep* rep)
{
    if (rep->shares > 0 || rep == &rcrddscrrep_null)
        return;
    rcrddscrrep_clear(rep);
    std::free(rep);
}

const rcrdfield* rcrddscrrep_field(const rcrddscrrep* rep, const lightspec* spec, std::string_view name)
{
    const std::span<uint32_t> index = name_index(rep);
    const auto found = std::ranges::lower_bound(index, name, {}, name_at(rep));
    if (found == index.end())
        return nullptr;
    const rcrdfield* field = rep->begin() + *found;
    return str_view(&field->name) == name && (!spec || class_of(&field->accessor) == spec) ? field : nullptr;
}

const rcrdfield* rcrddscrrep_partner(const rcrddscrrep* rep, const rcrdfield& other)
{
    return rcrddscrrep_field(rep, class_of(&other.accessor), str_view(&other.name));
}

uint32_t rcrddscrrep_find(const rcrddscrrep* rep, const lightspec* spec, const str* name)
{
    const rcrdfield* field = rcrddscrrep_field(rep, spec, str_view(name));
    return field ? field - rep->begin() : rep->count;
}

int rcrddscrrep_subset(const rcrddscrrep* a, const rcrddscrrep* b)
{
    return a == b ||
           std::ranges::all_of(*b, [a](const rcrdfield& field) { return rcrddscrrep_partner(a, field); });
}

int rcrddscrrep_equal(const rcrddscrrep* a, const rcrddscrrep* b)
{
    return a->count == b->count && rcrddscrrep_subset(a, b);
}

int rcrddscrrep_getname(const rcrddscrrep* rep, uint32_t index, str* name)
{
    return with_field(rep, index, [&](const rcrdfield& field) { str_copy(name, &field.name); });
}

int rcrddscrrep_gettype(const rcrddscrrep* rep, uint32_t index, str* type)
{
    return with_field(rep, index, [&](const rcrdfield& field) { str_copy(type, &field.type); });
}

int rcrddscrrep_getdbtype(const rcrddscrrep* rep, uint32_t index, const lightspec** spec)
{
    return with_field(rep, index, [&](const rcrdfield& field) { *spec = class_of(&field.accessor); });
}

int rcrddscrrep_push(const rcrddscrrep* rep, serport* port)
{
    for (const rcrdfield* field = rep->end(); field-- != rep->begin();)
        if (push_values(port, &field->name, &field->type) < 0)
            return -1;
    return dword_push(&rep->count, port);
}

void rcrddscr_init(rcrddscr* self)
{
    *self = rcrddscr_null;
}

void rcrddscr_term(rcrddscr* self)
{
    if (self->rep->shares > 0)
        --self->rep->shares;
    rcrddscrrep_release(self->rep);
    rcrddscr_init(self);
}

void rcrddscr_clear(rcrddscr* self)
{
    if (self->rep->shares > 1)
        rcrddscr_term(self);
    else
        rcrddscrrep_clear(self->rep);
}

void rcrddscr_copy(rcrddscr* self, const rcrddscr* source)
{
    if (self->rep == source->rep)
        return;
    if (source->rep->count == 0)
        return rcrddscr_clear(self);
    rcrddscr_term(self);
    *self = *source;
    ++self->rep->shares;
}

void rcrddscr_swap(rcrddscr* a, rcrddscr* b)
{
    std::swap(*a, *b);
}

int rcrddscr_set(rcrddscr* self, const mstrpair* pairs)
{
    rcrddscrrep* rep = rcrddscrrep_clone(self->rep, pairs);
    if (!rep)
        return -1;
    if (rep != self->rep)
        rcrddscr_term(self);
    self->rep = rep;
    return 0;
}

int rcrddscr_from_str(rcrddscr* self, const str* text)
{
    Mstrpair pairs;
    return mstrpair_from_str(&pairs, text) < 0 ? -1 : rcrddscr_set(self, &pairs);
}

int rcrddscr_tostr(const rcrddscr* self, str* text)
{
    return str_build(text, [&](std::string& out) {
        for (const rcrdfield& field : *self->rep) {
            if (!out.empty())
                out += ',';
            const strpair pair{field.name, field.type};
            strpair_write(&pair, out);
        }
    });
}

int rcrddscr_push(const rcrddscr* value, serport* port)
{
    return rcrddscrrep_push(value->rep, port);
}

int rcrddscr_pull(rcrddscr* value, serport* port)
{
    Mstrpair pairs;
    return mstrpair_pull(&pairs, port) < 0 ? -1 : rcrddscr_set(value, &pairs);
}

VEK_WIRE_ARRAYS(rcrddscr, rcrddscr);

} // namespace vek
