// The typed form of a keyed-object handler, for applications that build their handlers with a constructor:
//
//     const Objctframe<Str> lamps("lamp", &pool, &class_lamp, sizeof(lamp), 0, construct, destruct);
//
// It is an objcthnd like any other. Unlike `nullframe`, the frame over NullKey wants a key and keeps a byte
// for it.
#pragma once

#include <vek/objects/objcthnd.h>

namespace vek {

/// What an element holds of a key: the bare value, which the frame itself starts and ends.
template <class Key>
using StoredKey = std::conditional_t<std::same_as<Key, Str>, str,
                                     std::conditional_t<std::same_as<Key, Strpair>, strpair, Key>>;

template <class Key>
struct Objctframe : objcthnd, KeyFrame<StoredKey<Key>> {
    static const char* const Name;
    static const lightspec Class;
    static const objcthnd_ops Vspec;

    Objctframe(const char* name, objalloc* allocator, const objctspec* spec, uint32_t key_offset,
               int32_t object_offset, decltype(objcthnd::construct) constructor,
               decltype(objcthnd::destruct) destructor);

    /// From a node to its element, and back.
    static void* getobj(lnode* node);
    static lnode* getlink(const void* element);

    /// The key stored with an element. It is changed through `setkey` alone, which tells the registries.
    const StoredKey<Key>* keyof(const void* element) const;

    /// The class of the objects that this handler makes.
    const objctspec* getclass() const;
};

extern template struct Objctframe<Str>;
extern template struct Objctframe<Strpair>;
extern template struct Objctframe<Lpair>;
extern template struct Objctframe<Ppair>;
extern template struct Objctframe<NullKey>;
extern template struct Objctframe<void*>;
extern template struct Objctframe<int32_t>;

} // namespace vek
