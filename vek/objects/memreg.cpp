#include <vek/objects/memreg.h>

namespace vek {

void memreg_init(memreg* self, objalloc* allocator)
{
    *self = {.allocator = allocator};
}

void memreg_term(memreg* self)
{
    memreg_clear(self);
}

void memreg_clear(memreg* self)
{
    for (void* element : elements(self->blocks))
        memreg_memobj_destroy(self, element);
}

void memreg_redef(memreg* self, objalloc* allocator)
{
    if (allocator == self->allocator)
        return;
    memreg_clear(self);
    self->allocator = allocator;
}

void* memreg_memobj_create(memreg* self)
{
    void* element = self->allocator ? objalloc_new(self->allocator) : nullptr;
    if (element)
        list_insert(&self->blocks, nullptr, node_of(element));
    return element;
}

void memreg_memobj_destroy(memreg* self, void* element)
{
    if (!self->allocator)
        return;
    list_erase(&self->blocks, node_of(element));
    objalloc_delete(self->allocator, element);
}

void* memreg_first(const memreg* self)
{
    return element_of(self->blocks.first);
}

void* memreg_next(const memreg*, const void* element)
{
    return element ? element_of(node_of(element)->next) : nullptr;
}

} // namespace vek
