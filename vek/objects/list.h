// The intrusive doubly linked list under every registry, pool and queue.
//
// A list links nodes and owns nothing. Callbacks run while lists are being walked, and may unlink anything,
// so the walks here are told of every unlinking: a range-for over nodes(), members() or elements() visits
// the nodes that were on the list when it began and are still on it when their turn comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace vek {

struct lnode {
    lnode* prev;
    lnode* next;
};

struct list {
    lnode* first;
    lnode* last;
    uint32_t count;
};

void list_init(list* self);
void list_term(list* self);

/// Links `node` in front of `position` (null: at the end) and gives it back.
lnode* list_insert(list* self, lnode* position, lnode* node);

/// Unlinks `node`, whose own links stay as they were, and gives its successor. A null node gives null.
lnode* list_erase(list* self, lnode* node);

/// Unlinks the run [first, last); a null `last` is the end of the list.
void list_erase_seq(list* self, lnode* first, lnode* last);

/// Moves `node` from `source` in front of `position` (null: at the end) and gives it back.
lnode* list_splice(list* self, lnode* position, list* source, lnode* node);

/// Moves the run [first, last) of `source` in front of `position`, keeping its order.
void list_splice_seq(list* self, lnode* position, list* source, lnode* first, lnode* last);

/// Moves a node of the list in front of `position` (null: to the end) and gives it back.
lnode* list_move(list* self, lnode* position, lnode* node);

/// Whether the node is on the list, by a search.
bool list_contains(const list* self, const lnode* node);

/// The body of an allocator element, which follows its node. Null for null.
template <class T = void>
T* element_of(lnode* node)
{
    return node ? static_cast<T*>(static_cast<void*>(node + 1)) : nullptr;
}

/// The node in front of an allocator element's body.
inline lnode* node_of(const void* element)
{
    return static_cast<lnode*>(const_cast<void*>(element)) - 1;
}

/// The thing that lies `offset` bytes from `base`.
template <class T>
T* at_offset(const void* base, ptrdiff_t offset)
{
    return static_cast<T*>(static_cast<void*>(static_cast<char*>(const_cast<void*>(base)) + offset));
}

/// The object that holds `*part` as its `member`. Null for null.
template <class Owner, class Member>
Owner* owner_of(Member Owner::*member, const std::type_identity_t<Member>* part)
{
    alignas(Owner) char probe[sizeof(Owner)];
    const ptrdiff_t offset =
        reinterpret_cast<const char*>(&(reinterpret_cast<Owner*>(probe)->*member)) - probe;
    return part ? at_offset<Owner>(part, -offset) : nullptr;
}

/// The position of one walk in progress. Walks nest, and end in the reverse order of their beginning.
class ListCursor {
public:
    explicit ListCursor(const list& walked);
    ~ListCursor();
    ListCursor(const ListCursor&) = delete;
    ListCursor& operator=(const ListCursor&) = delete;

    /// The next node, or null at the end.
    lnode* take()
    {
        lnode* node = next_;
        next_ = node == last_ || !node ? nullptr : node->next;
        return node;
    }

    /// Moves every walk off a node that is about to be unlinked.
    static void avoid(const lnode* node);

private:
    lnode* next_;
    lnode* last_;
    ListCursor* outer_;
};

/// A walk as a range of whatever `Project` makes of each node.
template <class Project>
class ListWalk {
public:
    struct iterator {
        ListWalk* walk;
        lnode* node;

        auto operator*() const { return walk->project_(node); }
        void operator++() { node = walk->cursor_.take(); }
        bool operator==(std::default_sentinel_t) const { return !node; }
    };

    ListWalk(const list& walked, Project project) : cursor_(walked), project_(project) {}
    iterator begin() { return {this, cursor_.take()}; }
    std::default_sentinel_t end() const { return {}; }

private:
    ListCursor cursor_;
    Project project_;
};

/// Walks a list of structs that derive from lnode.
template <class T = lnode>
auto nodes(const list& walked)
{
    return ListWalk(walked, [](lnode* node) { return static_cast<T*>(node); });
}

/// Walks a list of structs that are linked through a member, which is an lnode or derives from one.
template <class T, class Link>
auto members(const list& walked, Link T::*link)
{
    return ListWalk(walked, [link](lnode* node) { return owner_of(link, static_cast<Link*>(node)); });
}

/// Walks a list of allocator elements.
template <class T = void>
auto elements(const list& walked)
{
    return ListWalk(walked, [](lnode* node) { return static_cast<T*>(static_cast<void*>(node + 1)); });
}

} // namespace vek
