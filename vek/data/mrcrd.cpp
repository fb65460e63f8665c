#include <vek/data/mrcrd.h>
#include <vek/data/record.h>

#include <cstdlib>

namespace vek {

constinit const mrcrdrep mrcrdrep_null{.dscr = {const_cast<rcrddscrrep*>(&rcrddscrrep_null)}};
constinit const mrcrd mrcrd_null{{const_cast<rcrddscrrep*>(&rcrddscrrep_null)},
                                 const_cast<mrcrdrep*>(&mrcrdrep_null)};

namespace {

/// Records without fields take no bytes on the wire, so nothing else limits how many a peer may claim.
constexpr uint32_t most_records_without_fields = 65'536;

/// An accessor for a field that is given by its own address. With it, two records need not share a layout.
dbattr unplaced(const rcrdfield& field)
{
    return {{field.accessor.vspec}, 0};
}

/// Starts or ends records until there are `count`, which the capacity must allow.
void set_count(mrcrdrep* rep, uint32_t count)
{
    const rcrddscrrep* layout = rep->dscr.rep;
    if (!layout->plain) {
        for (uint32_t i = count; i < rep->count; ++i)
            rcrddscrrep_rcrd_term(layout, rep->record(i));
        for (uint32_t i = rep->count; i < count; ++i)
            rcrddscrrep_rcrd_init(layout, rep->record(i));
    } else if (count > rep->count) {
        std::fill(rep->record(rep->count), rep->record(count), std::byte{});
    }
    rep->count = count;
}

void copy_records(mrcrdrep* rep, const mrcrdrep* source)
{
    const uint32_t count = std::min(rep->count, source->count);
    if (rep->dscr.rep == source->dscr.rep && rep->dscr.rep->plain) {
        std::copy(source->record(0), source->record(count), rep->record(0));
        return;
    }
    for (const rcrdfield& field : *rep->dscr.rep) {
        const rcrdfield* partner = rcrddscrrep_partner(source->dscr.rep, field);
        const dbattr accessor = unplaced(field);
        for (uint32_t i = 0; partner && i < count; ++i)
            ops(&accessor).val_oset(&accessor, rep->record(i) + field.accessor.offset,
                                    source->record(i) + partner->accessor.offset);
    }
}

bool equal_columns(const mrcrdrep* a, const rcrdfield& field, const mrcrdrep* b)
{
    const rcrdfield* partner = rcrddscrrep_partner(b->dscr.rep, field);
    const dbattr accessor = unplaced(field);
    int equal = 1;
    for (uint32_t i = 0; equal && i < a->count; ++i)
        ops(&accessor).val_ocmp(&accessor, a->record(i) + field.accessor.offset,
                                b->record(i) + partner->accessor.offset, &equal);
    return equal;
}

mrcrdrep* clone_with_room(mrcrdrep* rep, const rcrddscr* dscr, uint32_t count, uint32_t capacity)
{
    if (rep->shares < 2 && rep->capacity >= count && rcrddscrrep_equal(rep->dscr.rep, dscr->rep)) {
        if (rep == &mrcrdrep_null)
            return rep;
        set_count(rep, count);
        rep->shares = 1;
        if (count == 0) // free to take on the new order of fields, which spares later work the pairing
            rcrddscr_copy(&rep->dscr, dscr);
        return rep;
    }

    const uint64_t size = sizeof(mrcrdrep) + uint64_t{capacity} * dscr->rep->record_size;
    auto* fresh = static_cast<mrcrdrep*>(std::malloc(size));
    if (!fresh)
        return nullptr;
    *fresh = {.shares = 1, .capacity = capacity, .count = 0, .dscr = rcrddscr_null};
    rcrddscr_copy(&fresh->dscr, dscr);
    set_count(fresh, count);
    if (count > 0)
        copy_records(fresh, rep);
    return fresh;
}

/// Gives up the table's share of its records, and takes another block in their place.
void replace_block(mrcrd* self, mrcrdrep* rep)
{
    mrcrdrep* old = std::exchange(self->rep, rep);
    if (old->shares > 0)
        --old->shares;
    mrcrdrep_release(old);
}

int make_private(mrcrd* self, const rcrddscr* dscr, uint32_t count, uint32_t capacity)
{
    mrcrdrep* rep = clone_with_room(self->rep, dscr, count, capacity);
    if (!rep)
        return -1;
    if (rep != self->rep)
        replace_block(self, rep);
    return 0;
}

/// Writes fields of one record, in an unshared block of `count` records. A failure adds no record.
int store(mrcrd* self, uint32_t index, std::initializer_list<FieldValue> fields, uint32_t count,
          uint32_t capacity)
{
    // A table that is its own value is stored as it was: a block that held a share of itself would never end.
    Mrcrd before;
    if (std::ranges::count(fields, self, &FieldValue::value) > 0)
        mrcrd_copy(&before, self);

    const uint32_t old_count = self->size();
    if (make_private(self, &self->dscr, count, capacity) < 0)
        return -1;
    for (const auto& [name, spec, value] : fields) {
        if (mrcrdrep_setvalue(self->rep, index, spec, name, value == self ? &before : value) < 0) {
            set_count(self->rep, old_count);
            return -1;
        }
    }
    return 0;
}

int pull_records(mrcrd* self, uint32_t count, serport* port)
{
    const rcrddscrrep* layout = self->dscr.rep;
    if (layout->verbatim) {
        if (mrcrd_resize(self, count) < 0)
            return -1;
        return serport_pull(port, self->rep->record(0), uint64_t{count} * layout->record_size) < 0 ? -1 : 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (i == self->size() && mrcrd_resize(self, room_for_arrivals(i, count)) < 0)
            return -1;
        if (rcrddscrrep_rcrd_pull(layout, self->rep->record(i), port) < 0)
            return -1;
    }
    return 0;
}

} // namespace

// Records blocks

mrcrdrep* mrcrdrep_clone(mrcrdrep* rep, const rcrddscr* dscr, uint32_t count)
{
    return clone_with_room(rep, dscr, count, count);
}

void mrcrdrep_clear(mrcrdrep* rep)
{
    if (rep != &mrcrdrep_null)
        set_count(rep, 0);
}

void mrcrdrep_release(mrcrdrep* rep)
{
    if (rep->shares > 0 || rep == &mrcrdrep_null)
        return;
    set_count(rep, 0);
    rcrddscr_term(&rep->dscr);
    std::free(rep);
}

int mrcrdrep_getvalue(const mrcrdrep* rep, uint32_t index, const lightspec* spec, const char* name,
                      void* value)
{
    return index < rep->count ? rcrddscrrep_rcrd_vget(rep->dscr.rep, rep->record(index), spec, name, value)
                              : -1;
}

int mrcrdrep_setvalue(mrcrdrep* rep, uint32_t index, const lightspec* spec, const char* name,
                      const void* value)
{
    return index < rep->count ? rcrddscrrep_rcrd_vset(rep->dscr.rep, rep->record(index), spec, name, value)
                              : -1;
}

int mrcrdrep_cmpvalue(const mrcrdrep* rep, uint32_t index, const lightspec* spec, const char* name,
                      const void* value, int* equal)
{
    if (index >= rep->count)
        return -1;
    return rcrddscrrep_rcrd_vcmp(rep->dscr.rep, rep->record(index), spec, name, value, equal);
}

int mrcrdrep_getstring(const mrcrdrep* rep, uint32_t index, const char* name, str* text)
{
    return index < rep->count ? rcrddscrrep_rcrd_sget(rep->dscr.rep, rep->record(index), name, text) : -1;
}

uint32_t mrcrdrep_find(const mrcrdrep* rep, uint32_t from, const lightspec* spec, const char* name,
                       const void* value)
{
    const rcrdfield* field = rcrddscrrep_field(rep->dscr.rep, spec, name);
    for (uint32_t i = from; field && i < rep->count; ++i) {
        int equal = 0;
        ops(&field->accessor).val_vcmp(&field->accessor, rep->record(i), value, &equal);
        if (equal)
            return i;
    }
    return rep->count;
}

int mrcrdrep_equal(const mrcrdrep* a, const mrcrdrep* b)
{
    if (a->count != b->count)
        return 0;
    if (a == b || a->count == 0)
        return 1;
    return rcrddscrrep_equal(a->dscr.rep, b->dscr.rep) &&
           std::ranges::all_of(*a->dscr.rep,
                               [&](const rcrdfield& field) { return equal_columns(a, field, b); });
}

int mrcrdrep_swap_elm(mrcrdrep* rep, uint32_t i, uint32_t j)
{
    if (i >= rep->count || j >= rep->count)
        return -1;
    rcrddscrrep_rcrd_swap(rep->dscr.rep, rep->record(i), rep->record(j));
    return 0;
}

// Handles

mrcrd* mrcrd_init(mrcrd* self, const rcrddscr* dscr)
{
    *self = mrcrd_null;
    rcrddscr_copy(&self->dscr, dscr);
    return self;
}

void mrcrd_term(mrcrd* self)
{
    replace_block(self, mrcrd_null.rep);
    rcrddscr_term(&self->dscr);
}

void mrcrd_clear(mrcrd* self)
{
    if (self->rep->shares > 1)
        replace_block(self, mrcrd_null.rep);
    else
        mrcrdrep_clear(self->rep);
}

void mrcrd_copy(mrcrd* self, const mrcrd* source)
{
    const auto same_fields = [&] { return rcrddscrrep_equal(self->dscr.rep, source->dscr.rep); };
    if (self->rep == source->rep && same_fields())
        return;
    if (source->empty() && same_fields())
        return mrcrd_clear(self);

    // The old records go last: the source may be a table that one of them holds.
    rcrddscr_copy(&self->dscr, &source->dscr);
    if (source->empty())
        return replace_block(self, mrcrd_null.rep);
    ++source->rep->shares;
    replace_block(self, source->rep);
}

void mrcrd_swap(mrcrd* a, mrcrd* b)
{
    std::swap(*a, *b);
}

int mrcrd_resize(mrcrd* self, uint32_t count)
{
    if (count == self->size())
        return 0;
    if (count > 0)
        return make_private(self, &self->dscr, count, count);
    mrcrd_clear(self);
    return 0;
}

int mrcrd_redef(mrcrd* self, const rcrddscr* dscr)
{
    if (make_private(self, dscr, 0, 0) < 0)
        return -1;
    rcrddscr_copy(&self->dscr, &self->rep->dscr);
    return 0;
}

int mrcrd_set(mrcrd* self, uint32_t index, const lightspec* spec, const char* name, const void* value)
{
    return mrcrd_write(self, index, {{name, spec, value}});
}

int mrcrd_equal(const mrcrd* a, const mrcrd* b)
{
    if (a->rep == &mrcrdrep_null && b->rep == &mrcrdrep_null)
        return rcrddscrrep_equal(a->dscr.rep, b->dscr.rep);
    return mrcrdrep_equal(a->rep, b->rep);
}

int mrcrd_write(mrcrd* self, uint32_t index, std::initializer_list<FieldValue> fields)
{
    return index < self->size() ? store(self, index, fields, self->size(), self->size()) : -1;
}

int mrcrd_read(const mrcrd* self, uint32_t index, std::initializer_list<FieldTarget> fields)
{
    for (const FieldTarget& field : fields)
        if (mrcrdrep_getvalue(self->rep, index, field.spec, field.name, field.value) < 0)
            return -1;
    return 0;
}

int mrcrd_append(mrcrd* self, std::initializer_list<FieldValue> fields)
{
    const uint32_t index = self->size();
    return index < UINT32_MAX ? store(self, index, fields, index + 1, room_to_grow(index + 1)) : -1;
}

int mrcrd_push(const mrcrd* value, serport* port)
{
    const mrcrdrep* rep = value->rep;
    if (rcrddscrrep_rcrd_pushv(rep->dscr.rep, value->dscr.rep, rep->record(0), rep->count, port) < 0)
        return -1;
    return push_values(port, &value->dscr, &rep->count) < 0 ? -1 : 0;
}

int mrcrd_pull(mrcrd* value, serport* port)
{
    const Nesting level;
    Rcrddscr dscr;
    uint32_t count = 0;
    if (!level || rcrddscr_pull(&dscr, port) < 0 || mrcrd_redef(value, &dscr) < 0 ||
        dword_pull(&count, port) < 0)
        return -1;
    const bool credible = dscr.rep->count > 0 ? serport_holds(port, count, dscr.rep->least_wire_size)
                                              : count <= most_records_without_fields;
    return credible ? pull_records(value, count, port) : -1;
}

VEK_WIRE_ARRAYS(mrcrd, mrcrd);

} // namespace vek
