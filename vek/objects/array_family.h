// The copy-on-write operations behind mstr and mstrpair, written once for any element.
#pragma once

#include <vek/objects/scope.h>
#include <vek/objects/serport.h>
#include <vek/objects/shared_array.h>
#include <vek/objects/value.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <unordered_set>
#include <vector>

namespace vek {

/// The operations; mstr.h has their contracts.
template <class T, const ArrayRep<T>& null_rep>
struct ArrayFamily {
    using Array = SharedArray<T>;
    using Rep = ArrayRep<T>;
    using Element = Value<T>;

    // On representations

    static Rep* rep_clone(Rep* rep, uint32_t count) { return clone_with_room(rep, count, count); }

    static void rep_release(Rep* rep)
    {
        if (rep->shares > 0 || rep == &null_rep)
            return;
        // clone_with_room initialises every slot up to the capacity, so all of them are
        // terminated, not just the first count.
        for (T& slot : std::span(rep->begin(), rep->capacity))
            Element::term(&slot);
        std::free(rep);
    }

    static void rep_clear(Rep* rep)
    {
        if (rep != &null_rep)
            set_count(rep, 0);
    }

    static int rep_get(const Rep* rep, uint32_t index, T* element)
    {
        if (index >= rep->count)
            return -1;
        Element::copy(element, rep->begin() + index);
        return 0;
    }

    static int rep_set(Rep* rep, uint32_t index, const T* element)
    {
        if (index >= rep->count)
            return -1;
        Element::copy(rep->begin() + index, element);
        return 0;
    }

    static int rep_swap_elm(Rep* rep, uint32_t i, uint32_t j)
    {
        if (i >= rep->count || j >= rep->count)
            return -1;
        Element::swap(rep->begin() + i, rep->begin() + j);
        return 0;
    }

    static int rep_push(const Rep* rep, serport* port)
    {
        // The count goes in after the elements because pull takes it out first: the port gives
        // back last what was pushed first.
        return Wire<T>::pushv(rep->begin(), rep->count, port) < 0 ? -1 : dword_push(&rep->count, port);
    }

    static int rep_pull(Rep* rep, serport* port) { return Wire<T>::pullv(rep->begin(), rep->count, port); }

    // On handles

    static void init(Array* self) { self->rep = const_cast<Rep*>(&null_rep); }

    static void term(Array* self)
    {
        if (self->rep->shares > 0)
            --self->rep->shares;
        rep_release(self->rep);
        init(self);
    }

    static void clear(Array* self)
    {
        // With two shares this handle moves to null_rep and the other keeps the elements. With
        // one, the block stays here at zero shares and keeps its capacity; clone_with_room sets
        // the count back to 1 on reuse, and term frees it.
        if (self->rep->shares > 0 && --self->rep->shares > 0)
            init(self);
        else
            rep_clear(self->rep);
    }

    static void copy(Array* self, const Array* source)
    {
        if (self->rep == source->rep)
            return;
        // An empty source may hold null_rep or a cleared block at zero shares. Taking a share in
        // that block would count one for two handles, and the first term would free it under the
        // other.
        if (source->empty())
            return clear(self);
        term(self);
        self->rep = source->rep;
        ++self->rep->shares;
    }

    static int resize(Array* self, uint32_t count)
    {
        return count == self->size() ? 0 : make_private(self, count, count);
    }

    static int set(Array* self, uint32_t index, const T* element)
    {
        // Making the block private keeps the write from the other sharers. The element may lie in
        // this array: a block that gets replaced here lives on with another sharer.
        if (index >= self->size() || make_private(self, self->size(), self->size()) < 0)
            return -1;
        return rep_set(self->rep, index, element);
    }

    static int add(Array* self, const Array* other)
    {
        // Both sizes are read before growing, because other may be self: adding [x, y] to itself
        // gives start 2 and added 2, and slots 2 and 3 then take elements 0 and 1 of the grown
        // array.
        const uint32_t start = self->size();
        const uint32_t added = other->size();
        if (added > 0 && grow(self, added) < 0)
            return -1;
        for (uint32_t i = 0; i < added; ++i)
            rep_set(self->rep, start + i, &(*other)[i]);
        return 0;
    }

    static int add_elm(Array* self, const T* element)
    {
        const Holder<T> held = *element; // it may lie in the block that is about to be replaced
        return grow(self, 1) < 0 ? -1 : rep_set(self->rep, self->size() - 1, &held);
    }

    static int pull(Array* self, serport* port)
    {
        uint32_t count = 0;
        if (dword_pull(&count, port) < 0 || !serport_holds(port, count, Wire<T>::least_size) ||
            make_private(self, count, count) < 0)
            return -1;
        return rep_pull(self->rep, port);
    }

    // As sets

    static int unite(const Array* a, const Array* b, Array* out)
    {
        return select(out, [&](Selection& chosen) {
            choose_distinct(*a, chosen, [](const T*) { return true; });
            choose_distinct(*b, chosen,
                            [in_a = set_of(*a)](const T* value) { return !in_a.contains(value); });
        });
    }

    /// The distinct values of `a` that are in `b`, or those that are not.
    static int sift(const Array* a, const Array* b, bool wanted_in_b, Array* out)
    {
        return select(out, [&](Selection& chosen) {
            choose_distinct(*a, chosen, [&, in_b = set_of(*b)](const T* value) {
                return in_b.contains(value) == wanted_in_b;
            });
        });
    }

private:
    // Hashes and compares what the pointers lead to, so a Set copies no elements but needs its
    // array unchanged while in use.
    struct ByValue {
        size_t operator()(const T* value) const { return Element::hash(value); }
        bool operator()(const T* a, const T* b) const { return Element::equal(a, b); }
    };
    using Set = std::unordered_set<const T*, ByValue, ByValue>;
    using Selection = std::vector<Holder<T>>;

    // Slots from count up to the capacity are kept cleared, so raising the count later exposes
    // cleared elements and no old values.
    static void set_count(Rep* rep, uint32_t count)
    {
        for (uint32_t i = count; i < rep->count; ++i)
            Element::clear(rep->begin() + i);
        rep->count = count;
    }

    // Reuses the block if at most one handle holds it and it has room; otherwise copies what fits
    // into a fresh block with one share. The old block keeps its share count, so the caller has to
    // give up its own share.
    static Rep* clone_with_room(Rep* rep, uint32_t count, uint32_t capacity)
    {
        if (rep->shares < 2 && rep->capacity >= count) {
            if (rep != &null_rep) {
                set_count(rep, count);
                rep->shares = 1;
            }
            return rep;
        }

        auto* fresh = static_cast<Rep*>(std::malloc(sizeof(Rep) + capacity * sizeof(T)));
        if (!fresh)
            return nullptr;
        *fresh = {.shares = 1, .capacity = capacity, .count = count};
        for (T& slot : std::span(fresh->begin(), capacity))
            Element::init(&slot);
        for (uint32_t i = 0; i < std::min(rep->count, count); ++i)
            Element::copy(fresh->begin() + i, rep->begin() + i);
        return fresh;
    }

    // On failure the handle keeps its old block. A replaced block loses this handle's share
    // through term, which frees it if that was the last.
    static int make_private(Array* self, uint32_t count, uint32_t capacity)
    {
        Rep* rep = clone_with_room(self->rep, count, capacity);
        if (!rep)
            return -1;
        if (rep != self->rep)
            term(self);
        self->rep = rep;
        return 0;
    }

    static int grow(Array* self, uint32_t added)
    {
        const uint64_t count = uint64_t{self->size()} + added;
        return count > UINT32_MAX ? -1 : make_private(self, count, room_to_grow(count));
    }

    static Set set_of(const Array& array)
    {
        Set values;
        for (const T& value : array)
            values.insert(&value);
        return values;
    }

    /// Each value counts at its last occurrence.
    static void choose_distinct(const Array& array, Selection& chosen, auto wanted)
    {
        // [x, y, x] is walked from its end: x and y are chosen and the first x is skipped, then
        // the reversal gives [y, x]. It begins at start, so values chosen earlier keep their
        // places.
        const size_t start = chosen.size();
        Set seen;
        for (const T* value = array.end(); value-- != array.begin();)
            if (seen.insert(value).second && wanted(value))
                chosen.emplace_back(*value);
        std::reverse(chosen.begin() + start, chosen.end());
    }

    static int select(Array* out, auto choose)
    {
        // The chosen values are held as copies until the choice is complete, so out may be the
        // same array as a or b, and it is unchanged when memory runs out.
        Selection chosen;
        if (catch_no_memory([&] { choose(chosen); }) < 0 ||
            make_private(out, chosen.size(), chosen.size()) < 0)
            return -1;
        for (uint32_t i = 0; i < chosen.size(); ++i)
            rep_set(out->rep, i, &chosen[i]);
        return 0;
    }
};

} // namespace vek
