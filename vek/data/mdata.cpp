/*
 * Implements arrays whose element type is known only at run time, in blocks that are shared until
 * written. A block does not record its type, so the handle passes it along, and it must be the
 * type the block was made with. Setting, adding and resizing go through clone_with_room, which
 * reuses an unshared block with enough room or builds another, and adopt, which puts the result in
 * the handle. Each slot up to the capacity is an initialised value, and those past the count are
 * empty. Zero shares mark the null block or one that mdata_clear kept for reuse.
 */
#include <vek/data/mdata.h>
#include <vek/objects/list.h>

#include <cstdlib>

namespace vek {

constinit const mdatarep mdatarep_null{};
constinit const mdata mdata_null{&dtypeVoid, const_cast<mdatarep*>(&mdatarep_null)};

namespace {

std::byte* slot(const mdatarep* rep, const dtype* type, size_t index)
{
    return at_offset<std::byte>(rep + 1, index * ops(type).sizeof_());
}

/// Applies `init` or `clear` to the slots from `first` up to `last`.
void empty_slots(mdatarep* rep, const dtype* type, uint32_t first, uint32_t last, void (*operation)(void*))
{
    // When a block grows in place, `first` lies past `last`: std::fill would get a reversed range,
    // while the loop does nothing.
    if (first < last && ops(type).plain)
        std::fill(slot(rep, type, first), slot(rep, type, last), std::byte{});
    else
        for (uint32_t i = first; i < last; ++i)
            operation(slot(rep, type, i));
}

mdatarep* clone_with_room(mdatarep* rep, const dtype* type, uint32_t count, uint32_t capacity)
{
    // Growing in place needs no work, as the slots past the count are empty already; shrinking
    // clears those given up. Setting the shares to 1 revives a block that mdata_clear left at 0.
    // The null block passes this test only for a count of 0.
    if (rep->shares < 2 && rep->capacity >= count) {
        if (rep != &mdatarep_null) {
            empty_slots(rep, type, count, rep->count, ops(type).clear);
            rep->count = count;
            rep->shares = 1;
        }
        return rep;
    }

    auto* fresh =
        static_cast<mdatarep*>(std::malloc(sizeof(mdatarep) + size_t{capacity} * ops(type).sizeof_()));
    if (!fresh)
        return nullptr;
    *fresh = {.shares = 1, .capacity = capacity, .count = count};
    // With 3 old elements, a count of 5 and a capacity of 8, all 8 slots are initialised, 0 to 2
    // are copied over and 3 to 7 stay empty. The old block is left intact, since other handles may
    // share it.
    empty_slots(fresh, type, 0, capacity, ops(type).init);
    for (uint32_t i = 0; i < std::min(rep->count, count); ++i)
        mdatarep_set(fresh, type, i, slot(rep, type, i));
    return fresh;
}

/// Makes a clone of its block the array's own. -1 if there is none.
int adopt(mdata* self, mdatarep* clone)
{
    if (!clone)
        return -1;
    // A block changed in place comes back as itself, and ending it would free what is about to be
    // kept.
    if (clone != self->rep)
        mdata_term(self);
    self->rep = clone;
    return 0;
}

/// Writes an element of an unshared block for `count` of them.
int store(mdata* self, uint32_t index, const void* value, uint32_t count, uint32_t capacity)
{
    if (value == self) { // a block that held a share of itself would never end
        // The extra share makes clone_with_room build a new block if the array has elements, and
        // the stored element then refers to the old one.
        const Mdata before = *self;
        return store(self, index, &before, count, capacity);
    }
    mdatarep* clone = clone_with_room(self->rep, self->type, count, capacity);
    if (clone) // before the old block goes, where the value may lie
        mdatarep_set(clone, self->type, index, value);
    return adopt(self, clone);
}

bool contains(const mdata* self, const void* value, uint32_t from = 0)
{
    return mdatarep_find(self->rep, self->type, value, from) < self->size();
}

/// Adds the wanted values of `source` to `out`, each at its last occurrence.
int add_distinct(mdata* out, const mdata* source, auto wanted)
{
    for (uint32_t i = 0; i < source->size(); ++i) {
        const void* value = slot(source->rep, source->type, i);
        // A value that occurs again further on is skipped here, so 1, 2, 1 gives 2, 1. Each test
        // may scan the rest of the array, so the time can grow with the square of the size.
        if (!contains(source, value, i + 1) && wanted(value) && mdata_add_elm(out, value) < 0)
            return -1;
    }
    return 0;
}

/// The distinct values of `a` that `take_a` wants, then those of `b` that `take_b` wants.
int combine(const mdata* a, const mdata* b, mdata* out, auto take_a, auto take_b)
{
    // Building apart and swapping at the end lets `out` be `a` or `b`, and leaves it as it was on
    // failure.
    Mdata result;
    mdata_redef(&result, a->type);
    if (a->type != b->type || add_distinct(&result, a, take_a) < 0 || add_distinct(&result, b, take_b) < 0)
        return -1;
    mdata_swap(out, &result);
    return 0;
}

constexpr auto all = [](const void*) { return true; };
constexpr auto none = [](const void*) { return false; };

} // namespace

// Blocks

mdatarep* mdatarep_clone(mdatarep* rep, const dtype* type, uint32_t count)
{
    return clone_with_room(rep, type, count, count);
}

void mdatarep_release(mdatarep* rep, const dtype* type)
{
    if (rep->shares > 0 || rep == &mdatarep_null)
        return;
    // Runs to the capacity, not the count, because the spare slots were initialised too.
    for (uint32_t i = 0; !ops(type).plain && i < rep->capacity; ++i)
        ops(type).term(slot(rep, type, i));
    std::free(rep);
}

void mdatarep_clear(mdatarep* rep, const dtype* type)
{
    if (rep != &mdatarep_null)
        empty_slots(rep, type, 0, std::exchange(rep->count, 0), ops(type).clear);
}

int mdatarep_equal(const mdatarep* a, const dtype* type, const mdatarep* b)
{
    if (a->count != b->count)
        return 0;
    // A block equals itself without its elements being asked, so two handles on the same void
    // elements are equal.
    for (uint32_t i = 0; a != b && i < a->count; ++i)
        if (!ops(type).equal(slot(a, type, i), slot(b, type, i)))
            return 0;
    return 1;
}

uint32_t mdatarep_find(const mdatarep* rep, const dtype* type, const void* value, uint32_t from)
{
    while (from < rep->count && !ops(type).equal(slot(rep, type, from), value))
        ++from;
    return from;
}

int mdatarep_get(const mdatarep* rep, const dtype* type, uint32_t index, void* value)
{
    if (index >= rep->count)
        return -1;
    ops(type).copy(value, slot(rep, type, index));
    return 0;
}

int mdatarep_set(mdatarep* rep, const dtype* type, uint32_t index, const void* value)
{
    if (index >= rep->count)
        return -1;
    // The shares are not looked at: the caller must hold the block alone, or other handles see the
    // change.
    ops(type).copy(slot(rep, type, index), value);
    return 0;
}

int mdatarep_cmp(const mdatarep* rep, const dtype* type, uint32_t index, const void* value, int* equal)
{
    if (index >= rep->count)
        return -1;
    *equal = ops(type).equal(slot(rep, type, index), value);
    return 0;
}

int mdatarep_swap_elm(mdatarep* rep, const dtype* type, uint32_t i, uint32_t j)
{
    if (i >= rep->count || j >= rep->count)
        return -1;
    ops(type).swap(slot(rep, type, i), slot(rep, type, j));
    return 0;
}

int mdatarep_push(const mdatarep* rep, const dtype* type, serport* port)
{
    if (rep->count > 0 && ops(type).pushv(slot(rep, type, 0), rep->count, port) < 0)
        return -1;
    // What is pushed last is pulled first. Elements, count and then the type name go out, and
    // mdata_pull reads name, count and elements.
    return dword_push(&rep->count, port) < 0 ? -1 : 0;
}

int mdatarep_pull(mdatarep* rep, const dtype* type, serport* port)
{
    return ops(type).pullv(slot(rep, type, 0), rep->count, port);
}

// Handles

void mdata_init(mdata* self, const dtype* type)
{
    *self = {type, mdata_null.rep};
}

void mdata_term(mdata* self)
{
    mdatarep* rep = std::exchange(self->rep, mdata_null.rep);
    if (rep->shares > 0)
        --rep->shares;
    mdatarep_release(rep, self->type);
}

void mdata_clear(mdata* self)
{
    // A shared block is left to its other holders. One held alone drops to 0 shares but stays in
    // the handle, emptied, so that its room can serve again.
    if (self->rep->shares > 0 && --self->rep->shares > 0)
        self->rep = mdata_null.rep;
    else
        mdatarep_clear(self->rep, self->type);
}

void mdata_redef(mdata* self, const dtype* type)
{
    // Must come first, because the old elements have to be ended by the old type.
    mdata_term(self);
    self->type = type;
}

void mdata_copy(mdata* self, const mdata* source)
{
    if (self->type == source->type && self->rep == source->rep)
        return;
    if (self->type == source->type && source->empty())
        return mdata_clear(self);

    // The old elements go last: the source may be one of them.
    mdata other{source->type, source->empty() ? mdata_null.rep : source->rep};
    if (!other.empty())
        ++other.rep->shares;
    mdata_swap(self, &other);
    mdata_term(&other);
}

void mdata_swap(mdata* a, mdata* b)
{
    std::swap(*a, *b);
}

int mdata_resize(mdata* self, uint32_t count)
{
    // An equal count leaves even a shared block as it is, so a resize does not promise a block of
    // the array's own.
    return count == self->size() ? 0 : adopt(self, mdatarep_clone(self->rep, self->type, count));
}

int mdata_set(mdata* self, uint32_t index, const void* value)
{
    return index < self->size() ? store(self, index, value, self->size(), self->size()) : -1;
}

int mdata_add_elm(mdata* self, const void* value)
{
    const uint32_t index = self->size();
    // The guard keeps index + 1 from wrapping to 0. The larger capacity counts only when a block
    // is built.
    return index < UINT32_MAX ? store(self, index, value, index + 1, room_to_grow(index + 1)) : -1;
}

int mdata_add(mdata* self, const mdata* other)
{
    // Its share also forces a new block when an array is added to itself: 1, 2 is resized to 4
    // slots elsewhere, and slots 2 and 3 are filled from the old block.
    const Mdata added = *other; // it may be the array itself, or lie in its block
    const uint32_t start = self->size();
    if (self->type != added.type || added.size() > UINT32_MAX - start ||
        mdata_resize(self, start + added.size()) < 0)
        return -1;
    for (uint32_t i = 0; i < added.size(); ++i)
        mdatarep_set(self->rep, self->type, start + i, slot(added.rep, added.type, i));
    return 0;
}

int mdata_union(const mdata* a, const mdata* b, mdata* out)
{
    // For 1, 2, 1 and 2, 3 this gives 2, 1, 3; the intersection is 2 and the difference 1.
    return combine(a, b, out, all, [a](const void* value) { return !contains(a, value); });
}

int mdata_intersect(const mdata* a, const mdata* b, mdata* out)
{
    return combine(
        a, b, out, [b](const void* value) { return contains(b, value); }, none);
}

int mdata_diff(const mdata* a, const mdata* b, mdata* out)
{
    return combine(
        a, b, out, [b](const void* value) { return !contains(b, value); }, none);
}

int mdata_push(const mdata* value, serport* port)
{
    return mdatarep_push(value->rep, value->type, port) < 0 || str_push(value->type->name, port) < 0 ? -1 : 0;
}

int mdata_pull(mdata* value, serport* port)
{
    // Elements may be arrays themselves, so pullv can lead back here; a level that tests false
    // ends the descent.
    const Nesting level;
    Str name;
    const dtype* type = level && str_pull(&name, port) >= 0 ? dtype_find(str_view(&name)) : nullptr;
    if (!type)
        return -1;
    mdata_redef(value, type);

    uint32_t count = 0;
    if (dword_pull(&count, port) < 0 || !serport_holds(port, count, ops(type).least_wire_size))
        return -1;
    for (uint32_t arrived = 0; arrived < count; arrived = value->size()) {
        // Plain elements get all their room at once, after the port was asked about the count. For
        // others the room is made in steps as elements arrive. A failure leaves the value with the
        // new type and the slots made so far.
        if (mdata_resize(value, ops(type).plain ? count : room_for_arrivals(arrived, count)) < 0 ||
            ops(type).pullv(slot(value->rep, type, arrived), value->size() - arrived, port) < 0)
            return -1;
    }
    return 0;
}

VEK_WIRE_ARRAYS(mdata, mdata);

int mdataacc_bind(mdataacc* self, mdata* data, const dtype* type)
{
    // Each type has one static object, so comparing addresses is enough. The binding takes no
    // share, so the array must outlive its use, and a refused call keeps the earlier binding.
    if (data->type != type)
        return -1;
    self->data = data;
    return 0;
}

} // namespace vek
