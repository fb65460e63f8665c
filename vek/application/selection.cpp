#include <vek/application/applobjct_config.h>
#include <vek/application/applreg.h>
#include <vek/application/selection.h>
#include <vek/objects/table.h>

#include <vector>

namespace vek {

namespace {

bool is_wildcard(const str& name)
{
    return str_view(&name) == "*";
}

/// Walks the registry's classes. There are none before it is initialised.
auto all_classes()
{
    static constexpr list none{};
    return members(applreg_classes() ? *applreg_classes() : none, &applclass::link);
}

void mark(applclass* entry, void* element)
{
    if (element) {
        entry->selected = true;
        applclass_object(entry, element)->selected = true;
    }
}

void mark_named(applclass* entry, const str& name)
{
    if (!is_wildcard(name))
        return mark(entry, objctreg_find_objct(&entry->objects, &name));
    for (void* element : elements(entry->objects.objects))
        mark(entry, element);
}

int applreg_objct_mark(const mstrpair* selection)
{
    if (!applreg_classes())
        return -1;
    for (const auto& [class_name, name] : *selection) {
        if (is_wildcard(class_name)) {
            for (applclass* entry : all_classes())
                mark_named(entry, name);
            if (is_wildcard(name))
                break;
        } else if (applclass* entry = applreg_class_find(str_text(&class_name))) {
            mark_named(entry, name);
        } else {
            return -1;
        }
    }
    return 0;
}

enum class Marks { Clear, Keep };

void visit_marked(Marks marks, auto visit)
{
    const bool keep = marks == Marks::Keep;
    for (applclass* entry : all_classes()) {
        if (!std::exchange(entry->selected, entry->selected && keep))
            continue;
        for (void* element : elements(entry->objects.objects)) {
            applobjct* object = applclass_object(entry, element);
            if (std::exchange(object->selected, object->selected && keep))
                visit(object);
        }
    }
}

int for_selection(const mstrpair* selection, auto visit)
{
    const int result = applreg_objct_mark(selection);
    visit_marked(Marks::Clear, visit);
    return result;
}

int applclass_getattrdef(const applclass* self, mstrpair* out)
{
    const auto* table = static_cast<const applobjct_ops*>(self->objects.handler->spec->vspec);
    for (const attrentry& row : table_entries(table->get_attrtbl(), &attrentry::name)) {
        Strpair definition;
        if (str_assign(&definition.first, row.name) < 0 ||
            str_assign(&definition.second, class_of(row.attribute)->name) < 0 ||
            mstrpair_add_elm(out, &definition) < 0)
            return -1;
    }
    return 0;
}

int describe_class(const applclass* entry, mrcrd* out, uint32_t row)
{
    Str name;
    Mstrpair attributes;
    if (str_assign(&name, entry->name) < 0 || applclass_getattrdef(entry, &attributes) < 0)
        return -1;
    return mrcrd_write(out, row, {{"Class", name}, {"AttrDef", attributes}});
}

int describe_classes(const std::vector<const applclass*>& entries, mrcrd* out)
{
    if (!entries.empty() && mrcrd_resize(out, static_cast<uint32_t>(entries.size())) < 0)
        return -1;
    for (uint32_t row = 0; row < entries.size(); ++row)
        if (describe_class(entries[row], out, row) < 0)
            return -1;
    return 0;
}

int append_object(const applobjct* object, mrcrd* out)
{
    Str class_name, state;
    if (str_assign(&class_name, ops(object).get_prodhnd()->name) < 0 ||
        str_assign(&state, object->machine.current->name) < 0)
        return -1;
    const bool32 verbosity = object->verbosity;
    return mrcrd_append(out, {{"Class", class_name},
                              {"Objct", applobjct_name(object)},
                              {"State", state},
                              {"Active", object->started},
                              {"Running", object->requests.running != 0},
                              {"Verbose", &class_dbBool, &verbosity}});
}

} // namespace

int applreg_start(const mstrpair* selection)
{
    return for_selection(selection, applobjct_start);
}

int applreg_stop(const mstrpair* selection)
{
    return for_selection(selection, applobjct_stop);
}

int applreg_restart(const mstrpair* selection)
{
    const int result = applreg_objct_mark(selection);
    visit_marked(Marks::Keep, applobjct_stop);
    visit_marked(Marks::Clear, applobjct_start);
    return result;
}

int applreg_set_verbose(const mstrpair* selection, int32_t level)
{
    return for_selection(selection, [level](applobjct* object) { applobjct_set_verbose(object, level); });
}

int applreg_query_class(const mstr* classes, mrcrd* out)
{
    return catch_no_memory([&] {
        std::vector<const applclass*> entries;
        for (const str& name : *classes) {
            if (is_wildcard(name)) {
                entries.clear();
                for (const applclass* entry : all_classes())
                    entries.push_back(entry);
                break;
            }
            entries.push_back(applreg_class_find(str_text(&name)));
            if (!entries.back())
                return -1;
        }
        return describe_classes(entries, out);
    });
}

int applreg_query_objct(const mstrpair* selection, mrcrd* out)
{
    mrcrd_clear(out);
    bool complete = true;
    const int result = for_selection(
        selection, [&](const applobjct* object) { complete = complete && append_object(object, out) == 0; });
    return complete ? result : -1;
}

int applreg_query_attr(const strpair* owner, const mstrpair* attributes, mrcrd* out)
{
    applobjct* object = applreg_objct_find(&owner->first, &owner->second);
    if (!object || mrcrd_resize(out, attributes->size()) < 0)
        return -1;
    for (uint32_t row = 0; row < attributes->size(); ++row) {
        const strpair& attribute = (*attributes)[row];
        Mrcrd value;
        if (applobjct_config_getattr2(object, &attribute.first, &value, false) < 0 ||
            mrcrd_write(out, row, {{"Attr", attribute}, {"Value", value}}) < 0)
            return -1;
    }
    return 0;
}

} // namespace vek
