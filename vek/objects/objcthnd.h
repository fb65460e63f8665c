// Keyed-object handlers: product handlers that build an object of a class and store a key beside it.
//
// The handler's operation table is its key frame, which fixes the type of the key. All frames are one
// template over Value<Key>. A handler for a declared class takes one line:
//
//     VEK_PRODUCT(lamp, strframe);   // defines prodhnd_lamp: lamps, keyed by a str
#pragma once

#include <vek/objects/prodhnd.h>
#include <vek/objects/strpair.h>

namespace vek {

struct objcthnd;

/// A null key pointer is refused by `initkey` and `setkey` (-1) and equals nothing.
struct objcthnd_ops : prodhnd_ops {
    int (*initkey)(const objcthnd* self, void* element, const void* key);
    void (*termkey)(const objcthnd* self, void* element);
    int (*cmpkey)(const objcthnd* self, const void* element, const void* key); ///< non-zero for equal
    void (*getkey)(const objcthnd* self, const void* element, void* key);
    int (*setkey)(const objcthnd* self, void* element, const void* key);
    uint32_t (*keysize)();
    size_t (*hashkey)(const void* key); ///< optional; lets a large registry find a key without a search
};

struct objcthnd : prodhnd {
    using Ops = objcthnd_ops;
    const objctspec* spec;
    uint32_t key_offset;
    int32_t object_offset;
    void* (*construct)(const objctspec* spec, void* memory, void* argument);
    void (*destruct)(void* self);

    /// Counts the changes to keys and lists that no registry has seen, so that their indexes notice them.
    mutable uint32_t revision;
};

extern const lightspec class_objcthnd;

/// Keeps the handler's class initialised until objcthnd_term(). 0, or -1 when the class init fails.
int objcthnd_init(const objcthnd* self);
void objcthnd_term(const objcthnd* self);

/// A new element with its key stored and its object constructed at the object offset, or null. Does not
/// call `oninit`.
void* objcthnd_create_obj(const objcthnd* self, const void* key);
void objcthnd_destroy_obj(const objcthnd* self, void* element);
void objcthnd_info(const objcthnd* self, uint32_t* size, uint32_t* total, uint32_t* free);

/// The registered handler of that name, or null after a message. It must be a keyed-object handler.
const objcthnd* objcthnd_find(const char* name);

/// The key stored with an element.
template <class Key = void>
Key* objcthnd_key(const objcthnd* self, const void* element)
{
    return at_offset<Key>(element, self->key_offset);
}

using Lpair = Pair<int32_t>;
using Ppair = Pair<void*>;

/// The key of objects that have none. It equals nothing, so every find-or-create creates.
struct NullKey {
    friend bool operator==(NullKey, NullKey) { return false; }
};

/// The operations of the frame for one type of key.
template <class Key>
struct KeyFrame {
    static int __initkey(const objcthnd* self, void* element, const void* key)
    {
        if (!key)
            return -1;
        Value<Key>::init(objcthnd_key<Key>(self, element));
        Value<Key>::copy(objcthnd_key<Key>(self, element), static_cast<const Key*>(key));
        return 0;
    }

    static void __termkey(const objcthnd* self, void* element)
    {
        Value<Key>::term(objcthnd_key<Key>(self, element));
    }

    static int __cmpkey(const objcthnd* self, const void* element, const void* key)
    {
        return key && Value<Key>::equal(objcthnd_key<Key>(self, element), static_cast<const Key*>(key));
    }

    static void __getkey(const objcthnd* self, const void* element, void* key)
    {
        Value<Key>::copy(static_cast<Key*>(key), objcthnd_key<Key>(self, element));
    }

    static int __setkey(const objcthnd* self, void* element, const void* key)
    {
        if (!key)
            return -1;
        Value<Key>::copy(objcthnd_key<Key>(self, element), static_cast<const Key*>(key));
        ++self->revision;
        return 0;
    }

    static uint32_t __keysize() { return sizeof(Key); }

    static constexpr objcthnd_ops table(const lightspec& spec)
    {
        const prodhnd_ops product{{&spec},
                                  adapt<objcthnd_init>,
                                  adapt<objcthnd_term>,
                                  adapt<objcthnd_create_obj>,
                                  adapt<objcthnd_destroy_obj>,
                                  adapt<objcthnd_info>};
        objcthnd_ops frame{product, __initkey, __termkey, __cmpkey, __getkey, __setkey, __keysize};
        if constexpr (!std::is_empty_v<Key>)
            frame.hashkey = adapt<Value<Key>::hash>;
        return frame;
    }
};

extern const lightspec class_nullframe, class_longframe, class_lpairframe, class_strframe, class_strpairframe,
    class_ptrframe, class_ppairframe;

/// For no key, int32_t, Lpair, str, strpair, void* and Ppair.
extern const objcthnd_ops vspec_nullframe, vspec_longframe, vspec_lpairframe, vspec_strframe,
    vspec_strpairframe, vspec_ptrframe, vspec_ppairframe;

/// A handler whose elements are an `Object` followed by its key.
template <class Object>
constexpr objcthnd objcthnd_for(const objcthnd_ops& frame, const char* name, objalloc& allocator,
                                const objctspec& spec)
{
    return {{{&frame}, name, &allocator}, &spec, sizeof(Object), 0, construct, destruct, 0};
}

} // namespace vek

#define VEK_DECLARE_PRODUCT(name) extern const ::vek::objcthnd prodhnd_##name

/// Defines `prodhnd_<name>`, which makes objects of the struct and class `name` under keys of that frame.
#define VEK_PRODUCT(name, frame)                                                                             \
    static ::vek::objalloc allocator_##name;                                                                 \
    VEK_DECLARE_PRODUCT(name);                                                                               \
    constinit const ::vek::objcthnd prodhnd_##name =                                                         \
        ::vek::objcthnd_for<name>(::vek::vspec_##frame, #name, allocator_##name, class_##name)
