#include <vek/data/attr.h>

namespace vek {

constinit const lightspec class_attr{"attr"};

int attr_class_acquire(const attrspec* spec)
{
    if (*spec->inicnt < 1 && spec->class_init(spec) < 0)
        return -1;
    ++*spec->inicnt;
    return 0;
}

void attr_class_release(const attrspec* spec)
{
    if (*spec->inicnt > 0 && --*spec->inicnt == 0)
        spec->class_term(spec);
}

int attr_report(const attr* self, const void* value, mrcrd* table)
{
    if (mrcrd_redef(table, attr_class(self)->value_def) < 0 || mrcrd_resize(table, 1) < 0)
        return -1;
    return mrcrd_set(table, 0, nullptr, attr_value_field, value) < 0 ? -1 : 0;
}

} // namespace vek
