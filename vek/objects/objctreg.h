// Keeping keyed objects: objctman on lists that belong to the caller, objctreg on a list of its own.
//
// Both call `oninit` once an object is linked and `onterm` before it is unlinked. Lists keep the order of
// creation. A manager searches; a registry that has grown large builds a hash index, so that it finds a key
// in constant time.
#pragma once

#include <vek/objects/objcthnd.h>

namespace vek {

struct objctman {
    const objcthnd* handler;
};

void objctman_init(objctman* self, const objcthnd* handler);
void objctman_term(objctman* self);

/// Appends a new object to the list without looking for its key. Null on failure.
void* objctman_create_objct(const objctman* self, list* objects, const void* key);

/// The first object of the list with that key, or null.
void* objctman_find_objct(const objctman* self, const list* objects, const void* key);

void objctman_destroy_objct(const objctman* self, list* objects, void* element);

/// Moves an object to the end of another list and gives its node.
lnode* objctman_move_objct(const objctman* self, list* from, void* element, list* to);

void objctman_clear_objctlist(const objctman* self, list* objects);

struct KeyIndex;

struct objctreg : objctman {
    list objects;
    lnode* cursor;
    mutable KeyIndex* index;
};

void objctreg_init(objctreg* self, const objcthnd* handler);

/// Both destroy every object, oldest first.
void objctreg_term(objctreg* self);
void objctreg_clear(objctreg* self);

void objctreg_swap(objctreg* a, objctreg* b);

/// The first object with that key, or null.
void* objctreg_find_objct(const objctreg* self, const void* key);

/// The object with that key, made if there is none. Null on failure.
void* objctreg_create_objct(objctreg* self, const void* key);

/// Destroys an object. If the cursor stands on it, the cursor moves on first.
void objctreg_destroy_objct(objctreg* self, void* element);

/// Takes over an object of the handler from the caller's list of spares, gives it a key and calls `oninit`.
void objctreg_adopt_objct(objctreg* self, list* spares, void* element, const void* key);

/// Like objctreg_destroy_objct(), but the object moves to the end of the spares instead of being destructed.
void objctreg_retire_objct(objctreg* self, void* element, list* spares);

/// Walk the objects with the registry's one cursor. Null at the end.
void* objctreg_first(objctreg* self);
void* objctreg_next(objctreg* self);

/// The same walk without the cursor.
void* objctreg_first_n(const objctreg* self);
void* objctreg_next_n(const objctreg* self, const void* element);

} // namespace vek
