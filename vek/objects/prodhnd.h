// Product handlers: named, static factories that each make one kind of element from a pool of their own.
// A handler works between its `init` and `term`, which the product registry calls (prodreg.h).
#pragma once

#include <vek/objects/class.h>
#include <vek/objects/objalloc.h>

namespace vek {

struct prodhnd;

struct prodhnd_ops : optable {
    int (*init)(const prodhnd* self);
    void (*term)(const prodhnd* self);
    void* (*create_obj)(const prodhnd* self, const void* argument);
    void (*destroy_obj)(const prodhnd* self, void* element);
    void (*info)(const prodhnd* self, uint32_t* size, uint32_t* total, uint32_t* free);
};

struct prodhnd : object {
    using Ops = prodhnd_ops;
    const char* name;
    objalloc* allocator;
};

extern const lightspec class_prodhnd;

/// The figures of the handler's pool: the `info` of every handler in the library.
void prodhnd_info(const prodhnd* self, uint32_t* size, uint32_t* total, uint32_t* free);

/// The table of a handler whose elements are plain structs. `setup` (T*, argument) fills a new element and
/// cannot fail; `teardown` (T*), if there is one, releases what the element holds.
template <class T, auto setup, auto teardown = nullptr>
constexpr prodhnd_ops prodhnd_table(const lightspec& spec)
{
    const prodhnd_ops own{
        .init =
            [](const prodhnd* self) {
                objalloc_init(self->allocator, sizeof(T));
                return 0;
            },
        .term = [](const prodhnd* self) { objalloc_term(self->allocator); },
        .create_obj =
            [](const prodhnd* self, const void* argument) {
                void (*const fill)(void*, const void*) = adapt<setup>;
                void* element = objalloc_new(self->allocator);
                if (element)
                    fill(element, argument);
                return element;
            },
        .destroy_obj =
            [](const prodhnd* self, void* element) {
                if constexpr (!std::is_null_pointer_v<decltype(teardown)>)
                    teardown(static_cast<T*>(element));
                objalloc_delete(self->allocator, element);
            },
        .info = prodhnd_info,
    };
    return extend(optable{&spec}, own);
}

} // namespace vek
