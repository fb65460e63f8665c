#include <vek/application/attr_table.h>
#include <vek/application/port_attr.h>
#include <vek/data/value_attr.h>
#include <vek/objects/table.h>

namespace vek {

#define VEK_ENTRY(name, type_name) &class_##name,
// clang-format off
constinit const attrspec* const attr_class_tbl[] = {
    VEK_VALUE_ATTRS(VEK_ENTRY)
    &class_attrSvrp, &class_attrScltp, &class_attrMcltp, nullptr};
// clang-format on

int attr_acquire()
{
    return table_init(
        table_entries(attr_class_tbl), [](auto* entry) { return attr_class_acquire(*entry); },
        [](auto* entry) { attr_class_release(*entry); });
}

void attr_release()
{
    for (const attrspec* spec : table_entries(attr_class_tbl))
        attr_class_release(spec);
}

} // namespace vek
