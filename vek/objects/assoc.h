// Associations: 1:1, 1:N, N:1 and N:M links that live inside the objects they tie together.
//
// Each object embeds a context, and a static descriptor says where the context lies in either type. Only N:M
// links take memory, from the product handler "asslnk". An association owns no object. Terminating a context
// through its descriptor unlinks it, so that no partner is left pointing at a dead object.
//
//     struct room { assctxt1N lamps; };
//     struct lamp { assctxtN1 place; };
//     constexpr auto room_lamps = VEK_ASSOC(room, lamps, lamp, place);
//     constexpr auto lamp_room = room_lamps.reversed();
//
//     assocN1_link(&lamp_room, desk_lamp, study);
//     room* where = lamp_room.partner(desk_lamp);
//     for (lamp* each : room_lamps.partners(study))   // the body may unlink or destroy any of them
#pragma once

#include <vek/objects/prodhnd.h>

#include <concepts>

namespace vek {

/// Where the context lies in objects of the first and of the second type. Functions take them in that order.
struct assoc {
    uint32_t first_offset;
    uint32_t second_offset;
};

// 1:1

struct assctxt11 {
    assctxt11* partner;
};

void assctxt11_init(assctxt11* self);
void assctxt11_term(assctxt11* self);

int assoc11_ctxt_init(const assoc* self, void* a);

/// 0, or -1 if either object is linked already.
int assoc11_link(const assoc* self, void* a, void* b);

/// All three free the object and its partner, if it has one.
void assoc11_unlink(const assoc* self, void* a);
void assoc11_clear(const assoc* self, void* a);
void assoc11_ctxt_term(const assoc* self, void* a);

// 1:N and N:1, which are one association seen from its two sides

/// The one side: the contexts of its members, in the order of linking.
struct assctxt1N : list {};

/// The many side.
struct assctxtN1 : lnode {
    assctxt1N* owner;
};

void assctxtN1_init(assctxtN1* self);
void assctxtN1_term(assctxtN1* self);

/// These work on the list alone and leave every `owner` as it is.
void assctxt1N_init(assctxt1N* self);
void assctxt1N_term(assctxt1N* self);
void assctxt1N_link(assctxt1N* self, assctxtN1* member);
void assctxt1N_unlink(assctxt1N* self, assctxtN1* member);
assctxtN1* assctxt1N_first(const assctxt1N* self);
assctxtN1* assctxt1N_next(const assctxt1N* self, const assctxtN1* member);

int assoc1N_ctxt_init(const assoc* self, void* one);
int assocN1_ctxt_init(const assoc* self, void* many);

/// 0, or -1 if `many` has an owner already.
int assoc1N_link(const assoc* self, void* one, void* many);
int assocN1_link(const assoc* self, void* many, void* one);

/// Frees a member of `one`, given by its context.
void assoc1N_unlink(const assoc* self, void* one, assctxtN1* member);

/// Both free every member.
void assoc1N_clear(const assoc* self, void* one);
void assoc1N_ctxt_term(const assoc* self, void* one);

/// All three take the object from its owner, if it has one.
void assocN1_unlink(const assoc* self, void* many);
void assocN1_clear(const assoc* self, void* many);
void assocN1_ctxt_term(const assoc* self, void* many);

// N:M

/// An object's ends of its links, in the order of linking.
struct assctxt : list {};

/// One end of a link.
struct asslnk {
    assctxt* owner;
    asslnk* partner;
};

extern const lightspec class_asslnkhnd;
extern const prodhnd_ops vspec_asslnkhnd;
extern const prodhnd prodhnd_asslnk;

/// 0, or -1 after a message if the handler "asslnk" has never been found.
int assctxt_init(assctxt* self);
int assoc_ctxt_init(const assoc* self, void* a);

/// Adds a link, even between objects that have one. Gives the end in `a`, or null when memory runs out.
asslnk* assctxt_link(assctxt* a, assctxt* b);
asslnk* assoc_link(const assoc* self, void* a, void* b);

/// Removes both ends of a link, given its end in this object.
void assctxt_unlink(assctxt* self, asslnk* link);
void assoc_unlink(const assoc* self, void* a, asslnk* link);

/// All four remove every link of the object.
void assctxt_clear(assctxt* self);
void assctxt_term(assctxt* self);
void assoc_clear(const assoc* self, void* a);
void assoc_ctxt_term(const assoc* self, void* a);

asslnk* assctxt_first(const assctxt* self);
asslnk* assctxt_next(const assctxt* self, const asslnk* link);

/// The end in `a` of its first link with `b`, or null.
asslnk* assctxt_find(const assctxt* a, const assctxt* b);
asslnk* assoc_find(const assoc* self, const void* a, const void* b);

/// A descriptor that knows its types, and so leads from an object to its partners. Made by VEK_ASSOC.
template <class First, class FirstContext, class Second, class SecondContext>
struct Assoc : assoc {
    /// The same association from the other side.
    constexpr Assoc<Second, SecondContext, First, FirstContext> reversed() const
    {
        return {{second_offset, first_offset}};
    }

    FirstContext* context(const First* self) const { return at_offset<FirstContext>(self, first_offset); }

    /// For 1:1 and N:1: the object that `self` is linked with, or null.
    Second* partner(const First* self) const
    {
        if constexpr (std::same_as<FirstContext, assctxt11>)
            return holder(context(self)->partner);
        else
            return holder(context(self)->owner);
    }

    /// For 1:N and N:M: a walk over the objects that `self` is linked with, as safe as those of list.h.
    auto partners(const First* self) const
    {
        return ListWalk(*context(self), [*this](lnode* node) { return behind(node); });
    }

    /// For 1:N and N:M: the partner that was linked first, or null.
    Second* first_partner(const First* self) const { return behind(context(self)->first); }

    /// For N:M: the object at the other end of a link.
    Second* across(const asslnk* link) const { return link ? holder(link->partner->owner) : nullptr; }

private:
    Second* holder(const SecondContext* other) const
    {
        return other ? at_offset<Second>(other, -ptrdiff_t{second_offset}) : nullptr;
    }

    Second* behind(lnode* node) const
    {
        if constexpr (std::same_as<FirstContext, assctxt>)
            return across(element_of<asslnk>(node));
        else
            return holder(static_cast<assctxtN1*>(node));
    }
};

} // namespace vek

/// The descriptor of the association between two members.
#define VEK_ASSOC(First, first_member, Second, second_member)                                                \
    (::vek::Assoc<First, decltype(First::first_member), Second, decltype(Second::second_member)>{            \
        {VEK_OFFSETOF(First, first_member), VEK_OFFSETOF(Second, second_member)}})
