#include <vek/objects/objctframe.h>

namespace vek {

template <class Key>
constexpr const char* frame_name = nullptr;

template <class Key>
constinit const char* const Objctframe<Key>::Name = frame_name<Key>;

template <class Key>
constinit const lightspec Objctframe<Key>::Class{frame_name<Key>, &Vspec, &class_objcthnd};

template <class Key>
constinit const objcthnd_ops Objctframe<Key>::Vspec = KeyFrame<StoredKey<Key>>::table(Class);

template <class Key>
Objctframe<Key>::Objctframe(const char* name, objalloc* allocator, const objctspec* spec, uint32_t key_offset,
                            int32_t object_offset, decltype(objcthnd::construct) constructor,
                            decltype(objcthnd::destruct) destructor)
    : objcthnd{{{&Vspec}, name, allocator}, spec, key_offset, object_offset, constructor, destructor, 0}
{}

template <class Key>
void* Objctframe<Key>::getobj(lnode* node)
{
    return element_of(node);
}

template <class Key>
lnode* Objctframe<Key>::getlink(const void* element)
{
    return node_of(element);
}

template <class Key>
const StoredKey<Key>* Objctframe<Key>::keyof(const void* element) const
{
    return objcthnd_key<StoredKey<Key>>(this, element);
}

template <class Key>
const objctspec* Objctframe<Key>::getclass() const
{
    return spec;
}

#define VEK_TYPED_FRAME(Key, name)                                                                           \
    template <>                                                                                              \
    constexpr const char* frame_name<Key> = "Objctframe<" name ">";                                          \
    template struct Objctframe<Key>

VEK_TYPED_FRAME(Str, "Str");
VEK_TYPED_FRAME(Strpair, "Strpair");
VEK_TYPED_FRAME(Lpair, "Lpair");
VEK_TYPED_FRAME(Ppair, "Ppair");
VEK_TYPED_FRAME(NullKey, "NullKey");
VEK_TYPED_FRAME(void*, "void*");
VEK_TYPED_FRAME(int32_t, "long");

} // namespace vek
