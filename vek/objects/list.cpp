#include <vek/objects/list.h>

namespace vek {

namespace {
ListCursor* innermost_walk = nullptr;
}

ListCursor::ListCursor(const list& walked) : next_(walked.first), last_(walked.last), outer_(innermost_walk)
{
    innermost_walk = this;
}

ListCursor::~ListCursor()
{
    innermost_walk = outer_;
}

void ListCursor::avoid(const lnode* node)
{
    for (ListCursor* walk = innermost_walk; walk; walk = walk->outer_) {
        if (walk->next_ == node)
            walk->take();
        else if (walk->last_ == node)
            walk->last_ = node->prev;
    }
}

void list_init(list* self)
{
    *self = {};
}

void list_term(list*) {}

lnode* list_insert(list* self, lnode* position, lnode* node)
{
    lnode*& behind = position ? position->prev : self->last;
    node->prev = behind;
    node->next = position;
    (behind ? behind->next : self->first) = node;
    behind = node;
    ++self->count;
    return node;
}

lnode* list_erase(list* self, lnode* node)
{
    if (!node)
        return nullptr;
    ListCursor::avoid(node);
    (node->prev ? node->prev->next : self->first) = node->next;
    (node->next ? node->next->prev : self->last) = node->prev;
    --self->count;
    return node->next;
}

void list_erase_seq(list* self, lnode* first, lnode* last)
{
    while (first && first != last)
        first = list_erase(self, first);
}

lnode* list_splice(list* self, lnode* position, list* source, lnode* node)
{
    list_erase(source, node);
    return list_insert(self, position, node);
}

void list_splice_seq(list* self, lnode* position, list* source, lnode* first, lnode* last)
{
    if (!first || first == last)
        return;

    // The run's end is fixed beforehand: within one list, the moved nodes may land in the walk's way.
    const lnode* final_node = last ? last->prev : source->last;
    for (bool done = false; !done;) {
        lnode* node = first;
        first = node->next;
        done = node == final_node;
        list_splice(self, position, source, node);
    }
}

lnode* list_move(list* self, lnode* position, lnode* node)
{
    if (node && node != position && node->next != position)
        list_splice(self, position, self, node);
    return node;
}

bool list_contains(const list* self, const lnode* node)
{
    for (const lnode* member = self->first; member; member = member->next)
        if (member == node)
            return true;
    return false;
}

} // namespace vek
