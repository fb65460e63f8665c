#include <vek/objects/prodhnd.h>

namespace vek {

constinit const lightspec class_prodhnd{"prodhnd", nullptr, nullptr};

void prodhnd_info(const prodhnd* self, uint32_t* size, uint32_t* total, uint32_t* free)
{
    *size = self->allocator->size;
    *total = self->allocator->allocated;
    *free = self->allocator->free.count;
}

} // namespace vek
