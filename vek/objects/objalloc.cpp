#include <vek/objects/objalloc.h>

#include <cstdlib>
#include <cstring>

// Poisoning a pooled element lets the sanitizer see a use after free. In other builds it compiles to nothing.
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size)
#define ASAN_UNPOISON_MEMORY_REGION(address, size)
#endif

namespace vek {

void objalloc_init(objalloc* self, uint32_t size)
{
    *self = {.size = size};
}

void objalloc_term(objalloc* self)
{
    while (lnode* node = self->free.first) {
        list_erase(&self->free, node);
        std::free(node);
    }
}

void* objalloc_new(objalloc* self)
{
    lnode* node = self->free.first;
    if (node) {
        list_erase(&self->free, node);
        ASAN_UNPOISON_MEMORY_REGION(element_of(node), self->size);
    } else {
        node = static_cast<lnode*>(std::malloc(sizeof(lnode) + self->size));
        if (!node)
            return nullptr;
        *node = {};
        ++self->allocated;
    }
    return std::memset(element_of(node), 0xFF, self->size);
}

void objalloc_delete(objalloc* self, void* element)
{
    list_insert(&self->free, nullptr, node_of(element));
    ASAN_POISON_MEMORY_REGION(element, self->size);
}

} // namespace vek
