/*
 * Keeps the list of application classes and creates, finds and destroys their objects by class
 * name and object name. An appltbl brings in a whole table of classes: its constructor ties each
 * entry to the product of the same name and then links it into the shared list, and its destructor
 * undoes both in reverse. Lookups go from the class name to the entry, and from there to the
 * entry's own object registry. The list must be initialised before it is used, which constructing
 * an appltbl takes care of.
 */
#include <vek/application/applreg.h>
#include <vek/objects/prodreg.h>
#include <vek/objects/table.h>

#include <cstdio>
#include <cstring>

namespace vek {

VEK_CLASS(appltbl, objct, .construct = adapt<appltbl_construct>, .destruct = adapt<appltbl_destruct>);
constinit const objct_ops vspec_appltbl = objct_table(class_appltbl);

namespace {

bool arinit = false;
list arlist;

int applclass_init(applclass* self)
{
    const prodhnd* product = prodreg_find(self->name);
    // Without this test the cast below would be wrong for a product that is no object handler. The
    // reset that follows keeps the name and clears the rest of the entry.
    if (!product || !makes_applobjcts(product))
        return -1;
    *self = {.name = self->name};
    objctreg_init(&self->objects, static_cast<const objcthnd*>(product));
    return 0;
}

void applclass_term(applclass* self)
{
    objctreg_term(&self->objects);
}

/// Finding and creating differ only in `lookup` and in their messages.
applobjct* obtain(const char* verb, auto lookup, const str* class_name, const str* name)
{
    if (!arinit)
        return nullptr;
    applclass* entry = applreg_class_find(str_text(class_name));
    if (!entry) {
        std::printf("applreg_objct_%s(): unknown class '%s'\n", verb, str_text(class_name));
        return nullptr;
    }
    // The registry deals in the product's elements, not in objects, which is why
    // applclass_object() has to translate the result.
    void* element = lookup(&entry->objects, name);
    if (!element)
        std::printf("applreg_objct_%s(): cannot %s '%s:%s'\n", verb, verb, str_text(class_name),
                    str_text(name));
    return applclass_object(entry, element);
}

} // namespace

void applreg_init()
{
    // Each appltbl calls this, so only the first call may set the list up; another would lose the
    // classes already linked.
    if (!std::exchange(arinit, true))
        list_init(&arlist);
}

const list* applreg_classes()
{
    return arinit ? &arlist : nullptr;
}

int applreg_add(applclass* entry)
{
    if (!entry->name || !*entry->name)
        return -1;
    // The entry itself is linked, not a copy, so it must stay in place until applreg_remove().
    list_insert(&arlist, nullptr, &entry->link);
    return 0;
}

void applreg_remove(applclass* entry)
{
    list_erase(&arlist, &entry->link);
}

applclass* applreg_class_find(const char* name)
{
    if (arinit)
        for (applclass* entry : members(arlist, &applclass::link))
            if (std::strcmp(entry->name, name) == 0)
                return entry;
    std::printf("applreg: unknown '%s'\n", name);
    return nullptr;
}

applobjct* applreg_objct_create(const str* class_name, const str* name)
{
    return obtain("create", objctreg_create_objct, class_name, name);
}

applobjct* applreg_objct_find(const str* class_name, const str* name)
{
    return obtain("find", objctreg_find_objct, class_name, name);
}

void applreg_objct_destroy(applobjct* doomed)
{
    // The entry is found by the name of the object's class, so that must be the name under which
    // the class was registered; otherwise a message is printed and the object stays. The offset
    // leads back from the object to its element: with 16, 0x2010 gives 0x2000.
    if (applclass* entry = applreg_class_find(class_of(doomed)->name))
        objctreg_destroy_objct(&entry->objects,
                               at_offset<void>(doomed, -entry->objects.handler->object_offset));
}

bool makes_applobjcts(const prodhnd* product)
{
    // The order matters: `spec` exists only in an object handler, and the first test guards the
    // cast in the second.
    return is_class(&class_objcthnd, class_of(product)) &&
           is_class(&class_applobjct, static_cast<const objcthnd*>(product)->spec);
}

appltbl* appltbl_construct(appltbl* self, applclass* table)
{
    applreg_init();
    const std::span entries = table_entries(table, &applclass::name);
    // Two passes, so that no class is listed until every entry has its product; one missing
    // product therefore leaves the list untouched. If the second pass fails, table_init() takes
    // its own links back, and only the first pass is left to undo.
    if (table_init(entries, applclass_init, applclass_term) < 0)
        return nullptr;
    if (table_init(entries, applreg_add, applreg_remove) < 0) {
        table_term(entries, applclass_term);
        return nullptr;
    }
    self->begin = table;
    self->end = table + entries.size();
    return self;
}

void appltbl_destruct(appltbl* self)
{
    const std::span entries(self->begin, self->end);
    // Unlinked first, so that no lookup can reach an entry whose registry is already gone.
    table_term(entries, applreg_remove);
    table_term(entries, applclass_term);
}

} // namespace vek
