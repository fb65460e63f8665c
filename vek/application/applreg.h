// The registry of application classes and their objects, and `appltbl`, the system module through which a
// module adds its classes. Objects belong to their class's entry, and go when it does.
#pragma once

#include <vek/application/applobjct.h>
#include <vek/objects/objctreg.h>

namespace vek {

/// One class. It belongs to whoever registers it and must stay in place while it is registered.
struct applclass {
    const char* name; ///< of a registered product that is keyed by a str, and of the class that this makes

    // The rest is the registry's.
    objctreg objects;
    bool selected; ///< only while the registry works on a selection
    lnode link;
};

/// Needed once before anything else; an appltbl sees to it. The registry is never terminated.
void applreg_init();

/// The classes in the order of their registration, or null before applreg_init().
const list* applreg_classes();

/// Links an entry whose `objects` the caller has initialised. 0, or -1 if it has no name.
int applreg_add(applclass* entry);
void applreg_remove(applclass* entry);

/// The first class of that name, or null after a message.
applclass* applreg_class_find(const char* name);

/// The object of that class and name, which the first one makes if need be. Null after a message.
applobjct* applreg_objct_create(const str* class_name, const str* name);
applobjct* applreg_objct_find(const str* class_name, const str* name);

void applreg_objct_destroy(applobjct* doomed);

/// Whether the product is keyed, and its class derives from applobjct.
bool makes_applobjcts(const prodhnd* product);

/// The object in an element of the class's registry. Null for null.
inline applobjct* applclass_object(const applclass* self, void* element)
{
    return element ? at_offset<applobjct>(element, self->objects.handler->object_offset) : nullptr;
}

/// Its argument is a table of applclass, ended by a null name, that is registered as a whole or not at all.
/// Its destruction destroys the objects of those classes, the last class first.
struct appltbl : objct {
    applclass* begin;
    applclass* end;
};

VEK_DECLARE_CLASS(appltbl, objct_ops);

appltbl* appltbl_construct(appltbl* self, applclass* table);
void appltbl_destruct(appltbl* self);

} // namespace vek
