#include <vek/application/attr_table.h>
#include <vek/application/port_attr.h>
#include <vek/data/value_attr.h>

namespace vek {

#define VEK_ENTRY(name, type_name) &class_##name,
// clang-format off
constinit const attrspec* const attr_class_tbl[] = {
    VEK_VALUE_ATTRS(VEK_ENTRY)
    &class_attrSvrp, &class_attrScltp, &class_attrMcltp, nullptr};
// clang-format on

int attr_acquire()
{
    for (const attrspec* const* entry = attr_class_tbl; *entry; ++entry) {
        if (attr_class_acquire(*entry) < 0) {
            while (entry != attr_class_tbl)
                attr_class_release(*--entry);
            return -1;
        }
    }
    return 0;
}

void attr_release()
{
    for (const attrspec* const* entry = attr_class_tbl; *entry; ++entry)
        attr_class_release(*entry);
}

} // namespace vek
