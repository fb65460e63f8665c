/*
 * Ties objects together through contexts embedded in them, found by adding a descriptor's offsets
 * to an object's address. For 1:1 each side points at the other, and for 1:N a member's own node
 * sits in its owner's list. N:M takes two ends per link from link_handler, one in each object's
 * list and each pointing at the other. An N:M context has to be initialised before it is linked,
 * since that is what finds the handler.
 */
#include <vek/objects/assoc.h>
#include <vek/objects/prodreg.h>

namespace vek {

namespace {

objalloc alloc_asslnk;
// Set by the first assctxt_init that finds it and then shared by every N:M context. create_end and
// destroy_end use it unchecked.
const prodhnd* link_handler = nullptr;

template <class Context>
Context* first(const assoc* self, const void* object)
{
    return at_offset<Context>(object, self->first_offset);
}

template <class Context>
Context* second(const assoc* self, const void* object)
{
    return at_offset<Context>(object, self->second_offset);
}

int adopt(assctxt1N* owner, assctxtN1* member)
{
    if (member->owner)
        return -1;
    assctxt1N_link(owner, member);
    member->owner = owner;
    return 0;
}

// The owner may be null only when the member has none, as in assocN1_unlink; otherwise it has to
// be the list the member is in.
void disown(assctxt1N* owner, assctxtN1* member)
{
    if (member->owner)
        assctxt1N_unlink(owner, member);
    member->owner = nullptr;
}

// Runs when the handler creates an end; owner is the address that create_end passed. The partner
// stays null until assctxt_link has both ends.
void setup_end(asslnk* end, assctxt* const* owner)
{
    *end = {.owner = *owner, .partner = nullptr};
}

asslnk* create_end(assctxt* owner)
{
    return static_cast<asslnk*>(ops(link_handler).create_obj(link_handler, &owner));
}

void destroy_end(asslnk* end)
{
    ops(link_handler).destroy_obj(link_handler, end);
}

} // namespace

// 1:1

void assctxt11_init(assctxt11* self)
{
    self->partner = nullptr;
}

void assctxt11_term(assctxt11*) {}

int assoc11_ctxt_init(const assoc* self, void* a)
{
    assctxt11_init(first<assctxt11>(self, a));
    return 0;
}

int assoc11_link(const assoc* self, void* a, void* b)
{
    auto* near = first<assctxt11>(self, a);
    auto* far = second<assctxt11>(self, b);
    if (near->partner || far->partner)
        return -1;
    near->partner = far;
    far->partner = near;
    return 0;
}

void assoc11_unlink(const assoc* self, void* a)
{
    // The near side is emptied as its partner is read, so a second call finds null and does
    // nothing.
    if (assctxt11* far = std::exchange(first<assctxt11>(self, a)->partner, nullptr))
        far->partner = nullptr;
}

void assoc11_clear(const assoc* self, void* a)
{
    assoc11_unlink(self, a);
}

void assoc11_ctxt_term(const assoc* self, void* a)
{
    assoc11_unlink(self, a);
}

// 1:N and N:1

void assctxtN1_init(assctxtN1* self)
{
    *self = {};
}

void assctxtN1_term(assctxtN1*) {}

void assctxt1N_init(assctxt1N* self)
{
    list_init(self);
}

void assctxt1N_term(assctxt1N* self)
{
    list_term(self);
}

void assctxt1N_link(assctxt1N* self, assctxtN1* member)
{
    list_insert(self, nullptr, member);
}

void assctxt1N_unlink(assctxt1N* self, assctxtN1* member)
{
    list_erase(self, member);
}

assctxtN1* assctxt1N_first(const assctxt1N* self)
{
    return static_cast<assctxtN1*>(self->first);
}

assctxtN1* assctxt1N_next(const assctxt1N*, const assctxtN1* member)
{
    return member ? static_cast<assctxtN1*>(member->next) : nullptr;
}

int assoc1N_ctxt_init(const assoc* self, void* one)
{
    assctxt1N_init(first<assctxt1N>(self, one));
    return 0;
}

int assocN1_ctxt_init(const assoc* self, void* many)
{
    assctxtN1_init(first<assctxtN1>(self, many));
    return 0;
}

int assoc1N_link(const assoc* self, void* one, void* many)
{
    return adopt(first<assctxt1N>(self, one), second<assctxtN1>(self, many));
}

int assocN1_link(const assoc* self, void* many, void* one)
{
    return adopt(second<assctxt1N>(self, one), first<assctxtN1>(self, many));
}

void assoc1N_unlink(const assoc* self, void* one, assctxtN1* member)
{
    disown(first<assctxt1N>(self, one), member);
}

void assoc1N_clear(const assoc* self, void* one)
{
    auto* owner = first<assctxt1N>(self, one);
    // The walk allows the current member to be unlinked. Resetting owner lets adopt take the
    // member again.
    for (assctxtN1* member : nodes<assctxtN1>(*owner)) {
        assctxt1N_unlink(owner, member);
        member->owner = nullptr;
    }
}

void assoc1N_ctxt_term(const assoc* self, void* one)
{
    assoc1N_clear(self, one);
}

void assocN1_unlink(const assoc* self, void* many)
{
    auto* member = first<assctxtN1>(self, many);
    disown(member->owner, member);
}

void assocN1_clear(const assoc* self, void* many)
{
    assocN1_unlink(self, many);
}

void assocN1_ctxt_term(const assoc* self, void* many)
{
    assocN1_unlink(self, many);
}

// N:M

constinit const lightspec class_asslnkhnd{"asslnkhnd", &vspec_asslnkhnd, &class_prodhnd};
constinit const prodhnd_ops vspec_asslnkhnd = prodhnd_table<asslnk, setup_end>(class_asslnkhnd);
constinit const prodhnd prodhnd_asslnk{{&vspec_asslnkhnd}, "asslnk", &alloc_asslnk};

int assctxt_init(assctxt* self)
{
    // The list is set up even when the handler is missing, so terminating the context stays
    // harmless. A failed lookup leaves link_handler null, and the next context tries again.
    list_init(self);
    if (!link_handler)
        link_handler = prodreg_find("asslnk");
    return link_handler ? 0 : -1;
}

asslnk* assctxt_link(assctxt* a, assctxt* b)
{
    // Both ends exist before either list changes, so running out of memory at the second only has
    // the first to give back.
    asslnk* near = create_end(a);
    if (!near)
        return nullptr;
    asslnk* far = create_end(b);
    if (!far) {
        destroy_end(near);
        return nullptr;
    }
    list_insert(a, nullptr, node_of(near));
    list_insert(b, nullptr, node_of(far));
    near->partner = far;
    far->partner = near;
    return near;
}

void assctxt_unlink(assctxt* self, asslnk* link)
{
    // The partner and its owner are reached through the ends, so both are destroyed last.
    asslnk* far = link->partner;
    list_erase(self, node_of(link));
    list_erase(far->owner, node_of(far));
    destroy_end(link);
    destroy_end(far);
}

void assctxt_clear(assctxt* self)
{
    // Starts over from the first link each time: an object linked to itself has both ends in this
    // list, so a remembered next one could be destroyed along with the current.
    while (asslnk* link = assctxt_first(self))
        assctxt_unlink(self, link);
}

void assctxt_term(assctxt* self)
{
    assctxt_clear(self);
}

asslnk* assctxt_first(const assctxt* self)
{
    return element_of<asslnk>(self->first);
}

asslnk* assctxt_next(const assctxt*, const asslnk* link)
{
    return link ? element_of<asslnk>(node_of(link)->next) : nullptr;
}

asslnk* assctxt_find(const assctxt* a, const assctxt* b)
{
    // Both ends of a link are appended together, so the shorter list finds the same first link.
    if (b->count < a->count) {
        // The search from b gives the end in b, whose partner is the end in a. With 5 links in a
        // and 2 in b, at most 2 are looked at.
        const asslnk* far = assctxt_find(b, a);
        return far ? far->partner : nullptr;
    }
    asslnk* link = assctxt_first(a);
    while (link && link->partner->owner != b)
        link = assctxt_next(a, link);
    return link;
}

int assoc_ctxt_init(const assoc* self, void* a)
{
    return assctxt_init(first<assctxt>(self, a));
}

asslnk* assoc_link(const assoc* self, void* a, void* b)
{
    return assctxt_link(first<assctxt>(self, a), second<assctxt>(self, b));
}

void assoc_unlink(const assoc* self, void* a, asslnk* link)
{
    assctxt_unlink(first<assctxt>(self, a), link);
}

void assoc_clear(const assoc* self, void* a)
{
    assctxt_clear(first<assctxt>(self, a));
}

void assoc_ctxt_term(const assoc* self, void* a)
{
    assctxt_term(first<assctxt>(self, a));
}

asslnk* assoc_find(const assoc* self, const void* a, const void* b)
{
    return assctxt_find(first<assctxt>(self, a), second<assctxt>(self, b));
}

} // namespace vek
