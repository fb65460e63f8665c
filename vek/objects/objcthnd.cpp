#include <vek/objects/objcthnd.h>
#include <vek/objects/prodreg.h>

namespace vek {

constinit const lightspec class_objcthnd{"objcthnd", nullptr, &class_prodhnd};

namespace {

/// Unlike a frame over NullKey, this one stores nothing and wants no key pointer.
constexpr objcthnd_ops keyless_table(const lightspec& spec)
{
    objcthnd_ops frame = KeyFrame<NullKey>::table(spec);
    frame.initkey = [](const objcthnd*, void*, const void*) { return 0; };
    frame.getkey = [](const objcthnd*, const void*, void*) {};
    frame.setkey = [](const objcthnd*, void*, const void*) { return -1; };
    frame.keysize = [] { return 0U; };
    return frame;
}

} // namespace

#define VEK_KEY_FRAME(name, make_table)                                                                      \
    constinit const lightspec class_##name{#name, &vspec_##name, &class_objcthnd};                           \
    constinit const objcthnd_ops vspec_##name = make_table(class_##name)

VEK_KEY_FRAME(nullframe, keyless_table);
VEK_KEY_FRAME(longframe, KeyFrame<int32_t>::table);
VEK_KEY_FRAME(lpairframe, KeyFrame<Lpair>::table);
VEK_KEY_FRAME(strframe, KeyFrame<str>::table);
VEK_KEY_FRAME(strpairframe, KeyFrame<strpair>::table);
VEK_KEY_FRAME(ptrframe, KeyFrame<void*>::table);
VEK_KEY_FRAME(ppairframe, KeyFrame<Ppair>::table);

int objcthnd_init(const objcthnd* self)
{
    if (class_acquire(self->spec) < 0)
        return -1;
    objalloc_init(self->allocator, self->key_offset + ops(self).keysize());
    return 0;
}

void objcthnd_term(const objcthnd* self)
{
    objalloc_term(self->allocator);
    class_release(self->spec);
}

void* objcthnd_create_obj(const objcthnd* self, const void* key)
{
    void* element = objalloc_new(self->allocator);
    if (!element)
        return nullptr;
    if (ops(self).initkey(self, element, key) >= 0) {
        if (self->construct(self->spec, at_offset<void>(element, self->object_offset), nullptr))
            return element;
        ops(self).termkey(self, element);
    }
    objalloc_delete(self->allocator, element);
    return nullptr;
}

void objcthnd_destroy_obj(const objcthnd* self, void* element)
{
    self->destruct(at_offset<void>(element, self->object_offset));
    ops(self).termkey(self, element);
    objalloc_delete(self->allocator, element);
}

void objcthnd_info(const objcthnd* self, uint32_t* size, uint32_t* total, uint32_t* free)
{
    prodhnd_info(self, size, total, free);
}

const objcthnd* objcthnd_find(const char* name)
{
    return static_cast<const objcthnd*>(prodreg_find(name));
}

} // namespace vek
